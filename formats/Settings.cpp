#include "Settings.h"

#include "IniFile.h"

Settings::Settings(const QString &path)
    : m_path(path)
{
}

QString Settings::read(const QString &section, const QString &key) const
{
    return Ini::read(section, key, m_path);
}

bool Settings::write(const QString &section, const QString &key, const QString &value) const
{
    return Ini::write(section, key, value, m_path);
}
