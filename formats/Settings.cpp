/*
 * Keeps one parsed copy of the settings file together with the file stamp it was read under, and
 * routes every read and write through current(), which reads the file again only when the stamp
 * differs. A write copies the cached document, applies the changes, saves it, then keeps the saved
 * copy and a fresh stamp. The schema-key overloads turn a key into its section and spelling, and
 * the typed reads convert through SettingValue.
 */
#include "Settings.h"

#include <QFileInfo>

Settings::Settings(const QString &path)
    : m_path(path)
{ }

bool Settings::exists() const
{
    return QFileInfo::exists(m_path);
}

const IniDocument *Settings::current(QString *error) const
{
    // The stamp is taken first: a change during the read then only causes one more read later.
    const FileUtil::Stamp stamp = FileUtil::stampOf(m_path);
    // The first call has no cache, so it always reads the file.
    if (m_cache && stamp == m_stamp)
        return &*m_cache;
    // Dropped before loading, so a failed load leaves no stale copy behind and the next call tries
    // the file again.
    m_cache.reset();
    IniDocument document;
    // Counts every attempt, failed loads included.
    ++m_fileReads;
    if (!document.load(m_path, error))
        return nullptr;
    m_cache = std::move(document);
    m_stamp = stamp;
    return &*m_cache;
}

QString Settings::read(const QString &section, const QString &key) const
{
    const IniDocument *document = current(nullptr);
    // An unreadable file reads as an empty value, the same as a missing key; no error is reported.
    return document ? document->value(section, key) : QString();
}

bool Settings::write(const QString &section, const QString &key, const QString &value) const
{
    return writeAll({{section, key, value}});
}

QString Settings::read(SettingsSchema::Key key) const
{
    const SettingsSchema::Entry &e = SettingsSchema::entry(key);
    // Reads use readKey, while the write overload below uses savedKey.
    return read(e.section, e.readKey);
}

bool Settings::write(SettingsSchema::Key key, const QString &value) const
{
    const SettingsSchema::Entry &e = SettingsSchema::entry(key);
    return write(e.section, e.savedKey, value);
}

bool Settings::writeAll(const QList<Change> &changes, QString *error) const
{
    // An empty list succeeds without reading or saving the file.
    if (changes.isEmpty())
        return true;
    const IniDocument *loaded = current(error);
    if (!loaded)
        return false;
    // A copy, so the cache stays as it was until the save has succeeded.
    IniDocument document = *loaded;
    for (const Change &change : changes)
        document.setValue(change.section, change.key, change.value);
    if (!document.save(m_path, error)) {
        // After a failed save the file's state is unknown, so the next call reads it again.
        m_cache.reset();
        return false;
    }
    m_cache = std::move(document);
    // Stamped after the save, so this object's own write does not cause a reread.
    m_stamp = FileUtil::stampOf(m_path);
    return true;
}

bool Settings::load(IniDocument *document, QString *error) const
{
    const IniDocument *loaded = current(error);
    if (!loaded)
        return false;
    *document = *loaded;
    return true;
}

std::optional<bool> Settings::toBool(SettingsSchema::Key key) const
{
    return SettingValue::toBool(read(key));
}

std::optional<qint32> Settings::toInt(SettingsSchema::Key key) const
{
    return SettingValue::toInt(read(key));
}
