// Text decoding: any bytes decode; the chosen reading is the one decode() gives; cutting the
// bytes into lines first (as the INI reader does) gives the same lines as cutting the text.
#include "IniFile.h"
#include "TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TextCodec::Encoding encoding = TextCodec::detect(bytes);
    const QString text = TextCodec::decode(bytes);
    const bool gbkAfterBom = encoding == TextCodec::Encoding::Gb18030 && TextCodec::hasUtf8Bom(bytes);
    if (text != TextCodec::decode(gbkAfterBom ? bytes.sliced(3) : bytes, encoding))
        std::abort();

    IniDocument document;
    document.setBytes(bytes);
    if (document.lines() != TextCodec::splitLines(text))
        std::abort();

    // What the program writes it reads back as written.
    if (encoding == TextCodec::Encoding::Gb18030 && !text.contains(QChar(0xFFFD))) {
        const QByteArray again = TextCodec::encode(text, encoding);
        if (TextCodec::decode(again, encoding) != text)
            std::abort();
    }
    return 0;
}
