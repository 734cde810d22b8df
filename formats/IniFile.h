#pragma once

#include "TextCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An INI file held in memory, line by line, so that many keys can be written with one save.
// Lookup rules: sections and keys match without regard to case, the first match wins; a value
// is trimmed, loses one pair of enclosing quotes and any NUL. Writes replace a value in place,
// append a missing key at the end of its section and a missing section at the end of the file.
// Every line the program does not change is saved byte for byte as it was read, line end
// included, whatever its encoding; what the program writes is encoded as the file is (UTF-8 in
// a UTF-8 file, else GB18030) and ends in CR LF.
class IniDocument
{
public:
    IniDocument() = default;

    // A missing file loads as an empty document; false only when an existing file can't be read.
    bool load(const QString &path, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;

    // The file's bytes in and out, without the file.
    void setBytes(const QByteArray &bytes);
    QByteArray bytes() const;
    // How the file reads and how changed values are written.
    TextCodec::Encoding encoding() const { return m_encoding; }

    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    const QStringList &lines() const { return m_lines; }
    // Text in, as the program writes it (GB18030, CR LF); text out with the lines' own ends.
    void setText(const QString &text);
    QString text() const;

private:
    struct SectionSpan
    {
        int header = -1; // line of "[name]"
        int end = 0; // one past the last line of the section
    };

    SectionSpan findSection(const QString &section) const;
    int findKey(const SectionSpan &span, const QString &key) const;
    void insertLine(int at, const QString &line);

    QStringList m_lines;
    QList<QByteArray> m_raw; // each line's bytes as saved, without its end
    QList<QByteArray> m_ends; // "\r\n", "\n", "\r", or nothing after a last line without one
    QByteArray m_bom;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Gb18030;
};

// The shared routines over INI files. Nothing is cached: every call reads or writes the file.
namespace Ini {

// read-ini: the empty text for a missing file, section or key.
QString read(const QString &section, const QString &key, const QString &path);
// settings-write / project-write: false when the file could not be written.
bool write(const QString &section, const QString &key, const QString &value, const QString &path);

inline constexpr char16_t kProjectSection[] = u"PRJinformation";

} // namespace Ini
