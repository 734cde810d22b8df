#include "XdgFileAssociation.h"

bool XdgFileAssociation::recordProgramLocation(const QString &, const QString &, QString *)
{
    return true;
}

bool XdgFileAssociation::registerProjectType(const QString &, QString *)
{
    return true;
}
