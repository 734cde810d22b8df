// Verifiable draw records: any bytes either parse or are refused with a reason; a parsed record
// writes back to text that parses to the same text; checking never fails silently.
#include "DrawRecord.h"
#include "TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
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
