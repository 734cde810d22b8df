#pragma once

#include <QString>

// Records where the program lives and makes project files (".vmprj") open with it.
class FileAssociation
{
public:
    virtual ~FileAssociation() = default;
    // Both return false with a description when the platform refused.
    virtual bool recordProgramLocation(const QString &programFolder, const QString &programPath, QString *error) = 0;
    virtual bool registerProjectType(const QString &programPath, QString *error) = 0;
};
