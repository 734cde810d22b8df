#include "IniFile.h"

#include "TextCodec.h"

#include <QFileInfo>

namespace {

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
    const qsizetype open = firstNonBlank(line);
    if (open >= line.size() || line.at(open) != u'[')
        return false;
    const qsizetype close = line.indexOf(u']', open + 1);
    *name = (close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1)).trimmed();
    return true;
}

bool isSectionHeader(const QString &line)
{
    const qsizetype open = firstNonBlank(line);
    return open < line.size() && line.at(open) == u'[';
}

bool keyMatches(const QString &line, const QString &key)
{
    const qsizetype eq = line.indexOf(u'=');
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
    QString flat = value;
    flat.remove(u'\r');
    flat.remove(u'\n');
    return flat;
}

QString cleanValue(QString value)
{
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
    m_lines.clear();
    if (!QFileInfo::exists(path))
        return true;
    const TextCodec::ReadResult read = TextCodec::readFile(path);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return false;
    }
    setText(read.text);
    return true;
}

bool IniDocument::save(const QString &path, QString *error) const
{
    return TextCodec::writeFile(path, text(), error);
}

void IniDocument::setText(const QString &text)
{
    m_lines = TextCodec::splitLines(text);
}

QString IniDocument::text() const
{
    return TextCodec::joinLines(m_lines);
}

IniDocument::SectionSpan IniDocument::findSection(const QString &section) const
{
    SectionSpan span;
    QString name;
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
    return cleanValue(text.mid(text.indexOf(u'=') + 1));
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    const SectionSpan span = findSection(section);
    return span.header >= 0 && findKey(span, key) >= 0;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &rawValue)
{
    const QString value = singleLine(rawValue);
    const SectionSpan span = findSection(section);
    if (span.header < 0) {
        m_lines.append(u'[' + section + u']');
        m_lines.append(key + u'=' + value);
        return;
    }
    const int line = findKey(span, key);
    if (line >= 0) {
        QString &text = m_lines[line];
        text = text.left(text.indexOf(u'=') + 1) + value;
        return;
    }
    int insertAt = span.end;
    while (insertAt > span.header + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, key + u'=' + value);
}

namespace Ini {

QString read(const QString &section, const QString &key, const QString &path)
{
    IniDocument doc;
    if (!doc.load(path))
        return {};
    return doc.value(section, key);
}

bool write(const QString &section, const QString &key, const QString &value, const QString &path)
{
    IniDocument doc;
    if (!doc.load(path))
        return false;
    doc.setValue(section, key, value);
    return doc.save(path);
}

} // namespace Ini
