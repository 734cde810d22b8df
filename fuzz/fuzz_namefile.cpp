// Text name files: any bytes give a list of names, each one line, none blank.
#include "NameFile.h"
#include "TextCodec.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextCodec::decode(bytes);
    const QStringList names = NameFile::namesFromText(text);
    if (names.size() > TextCodec::splitLines(text).size())
        std::abort();
    for (const QString &name : names) {
        if (name.contains(u'\r') || name.contains(u'\n'))
            std::abort();
        if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u' '; }))
            std::abort();
    }
    return 0;
}
