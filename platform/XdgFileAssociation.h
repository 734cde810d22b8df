#pragma once

#include "FileAssociation.h"

// Linux: a desktop entry and a shared-mime-info type in the user's XDG data folder.
// Windows: per-user registry keys (HKEY_CURRENT_USER\Software\Classes).
class XdgFileAssociation : public FileAssociation
{
public:
    bool recordProgramLocation(const QString &programFolder, const QString &programPath, QString *error) override;
    bool registerProjectType(const QString &programPath, QString *error) override;
};
