/*
 * Reads an Office Open XML workbook through a part-fetching function, so the same parsing runs on
 * a zip file (fromBytes) or on a map of parts (fromParts). Construction runs readWorkbook, which
 * follows the package relationships to the workbook part, lists the worksheet names with their
 * parts, notes the 1904 date flag and reads the date kind of each cell style; a failure is kept in
 * m_error and returned by each later columnA call. columnA fetches one worksheet part on each
 * call, collects the column A cells by row, reads the shared-strings table only if some cell
 * refers to it, and returns the texts in row order. Numbers become text through BiffWorkbook's
 * rules, so dates read as they do from an ".xls".
 */
#include "XlsxWorkbook.h"

#include "NameFile.h"
#include "OfficeXml.h"
#include "OfficeZip.h"

#include <QMap>

#include <memory>

#include <cmath>

namespace {
using Error = XlsxWorkbook::Error;

// NoSuchPart falls through to Damaged; callers for which a missing part means something else test
// for NoSuchPart before calling this.
Error errorOf(OfficeZip::Error error)
{
    switch (error) {
    case OfficeZip::Error::None:
        return Error::None;
    case OfficeZip::Error::NotZip:
        return Error::NotWorkbook;
    case OfficeZip::Error::Encrypted:
        return Error::Encrypted;
    case OfficeZip::Error::TooLarge:
        return Error::TooLarge;
    case OfficeZip::Error::Damaged:
        return Error::ContainerDamaged;
    case OfficeZip::Error::NoReader:
        return Error::CannotOpen;
    case OfficeZip::Error::NoSuchPart:
        break;
    }
    return Error::Damaged;
}

// "AB12" → column 28 (A is 1); 0 when the reference has no column letters.
qint64 columnOf(QStringView reference)
{
    // Letters are read in either case and stop at the first other character: "AB12" gives A → 1,
    // then 1 × 26 + 2 = 28, and '1' ends the loop.
    qint64 column = 0;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            column = column * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            column = column * 26 + (u - u'a' + 1);
        else
            break;
        // Stops once past 1 << 20 (1048576), so a long run of letters cannot overflow; any such
        // value is not column 1.
        if (column > 1 << 20)
            return column;
    }
    return column;
}

bool isBlank(const QString &text)
{
    return NameFile::isBlankName(text);
}

// The date kind of Excel's built-in number formats, as the ".xls" reader counts them.
int builtinKind(int format)
{
    // Excel's built-in format ids; ids the file defines itself in <numFmt> are looked up first in
    // readStyles, so these ranges apply only to ids it leaves undefined, and 0 (a plain number) to
    // any other id.
    if ((format >= 14 && format <= 17) || (format >= 27 && format <= 31) || format == 36
        || (format >= 50 && format <= 58))
        return 1;
    if ((format >= 18 && format <= 21) || (format >= 32 && format <= 35) || (format >= 45 && format <= 47))
        return 2;
    if (format == 22)
        return 3;
    return 0;
}
} // namespace

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook &&) noexcept = default;
XlsxWorkbook &XlsxWorkbook::operator=(XlsxWorkbook &&) noexcept = default;

XlsxWorkbook XlsxWorkbook::fromBytes(const QByteArray &fileBytes)
{
    XlsxWorkbook book;
    // shared_ptr, not unique_ptr, because std::function must be copyable; the lambda's copy keeps
    // the zip reader alive as long as any book holding m_part.
    auto zip = std::make_shared<OfficeZip>(fileBytes);
    book.m_error = errorOf(zip->error());
    book.m_part = [zip](const QString &name, int *zipError) {
        OfficeZip::Error error = OfficeZip::Error::None;
        QByteArray bytes = zip->part(name, &error);
        *zipError = int(error);
        return bytes;
    };
    // When the zip could not be opened, nothing is parsed and the error stays for columnA to
    // return.
    if (book.m_error == Error::None)
        book.readWorkbook();
    return book;
}

XlsxWorkbook XlsxWorkbook::fromParts(const QHash<QString, QByteArray> &parts)
{
    XlsxWorkbook book;
    // The map is captured by copy; a name it lacks reports NoSuchPart, as an absent zip entry
    // would. There is no container error here, so readWorkbook always runs.
    book.m_part = [parts](const QString &name, int *zipError) {
        const auto found = parts.constFind(name);
        *zipError = int(found == parts.constEnd() ? OfficeZip::Error::NoSuchPart : OfficeZip::Error::None);
        return found == parts.constEnd() ? QByteArray() : *found;
    };
    book.readWorkbook();
    return book;
}

QByteArray XlsxWorkbook::part(const QString &name, OfficeZip::Error *error) const
{
    int code = 0;
    QByteArray bytes = m_part(name, &code);
    *error = OfficeZip::Error(code);
    return bytes;
}

void XlsxWorkbook::readWorkbook()
{
    OfficeZip::Error zipError = OfficeZip::Error::None;
    bool ok = false;

    // The package's relationships name the workbook part; "xl/workbook.xml" is where it usually is.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // A missing "_rels/.rels" keeps the default path; any other failure ends reading. If several
    // relationships are of the officeDocument type, the last one wins.
    const QByteArray packageRels = part(QStringLiteral("_rels/.rels"), &zipError);
    if (zipError == OfficeZip::Error::None) {
        const auto rels = OfficeXml::relationships(packageRels, QString(), &ok);
        for (const OfficeXml::Relationship &rel : rels) {
            if (OfficeXml::isType(rel, u"officeDocument"))
                workbookPart = rel.target;
        }
    } else if (zipError != OfficeZip::Error::NoSuchPart) {
        m_error = errorOf(zipError);
        return;
    }

    const QByteArray workbook = part(workbookPart, &zipError);
    if (zipError != OfficeZip::Error::None) {
        // A zip without a workbook part is some other document.
        m_error = zipError == OfficeZip::Error::NoSuchPart ? Error::NotWorkbook : errorOf(zipError);
        return;
    }
    // The workbook's relationships are required: without them no sheet can be tied to its part, so
    // their absence counts as Damaged.
    const QByteArray workbookRels = part(OfficeXml::relationshipsPartOf(workbookPart), &zipError);
    if (zipError != OfficeZip::Error::None) {
        m_error = zipError == OfficeZip::Error::NoSuchPart ? Error::Damaged : errorOf(zipError);
        return;
    }
    const auto rels = OfficeXml::relationships(workbookRels, workbookPart, &ok);
    if (!ok) {
        m_error = Error::Damaged;
        return;
    }
    QString stylesPart;
    // The shared-strings and styles parts are optional; their paths stay empty when absent.
    for (const OfficeXml::Relationship &rel : rels) {
        if (OfficeXml::isType(rel, u"sharedStrings"))
            m_sharedStringsPart = rel.target;
        else if (OfficeXml::isType(rel, u"styles"))
            stylesPart = rel.target;
    }

    OfficeXml::Walker xml(workbook);
    bool isWorkbook = false;
    while (xml.next()) {
        // The root element must be <workbook>. Text before it is passed over, and any other
        // element ends the loop with isWorkbook false, giving NotWorkbook.
        if (xml.depth() == 1 && xml.isStart(u"workbook")) {
            isWorkbook = true;
        } else if (!isWorkbook) {
            if (xml.isText())
                continue;
            break; // a document or a presentation has its main part where a workbook has its own
        } else if (xml.isStart(u"workbookPr")) {
            const QStringView date1904 = xml.attribute(u"date1904");
            m_date1904 = date1904 == u"1" || date1904 == u"true";
        } else if (xml.isStart(u"sheet")) {
            // Sheets whose relationship is missing or not a worksheet are skipped, so m_sheetNames
            // and m_sheetParts always grow together and share an index.
            const auto rel = rels.constFind(xml.attribute(u"id").toString());
            // Chart sheets and macro sheets have no cells to read names from.
            if (rel == rels.constEnd() || !OfficeXml::isType(*rel, u"worksheet"))
                continue;
            m_sheetNames.append(xml.attribute(u"name").toString());
            m_sheetParts.append(rel->target);
        }
    }
    if (xml.failed()) {
        m_error = Error::Damaged;
        return;
    }
    if (!isWorkbook) {
        m_error = Error::NotWorkbook;
        return;
    }
    // Styles are read only once the workbook is accepted; a styles failure is ignored, not
    // reported.
    if (!stylesPart.isEmpty())
        readStyles(stylesPart);
}

void XlsxWorkbook::readStyles(const QString &stylesPart)
{
    OfficeZip::Error zipError = OfficeZip::Error::None;
    const QByteArray bytes = part(stylesPart, &zipError);
    if (zipError != OfficeZip::Error::None)
        return; // without styles every number is shown as a number
    QHash<int, int> custom;
    OfficeXml::Walker xml(bytes);
    bool inCellXfs = false;
    while (xml.next()) {
        if (xml.isStart(u"numFmt")) {
            // Custom formats are keyed by id and classified from their format code; an <xf> only
            // sees the <numFmt> elements read before it.
            custom.insert(xml.attribute(u"numFmtId").toInt(),
                          BiffWorkbook::formatKind(xml.attribute(u"formatCode").toString()));
        } else if (xml.isStart(u"cellXfs")) {
            inCellXfs = true;
        } else if (xml.isEnd(u"cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart(u"xf")) {
            // At most 65536 styles are kept; a cell whose style index goes past them gets kind 0
            // in numberText.
            if (m_styleKinds.size() >= 65536)
                break;
            const int format = xml.attribute(u"numFmtId").toInt();
            m_styleKinds.append(custom.value(format, builtinKind(format)));
        }
    }
}

QString XlsxWorkbook::numberText(int style, double value) const
{
    // A negative or unknown style index gives kind 0, a plain number.
    const int kind = style >= 0 && style < m_styleKinds.size() ? m_styleKinds.at(style) : 0;
    return BiffWorkbook::cellText(value, kind, m_date1904);
}

Error XlsxWorkbook::readSharedStrings(QList<QString> *strings) const
{
    // With no table, an empty list comes back; any shared-string cell then fails the index check
    // in columnA as Damaged.
    if (m_sharedStringsPart.isEmpty())
        return Error::None;
    OfficeZip::Error zipError = OfficeZip::Error::None;
    const QByteArray bytes = part(m_sharedStringsPart, &zipError);
    if (zipError == OfficeZip::Error::NoSuchPart)
        return Error::None;
    if (zipError != OfficeZip::Error::None)
        return errorOf(zipError);
    OfficeXml::Walker xml(bytes);
    QString current;
    bool inItem = false;
    bool inText = false;
    int phonetic = 0; // inside <rPh>: the reading aid above the text, not the text
    while (xml.next()) {
        if (xml.isStart(u"si")) {
            inItem = true;
            current.clear();
        } else if (xml.isEnd(u"si")) {
            // The limit is checked before appending, so the table holds at most maxSharedStrings()
            // strings; one more makes columnA return TooLarge with no names.
            if (strings->size() >= maxSharedStrings())
                return Error::TooLarge;
            // All <t> runs of one item are joined raw and unescaped once, when the item closes.
            strings->append(OfficeXml::unescape(current));
            inItem = false;
        } else if (xml.isStart(u"rPh")) {
            ++phonetic;
        } else if (xml.isEnd(u"rPh")) {
            --phonetic;
        } else if (xml.isStart(u"t")) {
            // A <t> outside <si>, or inside <rPh>, is not collected.
            inText = inItem && phonetic == 0;
        } else if (xml.isEnd(u"t")) {
            inText = false;
        } else if (inText && xml.isText()) {
            current.append(xml.text());
        }
    }
    return xml.failed() ? Error::Damaged : Error::None;
}

BiffWorkbook::Column XlsxWorkbook::columnA(qsizetype index) const
{
    Column column;
    if (m_error != Error::None) {
        column.error = m_error;
        return column;
    }
    // Also catches the -1 that XlsWorkbook passes for an unknown sheet name.
    if (index < 0 || index >= m_sheetParts.size()) {
        column.error = Error::NoSuchSheet;
        return column;
    }
    OfficeZip::Error zipError = OfficeZip::Error::None;
    const QByteArray sheet = part(m_sheetParts.at(index), &zipError);
    if (zipError != OfficeZip::Error::None) {
        column.error = errorOf(zipError);
        return column;
    }

    struct Cell
    {
        enum Kind
        {
            Text,
            Shared
        } kind = Text;
        QString text;
        qint64 sharedIndex = -1;
    };
    // The map orders cells by row whatever order the file uses; a second cell for the same row
    // replaces the first.
    QMap<qint64, Cell> cells; // by row, as the ".xls" reader keeps them
    Error error = Error::None;

    OfficeXml::Walker xml(sheet);
    qint64 row = 0;
    qint64 cellColumn = 0;
    bool inColumnA = false;
    QString type;
    int style = 0;
    QString value;
    QString inlineText;
    enum class In
    {
        Nothing,
        Value,
        InlineText
    } in = In::Nothing;
    int phonetic = 0;
    while (xml.next()) {
        if (xml.isStart(u"row")) {
            bool ok = false;
            const qint64 r = xml.attribute(u"r").toLongLong(&ok);
            // Example: <row r="3"> followed by a <row> without r gives row 4.
            row = ok ? r : row + 1; // rows without a number follow the one before
            cellColumn = 0;
        } else if (xml.isStart(u"c")) {
            const QStringView reference = xml.attribute(u"r");
            const qint64 c = reference.isEmpty() ? 0 : columnOf(reference);
            // cellColumn is reset at each row, so the first cell without a usable reference counts
            // as column A.
            cellColumn = c > 0 ? c : cellColumn + 1;
            inColumnA = cellColumn == 1;
            if (!inColumnA) {
                // Skipping the whole cell keeps its <v> and <t> text out of the branches below; a
                // false return ends the reading.
                if (!xml.skipElement())
                    break;
                continue;
            }
            type = xml.attribute(u"t").toString();
            // A missing s attribute gives 0, the first cell style.
            style = xml.attribute(u"s").toInt();
            value.clear();
            inlineText.clear();
        } else if (inColumnA && xml.isStart(u"v")) {
            in = In::Value;
        } else if (inColumnA && xml.isStart(u"rPh")) {
            ++phonetic;
        } else if (inColumnA && xml.isEnd(u"rPh")) {
            --phonetic;
        } else if (inColumnA && xml.isStart(u"t")) {
            in = phonetic == 0 ? In::InlineText : In::Nothing;
        } else if (xml.isEnd(u"v") || xml.isEnd(u"t")) {
            in = In::Nothing;
        } else if (xml.isText()) {
            if (in == In::Value)
                value.append(xml.text());
            else if (in == In::InlineText)
                inlineText.append(xml.text());
        } else if (inColumnA && xml.isEnd(u"c")) {
            inColumnA = false;
            // A column A cell met before any <row> has row 0 and ends reading as Damaged; the
            // cells already collected are still returned.
            if (row < 1 || row > maxRows()) {
                error = Error::Damaged;
                break;
            }
            // A formula cell gives the result saved in its <v>, as any other cell: its <f> (for the
            // later cells of a shared formula a bare <f t="shared" si="0"/>) is not looked at.
            Cell cell;
            if (type == u"s") {
                bool ok = false;
                cell.kind = Cell::Shared;
                // A reference that is not a number becomes -1 and later fails the index check.
                cell.sharedIndex = value.trimmed().toLongLong(&ok);
                if (!ok)
                    cell.sharedIndex = -1;
            } else if (type == u"inlineStr") {
                cell.text = OfficeXml::unescape(inlineText);
            } else if (type == u"str") {
                cell.text = OfficeXml::unescape(value);
            } else if (type == u"b") {
                // Any value other than "1" counts as false.
                cell.text = value.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
            } else if (type == u"e") {
                cell.text = value.trimmed(); // "#DIV/0!", as the ".xls" reader gives it
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.trimmed().toDouble(&ok);
                if (ok && std::isfinite(number))
                    cell.text = numberText(style, number);
                else
                    cell.text = value;
            }
            cells.insert(row, cell);
        }
    }
    // An XML failure is recorded only when no earlier error was set.
    if (error == Error::None && xml.failed())
        error = Error::Damaged;

    QList<QString> shared;
    bool needShared = false;
    // The table is read only when some cell refers to it, so a column with no shared cells never
    // meets its errors.
    for (const Cell &cell : std::as_const(cells))
        needShared = needShared || cell.kind == Cell::Shared;
    if (needShared) {
        const Error sharedError = readSharedStrings(&shared);
        // A failure reading the table returns no names at all, unlike a bad index below.
        if (sharedError != Error::None) {
            column.error = sharedError;
            return column;
        }
    }

    for (const Cell &cell : std::as_const(cells)) {
        if (cell.kind == Cell::Text) {
            if (!isBlank(cell.text))
                column.texts.append(cell.text);
            continue;
        }
        // Example: with 10 strings, index 10 or -1 ends reading here as Damaged.
        if (cell.sharedIndex < 0 || cell.sharedIndex >= shared.size()) {
            // A reference past the strings the table holds: the names up to here stand.
            error = Error::Damaged;
            break;
        }
        const QString &text = shared.at(cell.sharedIndex);
        if (!isBlank(text))
            column.texts.append(text);
    }
    // The error may come from the row check, the XML or a bad index; in each case the texts
    // gathered up to it are returned with it.
    column.error = error;
    return column;
}
