// Compound files: any bytes open or fail cleanly; every listed stream reads or fails with a reason, and
// nothing read is larger than the input.
#include "CompoundFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CompoundFile compound = CompoundFile::fromBytes(bytes);
    if (!compound.isValid() && !compound.entries().isEmpty())
        std::abort();
    for (const CompoundFile::Entry &entry : compound.entries()) {
        if (entry.isStorage)
            continue;
        CompoundFile::Error error = CompoundFile::Error::None;
        const std::optional<QByteArray> stream = compound.stream(entry.path, &error);
        if (stream && stream->size() > bytes.size() + 4096)
            std::abort();
        if (!stream && error == CompoundFile::Error::None)
            std::abort();
    }
    return 0;
}
