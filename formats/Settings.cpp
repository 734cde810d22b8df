#include "Settings.h"

#include "IniFile.h"

#include <QFileInfo>

Settings::Settings(const QString &path)
    : m_path(path)
{
}

bool Settings::exists() const
{
    return QFileInfo::exists(m_path);
}

QString Settings::read(const QString &section, const QString &key) const
{
    return Ini::read(section, key, m_path);
}

bool Settings::write(const QString &section, const QString &key, const QString &value) const
{
    return Ini::write(section, key, value, m_path);
}

QString Settings::read(SettingsSchema::Key key) const
{
    const SettingsSchema::Entry &e = SettingsSchema::entry(key);
    return read(e.section, e.readKey);
}

bool Settings::write(SettingsSchema::Key key, const QString &value) const
{
    const SettingsSchema::Entry &e = SettingsSchema::entry(key);
    return write(e.section, e.savedKey, value);
}

bool Settings::writeAll(const QList<Change> &changes, QString *error) const
{
    if (changes.isEmpty())
        return true;
    IniDocument document;
    if (!document.load(m_path, error))
        return false;
    for (const Change &change : changes)
        document.setValue(change.section, change.key, change.value);
    return document.save(m_path, error);
}

bool Settings::load(IniDocument *document, QString *error) const
{
    return document->load(m_path, error);
}

std::optional<bool> Settings::toBool(SettingsSchema::Key key) const
{
    return SettingValue::toBool(read(key));
}

std::optional<qint32> Settings::toInt(SettingsSchema::Key key) const
{
    return SettingValue::toInt(read(key));
}
