// Workbooks: any bytes, as a whole .xls file or as a bare workbook stream, give sheet names and
// column texts or an error, never more names than a worksheet has rows, no blank name, and never a
// crash.
#include "BiffWorkbook.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
void readAll(const BiffWorkbook &book)
{
    const QStringList &sheets = book.sheetNames();
    if (book.error() != BiffWorkbook::Error::None && book.columnA(0).error != book.error())
        std::abort();
    // One sheet is read per call in the program; a few here keep each run linear.
    for (qsizetype i = 0; i < sheets.size() && i < 3; ++i) {
        const BiffWorkbook::Column column = book.columnA(i);
        if (column.texts.size() > 65536)
            std::abort();
        for (const QString &text : column.texts) {
            if (text.count(u' ') == text.size())
                std::abort(); // blank cells and empty formula results give no name
        }
    }
    if (book.columnA(sheets.size()).error != BiffWorkbook::Error::NoSuchSheet
        && book.error() == BiffWorkbook::Error::None)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        readAll(BiffWorkbook::fromBytes(bytes));
    else
        readAll(BiffWorkbook::fromWorkbookStream(bytes));
    return 0;
}
