/*
 * Wraps QXmlStreamReader so that Office parts are read token by token, with DTDs, entity
 * references and deep nesting refused, and reads a part's relationships into a hash keyed by id.
 * Callers loop on next() and test isStart(), isEnd() or isText(). Once failed() is set, next()
 * stays false, so a loop ends and the caller checks failed() to tell a bad part from the part's
 * end.
 */
#include "OfficeXml.h"

#include "OfficeZip.h"

namespace OfficeXml {

Walker::Walker(const QByteArray &bytes)
    : m_xml(bytes)
{ }

bool Walker::next()
{
    if (m_failed)
        return false;
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            m_failed = true;
            return false;
        case QXmlStreamReader::StartElement:
            // Depth counts the open elements, with the root at 1, so the 257th nested level fails.
            if (++m_depth > kMaxDepth) {
                m_failed = true;
                return false;
            }
            return true;
        case QXmlStreamReader::EndElement:
            --m_depth;
            return true;
        case QXmlStreamReader::Characters:
            return true;
        case QXmlStreamReader::Invalid:
            m_failed = true;
            return false;
        // Comments, processing instructions and the start and end of the document are passed over
        // without returning.
        default:
            break;
        }
    }
    // The reader stopped on an error, for example a part that breaks off in the middle of an
    // element.
    if (m_xml.hasError())
        m_failed = true;
    return false;
}

bool Walker::isStart(QStringView localName) const
{
    return m_xml.tokenType() == QXmlStreamReader::StartElement && m_xml.name() == localName;
}

bool Walker::isEnd(QStringView localName) const
{
    return m_xml.tokenType() == QXmlStreamReader::EndElement && m_xml.name() == localName;
}

QStringView Walker::attribute(QStringView localName) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    // Attributes are matched by local name, so a prefix doesn't matter; the first match wins, and
    // a missing attribute gives an empty view.
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == localName)
            return attribute.value();
    }
    return {};
}

bool Walker::skipElement()
{
    // Called just after a start element, so the depth already counts that element; the walk ends
    // once its end element lowers the depth below it. Example: at <a> the depth is 3, <b></b>
    // takes it to 4 and back to 3, and </a> gives 2.
    const int depth = m_depth;
    while (next()) {
        if (m_depth < depth)
            return true;
    }
    return false;
}

QString relationshipsPartOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : partName.left(slash + 1);
    // A name without "/" gets "_rels/" at the package root: "a.xml" gives "_rels/a.xml.rels".
    return folder + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

QHash<QString, Relationship> relationships(const QByteArray &bytes, const QString &partName, bool *ok)
{
    QHash<QString, Relationship> result;
    const qsizetype slash = partName.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : partName.left(slash);
    Walker xml(bytes);
    while (xml.next()) {
        if (!xml.isStart(u"Relationship"))
            continue;
        Relationship relationship;
        relationship.type = xml.attribute(u"Type").toString();
        relationship.external = xml.attribute(u"TargetMode") == u"External";
        // Targets resolve against the part's folder: with "xl", "worksheets/sheet1.xml" gives
        // "xl/worksheets/sheet1.xml" and "../docProps/app.xml" gives "docProps/app.xml".
        relationship.target = OfficeZip::resolve(folder, xml.attribute(u"Target").toString());
        // A repeated id replaces the earlier entry.
        result.insert(xml.attribute(u"Id").toString(), relationship);
    }
    *ok = !xml.failed();
    // ok must not be null; after a failure, the hash keeps the relationships read before it.
    return result;
}

bool isType(const Relationship &relationship, QStringView kind)
{
    const QStringView type(relationship.type);
    // The "/" test keeps a longer last segment from matching: a type ending in "chartsheet" is not
    // of kind "sheet". External relationships never match.
    return !relationship.external && type.size() > kind.size() && type.endsWith(kind)
        && type.at(type.size() - kind.size() - 1) == u'/';
}

QString unescape(QStringView text)
{
    if (!text.contains(u"_x"))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only "_x", four characters and "_" make an escape, and only when the four parse as hex;
        // anything else is copied as it is. Example: "a_x000D_b" gives a, CR, b. The output is not
        // scanned again, so "_x005F_x000D_" gives the literal "_x000D_".
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 6;
                continue;
            }
        }
        out.append(text.at(i));
    }
    return out;
}

} // namespace OfficeXml
