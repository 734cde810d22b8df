#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace TextCodec {

namespace {
const char kGb18030[] = "GB18030";
constexpr char32_t kCjkFirst = 0x4E00;
constexpr char32_t kCjkLast = 0x9FFF;

enum CjkUse : quint8 { Common = 1, LessCommon = 2, Rare = 3 };

// How common each Chinese character of the main block is, by where GB2312 puts it: level 1
// holds the 3,755 characters of everyday text, level 2 another 3,008; the rest came later and
// turn up mostly when bytes meant for another encoding are read as GBK.
const std::array<quint8, kCjkLast - kCjkFirst + 1> &cjkUse()
{
    static const auto table = [] {
        std::array<quint8, kCjkLast - kCjkFirst + 1> use{};
        QString all;
        all.reserve(qsizetype(use.size()));
        for (char32_t c = kCjkFirst; c <= kCjkLast; ++c)
            all.append(QChar(char16_t(c)));
        QStringEncoder gb(kGb18030);
        const QByteArray bytes = gb.encode(all);
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = p + bytes.size();
        for (std::size_t i = 0; i < use.size() && p + 1 < end; ++i) {
            const bool fourBytes = p[1] >= 0x30 && p[1] <= 0x39;
            const unsigned char lead = p[0];
            const unsigned char trail = p[1];
            if (fourBytes)
                use[i] = Rare;
            else if (trail >= 0xA1 && lead >= 0xB0 && lead <= 0xD7)
                use[i] = Common;
            else if (trail >= 0xA1 && lead >= 0xD8 && lead <= 0xF7)
                use[i] = LessCommon;
            else
                use[i] = Rare;
            p += fourBytes ? 4 : 2;
        }
        return use;
    }();
    return table;
}

bool isAsciiLetter(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// How much one character speaks for the reading it came from.
int plausibility(char32_t c, char32_t previous)
{
    if (c < 0x80)
        return 0;
    if (c >= kCjkFirst && c <= kCjkLast) {
        switch (cjkUse()[c - kCjkFirst]) {
        case Common:
            return 2;
        case LessCommon:
            return 1;
        default:
            return -1;
        }
    }
    if (c <= 0x9F)
        return -4; // control characters
    if (c == 0xB7)
        return 1; // the dot inside transcribed names
    if (c == 0xD7 || c == 0xF7 || c == 0xB0)
        return 0;
    if (c <= 0xBF)
        return -2;
    if (c <= 0xFF)
        return isAsciiLetter(previous) ? 0 : -1; // an accent inside a Latin word
    if (c <= 0x2FF)
        return -2;
    if (c <= 0x36F)
        return -3; // combining marks
    if (c <= 0x4FF)
        return -2; // Greek, Cyrillic
    if (c <= 0x7FF)
        return -3;
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE5))
        return 1; // Chinese punctuation, full-width forms
    if ((c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x203B))
        return 1; // dashes, quotes, ellipsis
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x2460 && c <= 0x24FF))
        return 0; // kana, Hangul, circled numbers
    if (c >= 0x3400 && c <= 0x4DBF)
        return -1;
    if (c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xD800 && c <= 0xDFFF))
        return -4; // undecodable, private use, broken pairs
    if (c >= 0x1F000 && c <= 0x1FAFF)
        return 0; // emoji
    if (c >= 0x20000 && c <= 0x3FFFF)
        return -1;
    return c >= 0x10000 ? -2 : -1;
}

qint64 plausibility(const QString &text)
{
    qint64 score = 0;
    char32_t previous = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x80) {
            previous = c;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        score += plausibility(c, previous);
        previous = c;
    }
    return score;
}

// Strict UTF-8 check that stops at the first bad byte.
bool isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int follow = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            follow = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += follow + 1;
    }
    return true;
}
} // namespace

bool hasUtf8Bom(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

Encoding detect(const QByteArray &bytes)
{
    const bool bom = hasUtf8Bom(bytes);
    const qsizetype skip = bom ? 3 : 0;
    if (isAscii(bytes.sliced(skip)))
        return Encoding::Utf8;
    if (bom && isValidUtf8(bytes.constData() + skip, bytes.size() - skip))
        return Encoding::Utf8;
    const qint64 asUtf8 = plausibility(decode(bytes, Encoding::Utf8));
    const qint64 asGb = plausibility(decode(bytes.sliced(skip), Encoding::Gb18030));
    return asUtf8 > asGb ? Encoding::Utf8 : Encoding::Gb18030;
}

QString decode(const QByteArray &bytes)
{
    const Encoding encoding = detect(bytes);
    // A BOM whose text turned out to be GBK is not part of the text either.
    return decode(encoding == Encoding::Gb18030 && hasUtf8Bom(bytes) ? bytes.sliced(3) : bytes, encoding);
}

QString decode(const QByteArray &bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // Default flags drop a leading BOM instead of turning it into a character.
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8.decode(bytes);
    }
    QStringDecoder gb(kGb18030);
    Q_ASSERT(gb.isValid());
    return gb.decode(bytes);
}

QByteArray encode(const QString &text)
{
    return encode(text, Encoding::Gb18030);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QStringEncoder gb(kGb18030);
    Q_ASSERT(gb.isValid());
    return gb.encode(text);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString &line : lines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

ReadResult readFile(const QString &path, qint64 limit)
{
    ReadResult result;
    const FileUtil::ReadResult file = FileUtil::readFile(path, limit);
    if (!file.ok) {
        result.error = file.error;
        result.code = file.code;
        return result;
    }
    result.ok = true;
    result.encoding = detect(file.bytes);
    result.text = decode(result.encoding == Encoding::Gb18030 && hasUtf8Bom(file.bytes) ? file.bytes.sliced(3)
                                                                                        : file.bytes,
                         result.encoding);
    return result;
}

bool writeFile(const QString &path, const QString &text, QString *error)
{
    const FileUtil::Result written = FileUtil::writeFile(path, encode(text));
    if (!written.ok && error)
        *error = written.error;
    return written.ok;
}

bool appendToFile(const QString &path, const QString &text, QString *error)
{
    const FileUtil::Result written = FileUtil::appendFile(path, encode(text));
    if (!written.ok && error)
        *error = written.error;
    return written.ok;
}

} // namespace TextCodec
