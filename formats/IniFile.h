#pragma once

#include <QString>
#include <QStringList>

// An INI file held in memory, line by line, so that many keys can be written with one save.
// Lookup rules: sections and keys match without regard to case, the first match wins; a value
// is trimmed, loses one pair of enclosing quotes and any NUL. Writes replace a value in place,
// append a missing key at the end of its section and a missing section at the end of the file;
// every other line is kept as it was.
class IniDocument
{
public:
    IniDocument() = default;

    // A missing file loads as an empty document; false only when an existing file can't be read.
    bool load(const QString &path, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;

    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    const QStringList &lines() const { return m_lines; }
    void setText(const QString &text);
    QString text() const;

private:
    struct SectionSpan
    {
        int header = -1; // line of "[name]"
        int end = 0;     // one past the last line of the section
    };

    SectionSpan findSection(const QString &section) const;
    int findKey(const SectionSpan &span, const QString &key) const;

    QStringList m_lines;
};

// The shared routines over INI files. Nothing is cached: every call reads or writes the file.
namespace Ini {

// read-ini: the empty text for a missing file, section or key.
QString read(const QString &section, const QString &key, const QString &path);
// settings-write / project-write: false when the file could not be written.
bool write(const QString &section, const QString &key, const QString &value, const QString &path);

inline constexpr char16_t kProjectSection[] = u"PRJinformation";

} // namespace Ini
