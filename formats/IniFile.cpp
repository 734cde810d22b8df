/*
 * Keeps an INI file as three parallel lists with one entry per line: the decoded text that lookups
 * scan, the raw bytes that are saved, and the line end that followed them. setBytes() fills the
 * lists from a file's bytes and bytes() joins them again, so lines that no call touched come back
 * unchanged. value(), contains() and setValue() first find a section's span of lines with
 * findSection(), then the key inside that span with findKey(). Every change either goes through
 * insertLine() or edits one entry of both text and bytes, so the three lists always stay the same
 * length.
 */
#include "IniFile.h"

#include "FileUtil.h"

#include <QFileInfo>

namespace {

// Index of the first non-space character, or the line's length when the line is empty or all
// blank.
qsizetype firstNonBlank(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    return i;
}

// Name inside "[...]"; a header without "]" takes the rest of the line.
bool parseSectionHeader(const QString &line, QString *name)
{
    // Example: "  [Main] ; note" gives "Main" and "[Main" gives "Main"; "x=[1]" is no header,
    // because its first visible character is not "[".
    const qsizetype open = firstNonBlank(line);
    if (open >= line.size() || line.at(open) != u'[')
        return false;
    const qsizetype close = line.indexOf(u']', open + 1);
    *name = (close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1)).trimmed();
    return true;
}

bool isSectionHeader(const QString &line)
{
    // The same test as parseSectionHeader() without the name, so any header ends a section, even
    // one whose name is empty.
    const qsizetype open = firstNonBlank(line);
    return open < line.size() && line.at(open) == u'[';
}

bool keyMatches(const QString &line, const QString &key)
{
    const qsizetype eq = line.indexOf(u'=');
    // No "=" (-1) or "=" as the first character (0) means no key; only the text before the first
    // "=" counts, so "a = b=c" has the key "a".
    if (eq <= 0)
        return false;
    return QStringView(line).left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

// A value is one line of the file: a line break inside it would split it and could forge
// further keys or sections.
QString singleLine(const QString &value)
{
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    // Example: "a\r\nb" becomes "ab".
    QString flat = value;
    flat.remove(u'\r');
    flat.remove(u'\n');
    return flat;
}

QString cleanValue(QString value)
{
    // NULs go first so that trimming reaches the spaces they hid ("a \0" gives "a"). The quotes
    // come off only when both ends carry the same mark: "'x'" gives x, while "\"x'" and a lone
    // quote stay as they are.
    value.remove(QChar(u'\0'));
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

bool IniDocument::load(const QString &path, QString *error)
{
    // Emptied first, so a missing file or a failed read leaves no lines of an earlier load behind.
    setBytes({});
    if (!QFileInfo::exists(path))
        return true;
    const FileUtil::ReadResult read = FileUtil::readFile(path, FileUtil::kSettingsLimit);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return false;
    }
    setBytes(read.bytes);
    return true;
}

bool IniDocument::save(const QString &path, QString *error) const
{
    const FileUtil::Result written = FileUtil::writeFile(path, bytes());
    if (!written.ok && error)
        *error = written.error;
    return written.ok;
}

void IniDocument::setBytes(const QByteArray &bytes)
{
    m_lines.clear();
    m_raw.clear();
    m_ends.clear();
    m_bom.clear();
    m_encoding = TextCodec::Encoding::Gb18030;
    if (bytes.isEmpty())
        return;
    // The lines below are always decoded with the detected encoding; only the encoding used for
    // writing waits for the test that follows.
    const TextCodec::Encoding read = TextCodec::detect(bytes);
    if (TextCodec::hasUtf8Bom(bytes))
        m_bom = bytes.left(3);
    // A file of plain ASCII tells nothing; new text then takes the program's own encoding.
    if (!m_bom.isEmpty() || !TextCodec::isAscii(bytes))
        m_encoding = read;
    // CR and LF bytes are never part of a longer character in UTF-8 or GB18030, so the file can
    // be cut into lines before it is decoded.
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    // Lines start after the three BOM bytes, which are kept apart and put back in front by
    // bytes().
    qsizetype start = m_bom.size();
    for (qsizetype i = start; i < n; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        // CR LF is one end, and a lone CR or LF is one too. Example: "a\r\r\nb" gives the lines
        // "a", "" and "b" with the ends "\r", "\r\n" and nothing.
        const qsizetype endSize = data[i] == '\r' && i + 1 < n && data[i + 1] == '\n' ? 2 : 1;
        m_raw.append(bytes.sliced(start, i - start));
        m_ends.append(bytes.sliced(i, endSize));
        i += endSize - 1;
        start = i + 1;
    }
    // Text after the last line end becomes a line with an empty end, which insertLine() completes
    // later; a file that ends in a line end gets no extra empty line.
    if (start < n) {
        m_raw.append(bytes.sliced(start));
        m_ends.append(QByteArray());
    }
    m_lines.reserve(m_raw.size());
    for (const QByteArray &raw : std::as_const(m_raw))
        m_lines.append(TextCodec::decodePiece(raw, read));
}

QByteArray IniDocument::bytes() const
{
    QByteArray out = m_bom;
    // The size is summed first so that the output is allocated only once.
    qsizetype size = out.size();
    for (qsizetype i = 0; i < m_raw.size(); ++i)
        size += m_raw.at(i).size() + m_ends.at(i).size();
    out.reserve(size);
    for (qsizetype i = 0; i < m_raw.size(); ++i) {
        out += m_raw.at(i);
        out += m_ends.at(i);
    }
    return out;
}

void IniDocument::setText(const QString &text)
{
    setBytes({});
    // Each line goes through insertLine(), so it is encoded in GB18030 (set by setBytes({})) and
    // ends in CR LF, whatever ends the text had.
    for (const QString &line : TextCodec::splitLines(text))
        insertLine(int(m_lines.size()), line);
}

QString IniDocument::text() const
{
    QString out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        out += m_lines.at(i);
        // Line ends hold only CR and LF bytes, so reading them as Latin-1 is exact.
        out += QLatin1String(m_ends.at(i));
    }
    return out;
}

void IniDocument::insertLine(int at, const QString &line)
{
    // A last line without its end gets one before anything follows it.
    if (at > 0 && m_ends.at(at - 1).isEmpty())
        m_ends[at - 1] = QByteArrayLiteral("\r\n");
    // All three lists grow at the same index, keeping the text, bytes and end of each line
    // together; at must lie within 0..m_lines.size().
    m_lines.insert(at, line);
    m_raw.insert(at, TextCodec::encode(line, m_encoding));
    m_ends.insert(at, QByteArrayLiteral("\r\n"));
}

IniDocument::SectionSpan IniDocument::findSection(const QString &section) const
{
    SectionSpan span;
    QString name;
    // The span runs from the matching header to the next header of any name, so a second "[name]"
    // of the same section ends the first and is never read. Example: with "[A]", "x=1", "[B]",
    // "y=2", "a" gives header 0 and end 2, "B" gives 2 and 4, and a missing name gives header -1.
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (!isSectionHeader(line))
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (parseSectionHeader(line, &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            span.header = i;
    }
    if (span.header >= 0)
        span.end = int(m_lines.size());
    return span;
}

int IniDocument::findKey(const SectionSpan &span, const QString &key) const
{
    // With header -1 and end 0 this loop does not run; the first matching line wins.
    for (int i = span.header + 1; i < span.end; ++i) {
        if (keyMatches(m_lines.at(i), key))
            return i;
    }
    return -1;
}

QString IniDocument::value(const QString &section, const QString &key) const
{
    const SectionSpan span = findSection(section);
    if (span.header < 0)
        return {};
    const int line = findKey(span, key);
    if (line < 0)
        return {};
    const QString &text = m_lines.at(line);
    // Everything after the first "=" is the value: "Name = \"一班\" " gives 一班.
    return cleanValue(text.mid(text.indexOf(u'=') + 1));
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    const SectionSpan span = findSection(section);
    return span.header >= 0 && findKey(span, key) >= 0;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &rawValue)
{
    // Line breaks are dropped before any branch writes the value.
    const QString value = singleLine(rawValue);
    const SectionSpan span = findSection(section);
    // A missing section: its header and the key go to the end of the file, each ending in CR LF.
    if (span.header < 0) {
        insertLine(int(m_lines.size()), u'[' + section + u']');
        insertLine(int(m_lines.size()), key + u'=' + value);
        return;
    }
    const int line = findKey(span, key);
    if (line >= 0) {
        // Only the value changes; the key keeps its bytes. "=" never occurs inside a longer
        // character in either encoding, so its first byte is the first "=" of the text.
        QString &text = m_lines[line];
        text = text.left(text.indexOf(u'=') + 1) + value;
        QByteArray &raw = m_raw[line];
        raw = raw.left(raw.indexOf('=') + 1) + TextCodec::encode(value, m_encoding);
        return;
    }
    int insertAt = span.end;
    while (insertAt > span.header + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    insertLine(insertAt, key + u'=' + value);
}

namespace Ini {

QString read(const QString &section, const QString &key, const QString &path)
{
    IniDocument doc;
    // A file that can't be read gives the same empty text as a missing key.
    if (!doc.load(path))
        return {};
    return doc.value(section, key);
}

bool write(const QString &section, const QString &key, const QString &value, const QString &path)
{
    IniDocument doc;
    // Without this return, a failed load would leave an empty document, and the save would replace
    // the file with this one key.
    if (!doc.load(path))
        return false;
    doc.setValue(section, key, value);
    return doc.save(path);
}

} // namespace Ini
