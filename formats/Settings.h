#pragma once

#include "FileUtil.h"
#include "IniFile.h"
#include "SettingsSchema.h"

#include <QList>
#include <QString>

#include <optional>

class IniDocument;

// settings-read and settings-write over the settings file. The file is read once and kept; a
// read looks at the file's stamp (one stat) and reads the file again only when someone changed
// it. Every write goes straight to the file.
class Settings
{
public:
    struct Change
    {
        QString section;
        QString key;
        QString value;
    };

    explicit Settings(const QString &path);

    const QString &path() const { return m_path; }
    bool exists() const;

    QString read(const QString &section, const QString &key) const;
    // False when the file could not be written (a read-only data folder, say); the caller
    // decides whether that matters.
    bool write(const QString &section, const QString &key, const QString &value) const;

    // Under the key's reading spelling / its saving spelling.
    QString read(SettingsSchema::Key key) const;
    bool write(SettingsSchema::Key key, const QString &value) const;
    // Typed reads by SettingValue's rules; nothing when the stored text is not of the kind.
    std::optional<bool> toBool(SettingsSchema::Key key) const;
    std::optional<qint32> toInt(SettingsSchema::Key key) const;

    // Many values with one read and one atomic save of the file. Nothing is written when the
    // existing file cannot be read, so a failed read never turns into lost settings.
    bool writeAll(const QList<Change> &changes, QString *error = nullptr) const;
    // The whole file, for callers that look at many keys at once.
    bool load(IniDocument *document, QString *error = nullptr) const;

    // How often the file itself was read so far.
    int fileReads() const { return m_fileReads; }

private:
    // The file as it is now, or nothing when it cannot be read.
    const IniDocument *current(QString *error) const;

    QString m_path;
    mutable std::optional<IniDocument> m_cache;
    mutable FileUtil::Stamp m_stamp;
    mutable int m_fileReads = 0;
};
