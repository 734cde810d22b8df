#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

// What the Office Open XML readers share: a bounded walk over one XML part, the relationships
// of a part, and the "_xHHHH_" escapes Office writes for characters XML cannot carry.
namespace OfficeXml {

// Parts of real documents nest a few dozen elements deep at most.
constexpr int kMaxDepth = 256;

// QXmlStreamReader over one part that refuses document type declarations (no Office part has
// one, and entity tricks live there) and nesting beyond kMaxDepth. Elements are matched by their
// local name: the same parts come in the transitional and the strict namespaces.
class Walker
{
public:
    explicit Walker(const QByteArray &bytes);

    // The next start or end element, or text; false at the end of the part or on an error.
    bool next();
    bool failed() const { return m_failed; }
    bool isStart(QStringView localName) const;
    bool isEnd(QStringView localName) const;
    bool isText() const { return m_xml.tokenType() == QXmlStreamReader::Characters; }
    QStringView text() const { return m_xml.text(); }
    QStringView attribute(QStringView localName) const;
    int depth() const { return m_depth; }
    // Skips to the end of the element just started.
    bool skipElement();

private:
    QXmlStreamReader m_xml;
    int m_depth = 0;
    bool m_failed = false;
};

struct Relationship
{
    QString type; // the full type URI
    QString target; // resolved against the part's folder
    bool external = false;
};

// The relationships of the part `partName` ("xl/workbook.xml" → "xl/_rels/workbook.xml.rels"),
// by id. Empty when the bytes are not such a part.
QString relationshipsPartOf(const QString &partName);
QHash<QString, Relationship> relationships(const QByteArray &bytes, const QString &partName, bool *ok);
// Whether the type URI ends in "/" + kind ("worksheet", "sharedStrings", "officeDocument", …).
bool isType(const Relationship &relationship, QStringView kind);

// "_x000D_" → CR; "_x005F_" escapes the underscore itself.
QString unescape(QStringView text);

} // namespace OfficeXml
