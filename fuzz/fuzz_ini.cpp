// INI text: any bytes load; writing one key changes no other key.
#include "IniFile.h"
#include "TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniDocument document;
    document.setText(TextCodec::decode(bytes));
    const QString before = document.value(QStringLiteral("Set"), QStringLiteral("Music"));
    document.setValue(QStringLiteral("Set"), QStringLiteral("Mix"), QStringLiteral("True"));
    if (document.value(QStringLiteral("Set"), QStringLiteral("Mix")) != QStringLiteral("True"))
        std::abort();
    if (document.value(QStringLiteral("Set"), QStringLiteral("Music")) != before)
        std::abort();
    return 0;
}
