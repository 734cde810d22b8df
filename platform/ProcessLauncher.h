#pragma once

#include <QString>
#include <QStringList>

// Starts other programs without a shell, and opens web pages.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    virtual bool openUrl(const QString &url) = 0;
    // Opens a local document in the program the desktop associates with its type.
    virtual bool openDocument(const QString &path) = 0;
};
