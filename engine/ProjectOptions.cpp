#include "ProjectOptions.h"

ProjectOptions::ProjectOptions(QObject *parent)
    : QObject(parent)
{ }

void ProjectOptions::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(name);
}

void ProjectOptions::setAutoHide(bool on)
{
    if (m_autoHide == on)
        return;
    m_autoHide = on;
    emit autoHideChanged(on);
}
