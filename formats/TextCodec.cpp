#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace TextCodec {

namespace {
const char kGb18030[] = "GB18030";
constexpr char32_t kCjkFirst = 0x4E00;
constexpr char32_t kCjkLast = 0x9FFF;

enum CjkUse : quint8
{
    Rare = 0,
    LessCommon,
    Common,
    Frequent
};

// Characters of everyday text and of names: the most frequent characters of written Chinese and
// the usual surnames and given-name characters.
const char16_t kFrequent[] =
    u"的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可你年生自会那后能对着事"
    u"其里所去行过家十用发天如然作方成者多日都三小军二无同么经法当起与好看学进种将还分此心前面又定见只主没"
    u"公从已知问正体部意现合全实力长向度手点样高把政条它间开因明理民气教今外头本结被由反真身解老新水报两话"
    u"美党听特路工物提四情声才该机少写直次期白原等员品量关叫何什信位加动题入非神思内五变表走电更重打近命百"
    u"别平光办给群活即七义至风些先文社战口利各东化第安决并流门但建拉象论克设数取回求目车认保件场接太马几强"
    u"世传林做眼格连式系线转通住月便照难区字观清领任海西干飞感切受常育每争山书号步往处王完布形病色土金青村"
    u"指界统候众红北八半深六九制南武装极导准族友周师元万则满远华历志死引复越府料亲识院存况影离速维石际须确"
    u"改记立且吃运团阶吧拿谁花苦钱调专爸妈阿啊哪女男妇儿孩朋达坐站近父母兄弟姐妹哥爷奶叔姨亮丽芳娜敏静秀英"
    u"玉兰萍梅琳雪颖晨阳伟磊洋勇艳杰娟涛超霞刚桂鹏辉斌宇浩凯健俊帆帅旭宁龙欣婷慧丹玲燕雯佳琪怡嘉瑶悦晓梦"
    u"倩蕾薇娇婉雅淑惠巧露蓉春秋冬夏星云鸿鹤凤彬波峰岩松柏杨森宏毅坚威豪雄晖晶昊昌盛兴旺福禄寿喜祥瑞康和顺"
    u"荣耀德仁礼智忠孝廉洁诚善良江河湖川泉溪洪浪李张刘陈黄赵吴徐孙朱胡郭罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁"
    u"潘蒋蔡余杜叶程苏魏吕丁沈姚卢姜崔钟谭陆汪范廖贾韦付邹孟熊秦邱尹薛闫段雷侯史陶黎贺顾毛郝龚邵钱严覃戴莫"
    u"孔汤温施牛樊葛邢齐易乔伍庞颜倪庄聂章鲁岳翟殷詹申欧耿焦俞左柳甘祝包尚符舒阮柯纪童凌毕单季裴霍涂苗谷曲"
    u"翁冉骆蓝游辛靳管柴蒙鲍喻祁蒲房滕屈饶解牟艾尤穆农司卓古吉缪简项芦麦褚娄窦戚岑景宫费卜冷晏席卫米宗瞿"
    u"佟应臧闵苟邬边卞姬仇栾隋商刁沙巫寇桑郎甄丛仲虞敖巩佘池查麻苑迟邝官封谈匡鞠荆乐冀郁胥班储栗楚鄢劳奚"
    u"皮粟冼蔺楼盘闻厉伊区郜阚权屠豆朴盖练禹井祖漆巴丰支卿狄计索宣晋相初容敬扈晁芮普阙浦戈伏鹿薄邸雍辜羊"
    u"乌裘修邰赫杭宿鲜印逯隆茹诸慕危银亢嵇哈湛宾戎勾茅呼居揭尉斯束檀衣展阴智幸奉植衡富尧闭琴娥霖鑫磊淼"
    u"晴菲萌璐璇琼珊珍莉莹瑾婧媛娅姗姝婕菁莎蓓馨韵诗涵思若语嫣彤妍紫依丫庆军民兵东亚洲鑫龙凤虎豹鹰";

// How common each Chinese character of the main block is: the frequent list above, then where
// GB2312 puts it (level 1 holds the 3,755 characters of everyday text, level 2 another 3,008);
// the rest came later and turn up mostly when bytes meant for another encoding are read as GBK.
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
        // Level 2 stays what it is even for a name character: bytes of UTF-8 Chinese read as
        // GBK fall there first.
        for (const char16_t c : kFrequent) {
            if (c >= kCjkFirst && c <= kCjkLast && use[c - kCjkFirst] == Common)
                use[c - kCjkFirst] = Frequent;
        }
        return use;
    }();
    return table;
}

bool isAsciiLetter(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Roughly how unlikely one character is in the text of this program's users, as a negative
// logarithm: a reading that needs many unlikely characters is the wrong one. ASCII reads the
// same either way and does not count.
int unlikelihood(char32_t c, char32_t previous)
{
    if (c >= kCjkFirst && c <= kCjkLast) {
        switch (cjkUse()[c - kCjkFirst]) {
        case Frequent:
            return 7;
        case Common:
            return 10;
        case LessCommon:
            return 12;
        default:
            return 16;
        }
    }
    if (c <= 0x9F)
        return 20; // control characters
    if (c == 0xB7)
        return 8; // the dot inside transcribed names
    if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7 && isAsciiLetter(previous))
        return 7; // an accent inside a Latin word
    if (c <= 0x2FF)
        return 14; // Latin symbols and letters
    if (c <= 0x36F)
        return 18; // combining marks
    if (c <= 0x7FF)
        return 14; // Greek, Cyrillic, Hebrew, Arabic
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE5))
        return 7; // Chinese punctuation, full-width forms
    if ((c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x203B))
        return 8; // dashes, quotes, ellipsis
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x2460 && c <= 0x24FF))
        return 13; // kana, Hangul, circled numbers
    if (c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xD800 && c <= 0xDFFF))
        return 20; // undecodable, private use, broken pairs
    if (c >= 0x1F000 && c <= 0x1FAFF)
        return 12; // emoji
    return c >= 0x3400 ? 16 : 15;
}

qint64 unlikelihood(const QString &text)
{
    qint64 total = 0;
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
        total += unlikelihood(c, previous);
        previous = c;
    }
    return total;
}

// Doubt goes to GB18030: the reading of UTF-8 must be more likely by more than this.
constexpr qint64 kGbPrior = 1;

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
    const qint64 asUtf8 = unlikelihood(decode(bytes, Encoding::Utf8));
    const qint64 asGb = unlikelihood(decode(bytes.sliced(skip), Encoding::Gb18030));
    return asUtf8 + kGbPrior < asGb ? Encoding::Utf8 : Encoding::Gb18030;
}

QString decode(const QByteArray &bytes)
{
    const Encoding encoding = detect(bytes);
    // A BOM whose text turned out to be GBK is not part of the text either.
    return decode(encoding == Encoding::Gb18030 && hasUtf8Bom(bytes) ? bytes.sliced(3) : bytes, encoding);
}

namespace {
QString decodeWith(const QByteArray &bytes, Encoding encoding, QStringConverter::Flags flags)
{
    // A character cut off at the end would vanish without a trace (GB18030 ones are up to four
    // bytes long, the second of them a digit); followed by a line end it becomes U+FFFD like any
    // other broken one, as it does when a line end follows inside a file.
    const QByteArrayView tail = QByteArrayView(bytes).last(std::min<qsizetype>(bytes.size(), 3));
    if (std::any_of(tail.begin(), tail.end(), [](char c) { return uchar(c) >= 0x80; }))
        return decodeWith(bytes + '\n', encoding, flags).chopped(1);
    if (encoding == Encoding::Utf8) {
        QStringDecoder utf8(QStringDecoder::Utf8, flags);
        return utf8.decode(bytes);
    }
    QStringDecoder gb(kGb18030, flags);
    Q_ASSERT(gb.isValid());
    return gb.decode(bytes);
}
} // namespace

QString decode(const QByteArray &bytes, Encoding encoding)
{
    // Default flags drop a leading BOM instead of turning it into a character.
    return decodeWith(bytes, encoding, QStringConverter::Flag::Default);
}

QString decodePiece(const QByteArray &bytes, Encoding encoding)
{
    return decodeWith(bytes, encoding, QStringConverter::Flag::ConvertInitialBom);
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
    result.text =
        decode(result.encoding == Encoding::Gb18030 && hasUtf8Bom(file.bytes) ? file.bytes.sliced(3) : file.bytes,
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
