#pragma once

#include <QString>

// settings-read and settings-write over the settings file. Nothing is cached.
class Settings
{
public:
    explicit Settings(const QString &path);

    const QString &path() const { return m_path; }
    QString read(const QString &section, const QString &key) const;
    // False when the file could not be written (a read-only data folder, say).
    bool write(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};
