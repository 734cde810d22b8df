// Question documents: any bytes, as a Word 97 document or as RTF, give a table, no table or an
// error, never a crash; a table's rows hold cells and the question rules accept or refuse it.
#include "QuestionBank.h"
#include "WordDocument.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
void check(const QByteArray &bytes)
{
    const WordDocument::ReadResult document = WordDocument::readFirstTable(bytes);
    if (document.error && document.table)
        std::abort();
    if (document.error && document.error->description.isEmpty())
        std::abort();
    if (document.table) {
        for (const WordDocument::Row &row : document.table->rows) {
            if (row.isEmpty())
                std::abort();
        }
    }
    const QuestionBank::ReadResult bank = QuestionBank::fromDocument(document);
    if (bank.records.size() != bank.numbers.size())
        std::abort();
    for (const QString &record : bank.records) {
        if (record.count(u'~') != 5)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes);
    // The same bytes as the body of an RTF document, so the RTF reader sees every input too.
    if (!bytes.startsWith("{\\rtf"))
        check("{\\rtf1" + bytes);
    return 0;
}
