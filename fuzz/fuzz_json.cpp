// Web replies: any bytes read as a reply give an object, an array or nothing, never a crash; every
// field of what was read can be looked up, and a missing key reads as empty.
#include "JsonReader.h"
#include "WebApi.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void walk(const JsonValue &value, int depth)
{
    value.toText();
    value.toNumber();
    value.isOne();
    if (depth > 300)
        std::abort(); // the reader's nesting limit failed
    for (const QString &key : value.keys()) {
        if (!value.contains(key))
            std::abort();
        walk(value.value(key), depth + 1);
    }
    if (value.isArray()) {
        for (qsizetype i = 0; i < value.size(); ++i)
            walk(value.at(i), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = WebReply::toHalfWidth(WebReply::decodeText(bytes));
    JsonReader reader;
    const std::optional<JsonValue> value = reader.parse(text);
    if (!value) {
        if (reader.errorString() != u"Invalid JSON")
            std::abort();
        return 0;
    }
    if (!value->isObject() && !value->isArray())
        std::abort();
    walk(*value, 0);
    if (!value->value(QStringLiteral("\x01 no such key")).isEmpty())
        std::abort();

    // The whole reply path: a body is an object or an error, never both.
    const ApiReply reply = WebReply::parse({WebResult::Status::Body, bytes, 0, {}});
    if (reply.status == ApiReply::Status::Object && !reply.data.isObject())
        std::abort();
    return 0;
}
