#include "IniFile.h"

#include "TextCodec.h"

#include <QFileInfo>

namespace {

// Name inside "[...]"; a header without "]" takes the rest of the line.
bool parseSectionHeader(const QString &line, QString *name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return false;
    const qsizetype close = trimmed.indexOf(u']');
    *name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
    return true;
}

bool parseKeyLine(const QString &line, QString *key, qsizetype *equals)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *equals = eq;
    return !key->isEmpty();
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
        if (!parseSectionHeader(m_lines.at(i), &name))
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            span.header = i;
    }
    if (span.header >= 0)
        span.end = int(m_lines.size());
    return span;
}

int IniDocument::findKey(const SectionSpan &span, const QString &key) const
{
    QString name;
    qsizetype equals = 0;
    for (int i = span.header + 1; i < span.end; ++i) {
        if (parseKeyLine(m_lines.at(i), &name, &equals) && name.compare(key, Qt::CaseInsensitive) == 0)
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

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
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
