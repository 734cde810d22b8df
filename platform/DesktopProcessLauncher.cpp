/*
 * Hands programs, web links and local documents to the desktop, checking each first so that a path
 * or link it would not accept returns false without starting anything.
 */
#include "DesktopProcessLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool DesktopProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    // A path that is missing or not executable is refused here, before QProcess is asked.
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool DesktopProcessLauncher::openUrl(const QString &url)
{
    const QUrl parsed(url);
    // Only http and https links reach the desktop; every other scheme returns false.
    if (!parsed.isValid() || (parsed.scheme() != u"http" && parsed.scheme() != u"https"))
        return false;
    return QDesktopServices::openUrl(parsed);
}

bool DesktopProcessLauncher::openDocument(const QString &path)
{
    // Folders and missing paths return false.
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
