/*
 * Handles the --verify command before any Qt object exists. It finds the flag anywhere after the
 * program name, takes the first later argument that is not --commitment as the record path, and
 * reads an optional --commitment value. Both go to DrawCheck::runFile, whose report is printed.
 */
#include "VerifyCommand.h"

#include "DrawRecord.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

std::optional<int> runVerifyCommand(int argc, char *argv[])
{
    int at = -1;
    // Arguments before --verify are ignored; after it, a second path such as "a.rec b.rec" is
    // ignored too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return std::nullopt;
    QString path;
    QString announced;
    bool usage = false;
    for (int i = at + 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--commitment") == 0) {
            // A repeated --commitment, or one with nothing after it, is a usage error.
            if (i + 1 >= argc || !announced.isEmpty()) {
                usage = true;
                break;
            }
            announced = QString::fromLocal8Bit(argv[++i]);
            // An empty value would silently mean "no comparison".
            usage = usage || announced.trimmed().isEmpty();
        } else if (path.isEmpty()) {
            path = QString::fromLocal8Bit(argv[i]);
        }
    }
    if (usage || path.isEmpty()) {
        std::fputs(
            QStringLiteral("用法: velmora --verify 记录文件 [--commitment 公布的承诺值]\n").toLocal8Bit().constData(),
            stderr);
        return 1;
    }
    const DrawCheck check = DrawCheck::runFile(path, announced);
    // The report goes to stdout on a match and to stderr otherwise.
    std::fputs((check.report() + u'\n').toLocal8Bit().constData(), check.matches ? stdout : stderr);
    return check.matches ? 0 : 1;
}
