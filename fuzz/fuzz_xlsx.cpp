// ".xlsx" workbooks: any bytes, as a whole zip file or as the XML parts of one, give sheet names and
// column texts or an error, never more names than a worksheet has rows, and never a crash or hang.
// Mutated zip files mostly fail their checksums, so inputs that are not a zip file are cut into the
// parts themselves at every "\x01" byte: workbook, its relationships, a sheet, shared strings, styles.
#include "XlsxWorkbook.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <cstdlib>

namespace {
void readAll(const XlsxWorkbook &book)
{
    const QStringList &sheets = book.sheetNames();
    if (book.error() != BiffWorkbook::Error::None && book.columnA(0).error != book.error())
        std::abort();
    for (qsizetype i = 0; i < sheets.size() && i < 3; ++i) {
        const BiffWorkbook::Column column = book.columnA(i);
        if (column.texts.size() > XlsxWorkbook::maxRows())
            std::abort();
        for (const QString &text : column.texts) {
            if (text.count(u' ') == text.size())
                std::abort(); // blank cells give no name
        }
    }
    if (book.error() == BiffWorkbook::Error::None
        && book.columnA(sheets.size()).error != BiffWorkbook::Error::NoSuchSheet)
        std::abort();
}

const QByteArray kRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                         R"(<Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
                         R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/>)"
                         R"(<Relationship Id="rId3" Type="x/styles" Target="styles.xml"/></Relationships>)";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("PK")) {
        readAll(XlsxWorkbook::fromBytes(bytes));
        return 0;
    }
    const QList<QByteArray> pieces = bytes.split('\x01');
    auto piece = [&](qsizetype i, const QByteArray &otherwise) { return i < pieces.size() ? pieces.at(i) : otherwise; };
    const QHash<QString, QByteArray> parts{
        {QStringLiteral("xl/workbook.xml"),
         piece(0, R"(<workbook><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), piece(4, kRels)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), piece(1, QByteArray())},
        {QStringLiteral("xl/sharedStrings.xml"), piece(2, QByteArray())},
        {QStringLiteral("xl/styles.xml"), piece(3, QByteArray())},
    };
    readAll(XlsxWorkbook::fromParts(parts));
    return 0;
}
