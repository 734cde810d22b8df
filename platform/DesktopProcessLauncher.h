/*
 * A ProcessLauncher that checks each program, link or document before passing it to Qt.
 */
#pragma once

#include "ProcessLauncher.h"

class DesktopProcessLauncher : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool openUrl(const QString &url) override;
    bool openDocument(const QString &path) override;
};
