#pragma once

#include "FileAssociation.h"

#include <QString>

// Makes ".vmprj" project files open with this program, for the signed-in user only.
// Linux: a desktop entry (applications/) and a shared-mime-info package (mime/packages/) in the
// user's XDG data folder; update-mime-database runs when the type changed and the tool exists.
// Windows: per-user registry keys under HKEY_CURRENT_USER, which need no administrator rights.
class XdgFileAssociation : public FileAssociation
{
public:
    // dataHome empty: the user's XDG data folder (GenericDataLocation).
    explicit XdgFileAssociation(const QString &dataHome = QString());

    bool recordProgramLocation(const QString &programFolder, const QString &programPath, QString *error) override;
    bool registerProjectType(const QString &programPath, QString *error) override;

    static QString mimeType() { return QStringLiteral("application/x-vmprj"); }
    QString desktopEntryPath() const;
    QString mimePackagePath() const;

    // The Exec= value that starts the program with the opened file; quoted by the desktop
    // entry rules so that spaces or special characters in the path stay part of it.
    static QString execLine(const QString &programPath);

private:
    QString dataHome() const;

    QString m_dataHome;
};
