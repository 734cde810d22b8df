// ".csv" name files: any bytes, decoded as the program decodes text files, give names from the first
// column, never a blank one, never more than there are records, and never a crash or hang.
#include "NameFile.h"
#include "TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextCodec::decode(bytes);
    const QStringList names = NameFile::namesFromCsv(text);
    if (names.size() > text.count(u'\n') + text.count(u'\r') + 1)
        std::abort();
    for (const QString &name : names) {
        if (name.count(u' ') == name.size())
            std::abort();
    }
    return 0;
}
