#include "VerifyCommand.h"

#include "DrawRecord.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

std::optional<int> runVerifyCommand(int argc, char *argv[])
{
    int at = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= argc) {
        std::fputs(QStringLiteral("用法: velmora --verify 记录文件\n").toLocal8Bit().constData(), stderr);
        return 1;
    }
    const QString path = QString::fromLocal8Bit(argv[at + 1]);
    const DrawCheck check = DrawCheck::runFile(path);
    std::fputs((check.message + u'\n').toLocal8Bit().constData(), check.matches ? stdout : stderr);
    return check.matches ? 0 : 1;
}
