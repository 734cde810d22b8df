/*
 * Reads the first table of a ".docx" in one forward pass. OfficeZip opens the package, and the
 * package relationships name the main part, falling back to "word/document.xml". OfficeXml::Walker
 * then streams that part while a table-depth counter decides which start and end tags open rows
 * and cells. Paragraph text builds up in `paragraph`, paragraphs in `cell` and cells in `row`, and
 * rows are appended to `table` when they close. Container errors are turned into WordDocument
 * error codes by codeOf.
 */
#include "DocxDocument.h"

#include "OfficeXml.h"
#include "OfficeZip.h"

namespace DocxDocument {

namespace {
using WordDocument::ErrorCode;

WordDocument::ReadResult failure(ErrorCode code)
{
    return {std::nullopt, WordDocument::errorFor(code)};
}

// A zip that lacks the needed part is some other kind of zip package, so it counts as not a
// document rather than as damage. Damaged, and any code not listed, ends as Corrupt.
ErrorCode codeOf(OfficeZip::Error error)
{
    switch (error) {
    case OfficeZip::Error::NotZip:
    case OfficeZip::Error::NoSuchPart:
        return ErrorCode::NotDocument;
    case OfficeZip::Error::Encrypted:
        return ErrorCode::Encrypted;
    case OfficeZip::Error::TooLarge:
        return ErrorCode::TooLarge;
    case OfficeZip::Error::NoReader:
        return ErrorCode::CannotOpen;
    case OfficeZip::Error::None:
    case OfficeZip::Error::Damaged:
        break;
    }
    return ErrorCode::Corrupt;
}

// Elements whose content is no text of the main story, or not shown. Paragraph properties hold
// tab stops, whose elements are named as a tab character is.
bool isSkipped(const OfficeXml::Walker &xml)
{
    return xml.isStart(u"pPr") || xml.isStart(u"txbxContent") || xml.isStart(u"Fallback") || xml.isStart(u"instrText")
        || xml.isStart(u"delText") || xml.isStart(u"del") || xml.isStart(u"moveFrom")
        || xml.isStart(u"footnoteReference") || xml.isStart(u"endnoteReference") || xml.isStart(u"commentReference");
}
} // namespace

WordDocument::ReadResult readFirstTable(const QByteArray &bytes)
{
    OfficeZip zip(bytes);
    if (zip.error() != OfficeZip::Error::None)
        return failure(codeOf(zip.error()));

    // A package without "_rels/.rels" keeps the default main-part name; any other error reading it
    // aborts. When several officeDocument relationships appear, the last one wins.
    OfficeZip::Error zipError = OfficeZip::Error::None;
    QString documentPart = QStringLiteral("word/document.xml");
    const QByteArray packageRels = zip.part(QStringLiteral("_rels/.rels"), &zipError);
    if (zipError == OfficeZip::Error::None) {
        bool ok = false;
        const auto rels = OfficeXml::relationships(packageRels, QString(), &ok);
        for (const OfficeXml::Relationship &rel : rels) {
            if (OfficeXml::isType(rel, u"officeDocument"))
                documentPart = rel.target;
        }
    } else if (zipError != OfficeZip::Error::NoSuchPart) {
        return failure(codeOf(zipError));
    }
    const QByteArray document = zip.part(documentPart, &zipError);
    if (zipError != OfficeZip::Error::None)
        return failure(codeOf(zipError));
    return readDocumentPart(document);
}

WordDocument::ReadResult readDocumentPart(const QByteArray &document)
{
    WordDocument::Table table;
    WordDocument::Row row;
    WordDocument::Cell cell;
    QString paragraph;
    qsizetype cells = 0;
    int tableDepth = 0; // 1 inside the first table, more inside tables in its cells
    bool inText = false;
    bool done = false;

    OfficeXml::Walker xml(document);
    bool isDocument = false;
    // The first element that is not text must be the "document" root. Leading text such as
    // whitespace is passed over.
    while (!done && xml.next()) {
        if (!isDocument) {
            // A workbook or a presentation has its main part where a document has its own.
            if (xml.isText())
                continue;
            if (!xml.isStart(u"document"))
                return failure(ErrorCode::NotDocument);
            isDocument = true;
            continue;
        }
        // skipElement drops the whole subtree, so nothing inside a skipped element reaches the
        // table. A false return ends the loop, and xml.failed() then reports the damage.
        if (isSkipped(xml)) {
            if (!xml.skipElement())
                break;
            continue;
        }
        if (xml.isStart(u"tbl")) {
            ++tableDepth;
        } else if (xml.isEnd(u"tbl") && tableDepth > 0) {
            // The loop stops at the end tag that returns the depth to zero, so later tables are
            // never read. The `tableDepth > 0` test ignores a stray end tag before any table.
            done = --tableDepth == 0;
        } else if (tableDepth == 0) {
            continue; // text before the first table is not read
        } else if (tableDepth == 1 && xml.isStart(u"tr")) {
            // Rows and cells are split only at depth 1, while paragraphs are handled at any depth.
            // A nested table's paragraphs therefore append to the outer cell that holds them, and
            // its tr and tc tags are ignored.
            row.clear();
        } else if (tableDepth == 1 && xml.isEnd(u"tr")) {
            // A row that closes without any cell is dropped.
            if (!row.isEmpty())
                table.rows.append(row);
            row.clear();
        } else if (tableDepth == 1 && xml.isStart(u"tc")) {
            cell.clear();
        } else if (tableDepth == 1 && xml.isEnd(u"tc")) {
            // The count runs across all rows, so the 1,000,001st cell of the table fails, however
            // the cells are spread among rows.
            if (++cells > maxCells())
                return failure(ErrorCode::TooLarge);
            row.append(cell);
            cell.clear();
        } else if (xml.isStart(u"p")) {
            paragraph.clear();
        } else if (xml.isEnd(u"p")) {
            cell.append(paragraph);
            paragraph.clear();
        } else if (xml.isStart(u"t")) {
            inText = true;
        } else if (xml.isEnd(u"t")) {
            inText = false;
        } else if (inText && xml.isText()) {
            paragraph.append(xml.text());
        } else if (xml.isStart(u"tab")) {
            paragraph.append(u'\t');
        } else if ((xml.isStart(u"br")
                    && (xml.attribute(u"type").isEmpty() || xml.attribute(u"type") == u"textWrapping"))
                   || xml.isStart(u"cr")) {
            paragraph.append(u'\r');
        } else if (xml.isStart(u"noBreakHyphen")) {
            // U+2011 is the non-breaking hyphen.
            paragraph.append(QChar(0x2011));
        }
    }
    // What was read before damage in the XML is not trusted: a cut table would be read as whole.
    if (xml.failed())
        return failure(ErrorCode::Corrupt);
    if (!isDocument)
        return failure(ErrorCode::NotDocument);
    // A document with no table, or whose first table has no rows, succeeds with no table set.
    WordDocument::ReadResult result;
    if (!table.rows.isEmpty())
        result.table = table;
    return result;
}

} // namespace DocxDocument
