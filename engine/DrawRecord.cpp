#include "DrawRecord.h"

#include "ChaCha20.h"
#include "TextCodec.h"

#include <QCryptographicHash>

namespace {

const QString kHead = QStringLiteral("velmora-draw-record");
const QString kUnrevealed = QStringLiteral("-");

QString seedHex(const QByteArray &seed)
{
    return QString::fromLatin1(seed.toHex());
}

bool isHex(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// "key rest of line": the key and everything after the first blank.
bool field(const QString &line, const QString &key, QString *value)
{
    if (line == key) {
        *value = QString();
        return true;
    }
    if (!line.startsWith(key + u' '))
        return false;
    *value = line.mid(key.size() + 1);
    return true;
}

} // namespace

QByteArray DrawRecord::commitmentText(const QByteArray &seed, const QString &kind, bool autoShield,
                                      const QString &source, const QStringList &candidates, int draws)
{
    QString text = QStringLiteral("velmora-draw-commitment %1\n").arg(Version);
    text += QStringLiteral("seed ") + seedHex(seed) + u'\n';
    text += QStringLiteral("kind ") + kind + u'\n';
    text += QStringLiteral("autoshield ") + (autoShield ? u'1' : u'0') + u'\n';
    if (draws > 0)
        text += QStringLiteral("draws %1\n").arg(draws);
    text += QStringLiteral("source ") + escape(source) + u'\n';
    text += QStringLiteral("candidates %1\n").arg(candidates.size());
    for (const QString &entry : candidates)
        text += escape(entry) + u'\n';
    return text.toUtf8();
}

QString DrawRecord::commitmentOf(const QByteArray &seed, const QString &kind, bool autoShield, const QString &source,
                                 const QStringList &candidates, int draws)
{
    const QByteArray text = commitmentText(seed, kind, autoShield, source, candidates, draws);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QByteArray DrawRecord::keyFor(const QString &commitment, const QByteArray &seed, const QString &salt)
{
    const QString text = QStringLiteral("velmora-draw-key %1\n").arg(Version) + commitment + u'\n' + seedHex(seed)
        + u'\n' + escape(salt) + u'\n';
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QString DrawRecord::readable(const QString &hex, bool lines)
{
    QString out;
    for (int i = 0; i < hex.size(); i += 4) {
        if (i > 0)
            out += (lines && i % 16 == 0) ? u'\n' : u' ';
        out += hex.mid(i, 4);
    }
    return out;
}

QString DrawRecord::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString DrawRecord::unescape(const QString &text, bool *ok)
{
    QString out;
    out.reserve(text.size());
    bool good = true;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        ++i;
        if (next == u'\\')
            out += u'\\';
        else if (next == u'n')
            out += u'\n';
        else if (next == u'r')
            out += u'\r';
        else
            good = false;
    }
    if (ok)
        *ok = good;
    return out;
}

int DrawRecord::pickCount() const
{
    int count = 0;
    for (const Event &event : events)
        count += event.type == Event::Type::Pick;
    return count;
}

QString DrawRecord::toText() const
{
    QString text = kHead + QStringLiteral(" %1\n").arg(Version);
    text += QStringLiteral("commitment ") + readable(commitment) + u'\n';
    text += QStringLiteral("seed ") + (seed.isEmpty() ? kUnrevealed : seedHex(seed)) + u'\n';
    text += QStringLiteral("salt ") + escape(salt) + u'\n';
    text += QStringLiteral("opened ") + opened + u'\n';
    text += QStringLiteral("closed ") + (closed.isEmpty() ? kUnrevealed : closed) + u'\n';
    text += QStringLiteral("kind ") + kind + u'\n';
    text += QStringLiteral("autoshield ") + (autoShield ? u'1' : u'0') + u'\n';
    if (draws > 0)
        text += QStringLiteral("draws %1\n").arg(draws);
    text += QStringLiteral("source ") + escape(source) + u'\n';
    text += QStringLiteral("candidates %1\n").arg(candidates.size());
    for (const QString &entry : candidates)
        text += escape(entry) + u'\n';
    for (const Event &event : events) {
        switch (event.type) {
        case Event::Type::Pick:
            text += QStringLiteral("pick %1 %2 %3 %4 ")
                        .arg(event.number)
                        .arg(event.bound)
                        .arg(event.index)
                        .arg(event.out ? QStringLiteral("out") : QStringLiteral("kept"))
                + escape(event.entry) + u'\n';
            break;
        case Event::Type::Void:
            text += QStringLiteral("void %1 ").arg(event.number) + escape(event.reason) + u'\n';
            break;
        case Event::Type::Return:
            text += QStringLiteral("return ") + escape(event.entry) + u'\n';
            break;
        case Event::Type::Stop:
            text += QStringLiteral("stop %1\n").arg(event.number);
            break;
        case Event::Type::Leave:
            text += QStringLiteral("leave %1 ").arg(event.index) + escape(event.entry) + u'\n';
            break;
        }
    }
    text += QStringLiteral("end\n");
    return text;
}

std::optional<DrawRecord> DrawRecord::parse(const QString &text, QString *error)
{
    const QStringList lines = TextCodec::splitLines(text);
    int at = 0;
    auto fail = [&](const QString &why) -> std::optional<DrawRecord> {
        if (error)
            *error = QStringLiteral("记录文件第 %1 行格式不对:").arg(at + 1) + why;
        return std::nullopt;
    };
    auto next = [&](const QString &key, QString *value) {
        if (at >= lines.size() || !field(lines.at(at), key, value))
            return false;
        ++at;
        return true;
    };
    DrawRecord record;
    QString value;
    if (!next(kHead, &value))
        return fail(QStringLiteral("不是抽取记录"));
    if (value != QString::number(Version))
        return fail(QStringLiteral("记录版本不受支持"));
    if (!next(QStringLiteral("commitment"), &value))
        return fail(QStringLiteral("缺少承诺值"));
    record.commitment = value.remove(u' ').toLower();
    if (!isHex(record.commitment, 64))
        return fail(QStringLiteral("承诺值应为 64 位十六进制数"));
    if (!next(QStringLiteral("seed"), &value))
        return fail(QStringLiteral("缺少种子"));
    if (value != kUnrevealed) {
        value = value.toLower();
        if (!isHex(value, 2 * SeedSize))
            return fail(QStringLiteral("种子应为 64 位十六进制数"));
        record.seed = QByteArray::fromHex(value.toLatin1());
    }
    bool ok = true;
    if (!next(QStringLiteral("salt"), &value))
        return fail(QStringLiteral("缺少盐值行"));
    record.salt = unescape(value, &ok);
    if (!next(QStringLiteral("opened"), &record.opened) || !next(QStringLiteral("closed"), &value))
        return fail(QStringLiteral("缺少时间行"));
    record.closed = value == kUnrevealed ? QString() : value;
    if (!next(QStringLiteral("kind"), &record.kind))
        return fail(QStringLiteral("缺少抽取方式"));
    if (!next(QStringLiteral("autoshield"), &value) || (value != u"0" && value != u"1"))
        return fail(QStringLiteral("自动屏蔽应为 0 或 1"));
    record.autoShield = value == u"1";
    const bool multiBox = record.kind == multiBoxKind();
    if (multiBox) {
        bool numeric = false;
        if (!next(QStringLiteral("draws"), &value))
            return fail(QStringLiteral("缺少抽取个数"));
        record.draws = value.toInt(&numeric);
        if (!numeric || record.draws <= 0 || value != QString::number(record.draws))
            return fail(QStringLiteral("抽取个数应为正整数"));
    }
    if (!next(QStringLiteral("source"), &value))
        return fail(QStringLiteral("缺少名单来源"));
    record.source = unescape(value, &ok);
    if (!next(QStringLiteral("candidates"), &value))
        return fail(QStringLiteral("缺少候选数"));
    bool numeric = false;
    const int count = value.toInt(&numeric);
    if (!numeric || count < 0 || count > lines.size() - at)
        return fail(QStringLiteral("候选数不对"));
    for (int i = 0; i < count; ++i)
        record.candidates.append(unescape(lines.at(at++), &ok));
    if (!ok)
        return fail(QStringLiteral("转义字符不对"));

    for (; at < lines.size(); ++at) {
        const QString &line = lines.at(at);
        if (line == u"end")
            return record;
        Event event;
        if (field(line, QStringLiteral("pick"), &value)) {
            const QStringList parts = value.split(u' ');
            if (parts.size() < 5)
                return fail(QStringLiteral("抽取行字段不足"));
            bool a = false, b = false, c = false;
            event.number = parts.at(0).toInt(&a);
            event.bound = parts.at(1).toInt(&b);
            event.index = parts.at(2).toInt(&c);
            if (!a || !b || !c || (parts.at(3) != u"out" && parts.at(3) != u"kept"))
                return fail(QStringLiteral("抽取行字段不对"));
            event.out = parts.at(3) == u"out";
            event.entry = unescape(value.section(u' ', 4), &ok);
        } else if (field(line, QStringLiteral("void"), &value)) {
            event.type = Event::Type::Void;
            bool a = false;
            event.number = value.section(u' ', 0, 0).toInt(&a);
            if (!a)
                return fail(QStringLiteral("作废行字段不对"));
            event.reason = unescape(value.section(u' ', 1), &ok);
        } else if (field(line, QStringLiteral("return"), &value)) {
            event.type = Event::Type::Return;
            event.entry = unescape(value, &ok);
        } else if (multiBox && field(line, QStringLiteral("stop"), &value)) {
            event.type = Event::Type::Stop;
            bool a = false;
            event.number = value.toInt(&a);
            if (!a || value != QString::number(event.number))
                return fail(QStringLiteral("停止行字段不对"));
        } else if (multiBox && field(line, QStringLiteral("leave"), &value)) {
            event.type = Event::Type::Leave;
            bool a = false;
            event.index = value.section(u' ', 0, 0).toInt(&a);
            if (!a || !value.contains(u' '))
                return fail(QStringLiteral("移出行字段不对"));
            event.entry = unescape(value.section(u' ', 1), &ok);
        } else {
            return fail(QStringLiteral("无法识别的行"));
        }
        if (!ok)
            return fail(QStringLiteral("转义字符不对"));
        record.events.append(event);
    }
    return fail(QStringLiteral("记录不完整(缺少 end 行)"));
}

DrawCheck DrawCheck::run(const DrawRecord &record)
{
    DrawCheck check;
    if (record.seed.size() != DrawRecord::SeedSize) {
        check.message = QStringLiteral("记录中还没有公开种子,无法验证");
        return check;
    }
    const QString commitment = DrawRecord::commitmentOf(record.seed, record.kind, record.autoShield, record.source,
                                                        record.candidates, record.draws);
    if (commitment != record.commitment) {
        check.message = QStringLiteral("不符:种子、候选名单或抽取设置与抽取前公布的承诺值不一致");
        return check;
    }
    const bool multiBox = record.kind == DrawRecord::multiBoxKind();
    ChaCha20 stream(DrawRecord::keyFor(record.commitment, record.seed, record.salt));
    QStringList list = record.candidates;
    QStringList taken;
    int picks = 0;
    // A multi-box stop: its number, the picks it has had, and the entries not yet picked at it.
    int stops = 0;
    int stopPicks = 0;
    bool inStop = false;
    QStringList remaining;
    auto stopIsShort = [&] {
        if (!inStop || stopPicks == record.draws)
            return false;
        check.failedPick = picks + 1;
        check.message = QStringLiteral("不符:第 %1 次停止只有 %2 个抽取结果,应有 %3 个")
                            .arg(stops)
                            .arg(stopPicks)
                            .arg(record.draws);
        return true;
    };
    for (const DrawRecord::Event &event : record.events) {
        if (multiBox && event.type != DrawRecord::Event::Type::Pick) {
            if (stopIsShort())
                return check;
            inStop = false;
        }
        switch (event.type) {
        case DrawRecord::Event::Type::Pick: {
            ++picks;
            auto failAt = [&](const QString &why) {
                check.failedPick = picks;
                const QString where = multiBox
                    ? QStringLiteral("不符:第 %1 次停止的第 %2 个抽取结果(总第 %3 次抽取,记录为“%4”)")
                          .arg(stops)
                          .arg(stopPicks + 1)
                          .arg(picks)
                          .arg(event.entry)
                    : QStringLiteral("不符:第 %1 次抽取(记录为“%2”)").arg(picks).arg(event.entry);
                check.message = where + why;
                return check;
            };
            if (event.number != picks)
                return failAt(QStringLiteral("的序号不连续"));
            if (multiBox && !inStop)
                return failAt(QStringLiteral("不属于任何一次停止"));
            if (multiBox && stopPicks == record.draws)
                return failAt(QStringLiteral("超出了承诺的抽取个数 %1").arg(record.draws));
            QStringList &from = multiBox ? remaining : list;
            if (from.isEmpty())
                return failAt(QStringLiteral("时候选名单已空"));
            const int bound = int(from.size());
            const int index = int(stream.uniform(quint32(bound)));
            if (event.bound != bound || event.index != index || from.at(index) != event.entry) {
                return failAt(QStringLiteral(":按种子重演应从 %1 个候选中抽到第 %2 个“%3”")
                                  .arg(bound)
                                  .arg(index + 1)
                                  .arg(from.at(index)));
            }
            if (multiBox) {
                // Set aside for the rest of the stop; the list itself changes by "leave" lines.
                remaining.removeAt(index);
                ++stopPicks;
            } else if (event.out) {
                taken.append(list.takeAt(index));
            }
            break;
        }
        case DrawRecord::Event::Type::Void:
            if (event.number < 1 || event.number > picks) {
                check.message = QStringLiteral("不符:作废了尚未进行的第 %1 次抽取").arg(event.number);
                return check;
            }
            break;
        case DrawRecord::Event::Type::Return:
            if (!taken.removeOne(event.entry)) {
                check.message = QStringLiteral("不符:放回候选名单的“%1”并未被抽出").arg(event.entry);
                return check;
            }
            list.append(event.entry);
            break;
        case DrawRecord::Event::Type::Stop:
            if (event.number != stops + 1) {
                check.failedPick = picks + 1;
                check.message = QStringLiteral("不符:第 %1 次停止的序号不连续").arg(stops + 1);
                return check;
            }
            ++stops;
            stopPicks = 0;
            inStop = true;
            remaining = list;
            break;
        case DrawRecord::Event::Type::Leave:
            if (event.index < 0 || event.index >= list.size() || list.at(event.index) != event.entry) {
                check.message = QStringLiteral("不符:移出候选名单的“%1”不在记录所说的第 %2 个位置")
                                    .arg(event.entry)
                                    .arg(event.index + 1);
                return check;
            }
            taken.append(list.takeAt(event.index));
            break;
        }
    }
    if (multiBox && stopIsShort())
        return check;
    check.matches = true;
    check.message = multiBox
        ? QStringLiteral("相符:承诺值正确,%1 次停止共 %2 个抽取结果全部可由公开的种子重演").arg(stops).arg(picks)
        : QStringLiteral("相符:承诺值正确,%1 次抽取全部可由公开的种子重演").arg(picks);
    return check;
}

DrawCheck DrawCheck::runText(const QString &text)
{
    QString error;
    const std::optional<DrawRecord> record = DrawRecord::parse(text, &error);
    if (!record) {
        DrawCheck check;
        check.message = error;
        return check;
    }
    return run(*record);
}

DrawCheck DrawCheck::runFile(const QString &path)
{
    const TextCodec::ReadResult read = TextCodec::readFile(path);
    if (!read.ok) {
        DrawCheck check;
        check.message = QStringLiteral("无法读取记录文件:") + read.error;
        return check;
    }
    return runText(read.text);
}
