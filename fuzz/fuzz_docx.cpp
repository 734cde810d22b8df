// ".docx" question documents: any bytes, as a whole zip file or as the main document part, give a
// table, no table or an error, never a crash or hang; a table's rows hold cells and the question
// rules accept or refuse it. Mutated zip files mostly fail their checksums, so other inputs are read
// as the document part itself.
#include "DocxDocument.h"
#include "QuestionBank.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
void check(const WordDocument::ReadResult &document)
{
    if (document.error && document.table)
        std::abort();
    if (document.error && document.error->description.isEmpty())
        std::abort();
    if (document.table) {
        qsizetype cells = 0;
        for (const WordDocument::Row &row : document.table->rows) {
            if (row.isEmpty())
                std::abort();
            cells += row.size();
        }
        if (cells > DocxDocument::maxCells())
            std::abort();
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
    if (bytes.startsWith("PK"))
        check(DocxDocument::readFirstTable(bytes));
    else
        check(DocxDocument::readDocumentPart(bytes));
    return 0;
}
