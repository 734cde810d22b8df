// Web replies as bytes off the connection: any bytes, cut anywhere, end as a reply or as broken,
// never a crash; the body handed on is never more than arrived.
#include "HttpReplyReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte chooses where the connection delivers its first piece.
    const qsizetype cut = size > 0 ? qsizetype(data[0]) % (bytes.size() + 1) : 0;
    HttpReplyReader reader;
    qsizetype taken = 0;
    reader.feed(bytes.left(cut));
    taken += reader.take(7).size();
    reader.feed(bytes.mid(cut));
    const HttpReplyReader::State state = reader.closed();
    taken += reader.take(-1).size();
    if (taken > bytes.size())
        std::abort();
    if (state != HttpReplyReader::State::Complete && state != HttpReplyReader::State::Broken)
        std::abort();
    if (state == HttpReplyReader::State::Complete && reader.status() < 200)
        std::abort();
    return 0;
}
