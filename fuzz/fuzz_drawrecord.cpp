// Verifiable draw records: any bytes either parse or are refused with a reason; a parsed record
// writes back to text that parses to the same text; checking never fails silently, neither on the
// parsed record nor on the raw bytes as `--verify` reads a file.
#include "DrawRecord.h"
#include "TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DrawCheck raw = DrawCheck::runBytes(bytes,
                                              QStringLiteral("0000 1111 2222 3333 4444 5555 6666 7777 8888 "
                                                             "9999 aaaa bbbb cccc dddd eeee ffff"));
    if (raw.message.isEmpty() || raw.matches)
        std::abort();
    QString error;
    const std::optional<DrawRecord> record = DrawRecord::parse(TextCodec::decode(bytes), &error);
    if (!record) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QString text = record->toText();
    const std::optional<DrawRecord> again = DrawRecord::parse(text);
    if (!again || again->toText() != text)
        std::abort();
    const DrawCheck check = DrawCheck::run(*record);
    if (check.message.isEmpty() || (check.matches && check.failedPick != 0))
        std::abort();
    return 0;
}
