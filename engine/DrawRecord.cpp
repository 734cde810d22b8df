/*
 * Writes, parses and checks draw records. A record is a text with a header (commitment, seed,
 * salt, times, kind, settings, source), the candidates as one escaped entry per line, then pick,
 * void, return, stop and leave events and a closing end line. The commitment is a SHA-256 over a
 * commitment text of the seed, settings and candidates, and the replay key is a SHA-256 over
 * commitment, seed and salt that keys ChaCha20. A check reads the bytes once: RecordReader splits,
 * decodes and validates lines, and Replay hashes header and candidates as they arrive, compares
 * the hash with the commitment, then redraws every pick from the keystream while following entries
 * that leave and come back. runBytes chooses between GB18030 and UTF-8 readings, and
 * compareAnnounced weighs the result against a commitment the user typed.
 */
#include "DrawRecord.h"

#include "ChaCha20.h"
#include "FileUtil.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The first keyword of every record, followed by the format version.
const QString kHead = QStringLiteral("velmora-draw-record");
// Written for a seed or closing time not yet known; the reader takes it back as empty.
const QString kUnrevealed = QStringLiteral("-");

QString seedHex(const QByteArray &seed)
{
    // Lowercase hex, two characters per byte, the form isHex and the commitment text expect.
    return QString::fromLatin1(seed.toHex());
}

bool isHex(const QString &text, int length)
{
    // Only lowercase letters count as hex, so callers lower the case before asking.
    if (text.size() != length)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

QByteArray DrawRecord::commitmentText(const QByteArray &seed, const QString &kind, bool autoShield,
                                      const QString &source, const QStringList &candidates, int draws)
{
    // These lines and their spelling are what gets hashed; Replay's constructor rebuilds the same
    // head byte for byte from a parsed header, so any change here must be made there too.
    QString text = QStringLiteral("velmora-draw-commitment %1\n").arg(HashVersion);
    text += QStringLiteral("seed ") + seedHex(seed) + u'\n';
    text += QStringLiteral("kind ") + kind + u'\n';
    text += QStringLiteral("autoshield ") + (autoShield ? u'1' : u'0') + u'\n';
    // The draws line appears only for a positive count, which only multi-box draws have.
    if (draws > 0)
        text += QStringLiteral("draws %1\n").arg(draws);
    // Source and entries are escaped so that each stays on one line; the candidate count comes
    // before them.
    text += QStringLiteral("source ") + escape(source) + u'\n';
    text += QStringLiteral("candidates %1\n").arg(candidates.size());
    for (const QString &entry : candidates)
        text += escape(entry) + u'\n';
    // Hashed as UTF-8, the encoding the reader turns every line into.
    return text.toUtf8();
}

QString DrawRecord::commitmentOf(const QByteArray &seed, const QString &kind, bool autoShield, const QString &source,
                                 const QStringList &candidates, int draws)
{
    const QByteArray text = commitmentText(seed, kind, autoShield, source, candidates, draws);
    // Gives 64 lowercase hex characters, the form the header's commitment line must reduce to.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QByteArray DrawRecord::keyFor(const QString &commitment, const QByteArray &seed, const QString &salt)
{
    // The salt goes in escaped, and the 32-byte SHA-256 digest is exactly a ChaCha20 key.
    const QString text = QStringLiteral("velmora-draw-key %1\n").arg(HashVersion) + commitment + u'\n' + seedHex(seed)
        + u'\n' + escape(salt) + u'\n';
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QString DrawRecord::readable(const QString &hex, bool lines)
{
    QString out;
    // Groups of four characters separated by spaces; with lines, a line break comes before every
    // sixteenth character instead, so 64 characters make four lines of four groups.
    for (int i = 0; i < hex.size(); i += 4) {
        if (i > 0)
            out += (lines && i % 16 == 0) ? u'\n' : u' ';
        out += hex.mid(i, 4);
    }
    return out;
}

QString DrawRecord::normalizedCommitment(const QString &typed)
{
    QString hex;
    for (QChar c : typed) {
        if (!c.isSpace())
            hex += c.toLower();
    }
    return isHex(hex, 64) ? hex : QString();
}

bool DrawRecord::isKnownKind(const QString &kind)
{
    // Built once, on first use.
    static const QStringList known = {QStringLiteral("text"),     QStringLiteral("number"),
                                      QStringLiteral("question"), QStringLiteral("several-files"),
                                      QStringLiteral("prize"),    multiBoxKind()};
    return known.contains(kind);
}

QString DrawRecord::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Only backslash, LF and CR are escaped, with the backslash doubled, so a backslash followed
    // by n in a name is written as three characters and never read back as a line feed.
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
    // Each two-character escape is turned back; an unknown escape, or a backslash at the very end,
    // clears ok and drops both characters, while the rest of the text is still unescaped.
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
    // ok may be null when the caller does not need it.
    if (ok)
        *ok = good;
    return out;
}

int DrawRecord::pickCount() const
{
    // Only pick events are counted; void, return, stop and leave add nothing.
    int count = 0;
    for (const Event &event : events)
        count += event.type == Event::Type::Pick;
    return count;
}

QString DrawRecord::toText() const
{
    // Written in the order RecordReader::header reads; the commitment is split into readable
    // groups, and the reader strips the spaces again.
    QString text = kHead + QStringLiteral(" %1\n").arg(Version);
    text += QStringLiteral("commitment ") + readable(commitment) + u'\n';
    // An empty seed is written as a dash, and so is an empty closing time below.
    text += QStringLiteral("seed ") + (seed.isEmpty() ? kUnrevealed : seedHex(seed)) + u'\n';
    text += QStringLiteral("salt ") + escape(salt) + u'\n';
    text += QStringLiteral("opened ") + opened + u'\n';
    text += QStringLiteral("closed ") + (closed.isEmpty() ? kUnrevealed : closed) + u'\n';
    text += QStringLiteral("kind ") + kind + u'\n';
    text += QStringLiteral("autoshield ") + (autoShield ? u'1' : u'0') + u'\n';
    // As in the commitment text, a draws line only for a positive count; the reader accepts one
    // only for the multi-box kind.
    if (draws > 0)
        text += QStringLiteral("draws %1\n").arg(draws);
    text += QStringLiteral("source ") + escape(source) + u'\n';
    text += QStringLiteral("candidates %1\n").arg(candidates.size());
    for (const QString &entry : candidates)
        text += escape(entry) + u'\n';
    // Events keep their order; the replay depends on it, because every pick consumes keystream.
    for (const Event &event : events) {
        switch (event.type) {
        case Event::Type::Pick:
            // Number, bound, index, out or kept, then the entry last, since an entry may hold
            // spaces.
            text += QStringLiteral("pick %1 %2 %3 %4 ")
                        .arg(event.number)
                        .arg(event.bound)
                        .arg(event.index)
                        .arg(event.out ? QStringLiteral("out") : QStringLiteral("kept"))
                + escape(event.entry) + u'\n';
            break;
        case Event::Type::Void:
            // The space after the number is always written; the reader also takes a void line
            // without a reason.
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
    // Nothing may follow this line; the reader refuses any bytes after it.
    text += QStringLiteral("end\n");
    return text;
}

namespace {

// Which decoding a line with non-ASCII bytes gets; ASCII lines read the same either way.
enum class Reading
{
    Utf8,
    Gb18030
};

bool isAsciiBytes(QByteArrayView bytes)
{
    // Any byte of 0x80 or above marks a line that needs decoding.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// One line of a record as UTF-8. Lines are cut at LF only: a CR belongs before the LF, and every
// other line break a name might hold (U+2028, U+0085, form feed...) is an ordinary character.
class RecordReader
{
public:
    struct Header
    {
        int version = 0;
        QString commitment;
        QByteArray seed;
        QByteArray salt; // escaped, as in the file
        QString opened;
        QString closed;
        QString kind;
        bool autoShield = true;
        int draws = 0;
        QByteArray source; // escaped
        qsizetype candidates = 0;
    };

    enum class Step
    {
        Event,
        End,
        Failed
    };

    RecordReader(QByteArrayView bytes, Reading reading)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
        , m_reading(reading)
    {
        // A UTF-8 byte order mark at the very start is skipped, whichever reading is chosen.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            m_at += 3;
    }

    const QString &error() const { return m_error; }
    bool decodingFailed() const { return m_decodingFailed; }
    bool sawNonAscii() const { return m_nonAscii; }

    bool header(Header *header);
    // The next candidate as escaped UTF-8.
    bool candidate(QByteArray *escaped);
    // The next event; `escapedEntry` is the entry of a pick, return or leave as in the file.
    Step event(DrawRecord::Event *event, QByteArray *escapedEntry);

private:
    bool nextLine();
    bool fail(const QString &why)
    {
        m_error = QStringLiteral("记录文件第 %1 行格式不对:").arg(m_lineNumber) + why;
        return false;
    }
    bool key(const char *name, QByteArrayView *value);
    bool number(QByteArrayView text, int *value) const;
    bool text(QByteArrayView escaped, QString *value);
    // Lines still unread: each LF ends one, and trailing bytes without an LF make one more.
    // Example: "a\nb" left gives 2.
    qsizetype linesLeft() const { return std::count(m_at, m_end, '\n') + (m_at < m_end && m_end[-1] != '\n'); }

    const char *m_at;
    const char *m_end;
    Reading m_reading;
    QByteArray m_line; // UTF-8
    // Counted from one for error messages, and bumped again when reading past the end, so the
    // message names the missing line.
    qsizetype m_lineNumber = 0;
    // Set by header; number reads it to choose the forms it accepts.
    int m_version = 0;
    QString m_error;
    bool m_decodingFailed = false;
    bool m_nonAscii = false;
    // Whether stop and leave lines are accepted.
    bool m_multiBox = false;
    QStringDecoder m_gb{"GB18030", QStringConverter::Flag::ConvertInitialBom};
};

bool RecordReader::nextLine()
{
    // Past the end there is no line, but the count still moves on.
    if (m_at >= m_end) {
        ++m_lineNumber;
        return false;
    }
    const char *lf = std::find(m_at, m_end, '\n');
    QByteArrayView raw(m_at, lf - m_at);
    // The cursor moves past the LF, or to the end for a last line without one.
    m_at = lf < m_end ? lf + 1 : m_end;
    ++m_lineNumber;
    // One CR before the LF is allowed, so CRLF files read the same; a CR anywhere else is refused.
    if (raw.endsWith('\r'))
        raw.chop(1);
    if (raw.contains('\r')) {
        fail(QStringLiteral("行内有多余的回车符"));
        return false;
    }
    // ASCII lines are kept as they are in either reading.
    if (isAsciiBytes(raw)) {
        m_line = raw.toByteArray();
        return true;
    }
    // Remembered so that runBytes tries the other reading only when some line had non-ASCII bytes.
    m_nonAscii = true;
    if (m_reading == Reading::Utf8) {
        // Valid UTF-8 is kept as bytes; invalid bytes set decodingFailed, which tells runBytes
        // this reading cannot stand.
        if (!QUtf8StringView(raw).isValidUtf8()) {
            m_decodingFailed = true;
            fail(QStringLiteral("不是有效的 UTF-8 文字"));
            return false;
        }
        m_line = raw.toByteArray();
        return true;
    }
    // The decoder is reset for each line, so a broken line leaves no state for the next; the
    // decoded text is stored as UTF-8 like every other line.
    m_gb.resetState();
    const QString decoded = m_gb.decode(raw);
    if (m_gb.hasError()) {
        m_decodingFailed = true;
        fail(QStringLiteral("不是有效的 GB18030 文字"));
        return false;
    }
    m_line = decoded.toUtf8();
    return true;
}

bool RecordReader::key(const char *name, QByteArrayView *value)
{
    // When no line can be read, any error nextLine set stays in place.
    if (!nextLine())
        return false;
    const QByteArrayView line(m_line);
    const qsizetype size = qsizetype(std::strlen(name));
    // The bare name gives an empty value; otherwise exactly one space must follow the name, so
    // "seeds x" does not pass as "seed". A mismatch returns false without a message, and the
    // caller supplies one.
    if (line == QByteArrayView(name, size)) {
        *value = QByteArrayView();
        return true;
    }
    if (!line.startsWith(QByteArrayView(name, size)) || line.size() <= size || line.at(size) != ' ')
        return false;
    *value = line.sliced(size + 1);
    return true;
}

// Version 2 writes numbers in one form: digits without a sign or a leading zero. Version 1 also
// read "+3" and "03"; a minus sign was never written and reads as no number in either.
bool RecordReader::number(QByteArrayView text, int *value) const
{
    // Example: in version 1 both "+3" and "03" give 3; in version 2 both are refused, while a lone
    // "0" is accepted.
    if (m_version < 2 && text.startsWith('+'))
        text = text.sliced(1);
    // At most ten digits keeps the parse inside qint64; values above the int maximum, such as
    // 4294967296, are then refused.
    if (text.isEmpty() || text.size() > 10
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (m_version >= 2 && text.size() > 1 && text.front() == '0')
        return false;
    const qint64 parsed = text.toLongLong();
    if (parsed > std::numeric_limits<int>::max())
        return false;
    *value = int(parsed);
    return true;
}

bool RecordReader::text(QByteArrayView escaped, QString *value)
{
    bool ok = false;
    *value = DrawRecord::unescape(QString::fromUtf8(escaped), &ok);
    // The unescaped text only goes back to the caller; a bad escape becomes this line's format
    // error.
    if (!ok)
        fail(QStringLiteral("转义字符不对"));
    return ok;
}

bool RecordReader::header(Header *header)
{
    QByteArrayView value;
    // Keeps an error nextLine already set, such as a decoding failure, instead of replacing it
    // with the missing-line message.
    auto missing = [&](const QString &why) { return m_error.isEmpty() ? fail(why) : false; };
    if (!key("velmora-draw-record", &value))
        return missing(QStringLiteral("不是抽取记录"));
    // Only versions 1 and 2; the single digit becomes the version number.
    if (value != "1" && value != "2")
        return fail(QStringLiteral("记录版本不受支持"));
    m_version = header->version = value.front() - '0';
    if (!key("commitment", &value))
        return missing(QStringLiteral("缺少承诺值"));
    // The spaces of the readable groups are removed and letters lowered before the 64-hex check.
    header->commitment = QString::fromLatin1(value).remove(u' ').toLower();
    if (!isHex(header->commitment, 64))
        return fail(QStringLiteral("承诺值应为 64 位十六进制数"));
    if (!key("seed", &value))
        return missing(QStringLiteral("缺少种子"));
    // A dash leaves the seed empty: the record still parses, but Replay refuses to check it.
    if (value != "-") {
        const QString seed = QString::fromLatin1(value).toLower();
        // The seed must be SeedSize bytes written as hex.
        if (!isHex(seed, 2 * DrawRecord::SeedSize))
            return fail(QStringLiteral("种子应为 64 位十六进制数"));
        header->seed = QByteArray::fromHex(seed.toLatin1());
    }
    QString unused;
    if (!key("salt", &value))
        return missing(QStringLiteral("缺少盐值行"));
    // Salt and source are kept escaped as in the file, since the commitment text hashes the source
    // in escaped form; text only checks their escapes.
    header->salt = value.toByteArray();
    if (!text(value, &unused))
        return false;
    if (!key("opened", &value))
        return missing(QStringLiteral("缺少时间行"));
    header->opened = QString::fromUtf8(value);
    if (!key("closed", &value))
        return missing(QStringLiteral("缺少时间行"));
    header->closed = value == "-" ? QString() : QString::fromUtf8(value);
    if (!key("kind", &value))
        return missing(QStringLiteral("缺少抽取方式"));
    header->kind = QString::fromUtf8(value);
    // Refused as unknown: guessing how an unknown kind replays would only end in a misleading
    // "the commitment differs".
    if (!DrawRecord::isKnownKind(header->kind))
        return fail(QStringLiteral("未知的抽取方式“%1”").arg(header->kind));
    // Anything other than exactly 0 or 1 is refused.
    if (!key("autoshield", &value) || (value != "0" && value != "1"))
        return missing(QStringLiteral("自动屏蔽应为 0 或 1"));
    header->autoShield = value == "1";
    m_multiBox = header->kind == DrawRecord::multiBoxKind();
    // Only the multi-box kind has a draws line, and its count must be positive.
    if (m_multiBox) {
        if (!key("draws", &value))
            return missing(QStringLiteral("缺少抽取个数"));
        if (!number(value, &header->draws) || header->draws <= 0)
            return fail(QStringLiteral("抽取个数应为正整数"));
    }
    if (!key("source", &value))
        return missing(QStringLiteral("缺少名单来源"));
    header->source = value.toByteArray();
    if (!text(value, &unused))
        return false;
    if (!key("candidates", &value))
        return missing(QStringLiteral("缺少候选数"));
    // Example: with three lines left, at most two candidates fit, because end needs the last one.
    int count = 0;
    // Each candidate takes a line and "end" one more: a count the rest of the file cannot hold is
    // refused before anything is set aside for it.
    if (!number(value, &count) || count > linesLeft() - 1)
        return fail(QStringLiteral("候选数不对"));
    header->candidates = count;
    return true;
}

bool RecordReader::candidate(QByteArray *escaped)
{
    // Running out of lines means the list is shorter than its stated count.
    if (!nextLine())
        return m_error.isEmpty() ? fail(QStringLiteral("候选名单不完整")) : false;
    QString unused;
    // The escapes are checked, but the bytes are passed on still escaped, for hashing and
    // comparing.
    if (!text(m_line, &unused))
        return false;
    *escaped = m_line;
    return true;
}

RecordReader::Step RecordReader::event(DrawRecord::Event *event, QByteArray *escapedEntry)
{
    using Type = DrawRecord::Event::Type;
    auto failed = [&](const QString &why) {
        fail(why);
        return Step::Failed;
    };
    // Bytes that run out before an end line are a format error.
    if (!nextLine())
        return m_error.isEmpty() ? failed(QStringLiteral("记录不完整(缺少 end 行)")) : Step::Failed;
    const QByteArrayView line(m_line);
    *event = DrawRecord::Event();
    escapedEntry->clear();
    if (line == "end") {
        // Nothing may follow: an appended line would otherwise be a pick that no check looked at.
        if (m_at < m_end) {
            // Points the message at the line after end.
            ++m_lineNumber;
            return failed(QStringLiteral("end 行之后不能再有内容"));
        }
        return Step::End;
    }
    const qsizetype blank = line.indexOf(' ');
    // The first word chooses the event type; rest is everything after the first space.
    const QByteArrayView word = blank < 0 ? line : line.first(blank);
    const QByteArrayView rest = blank < 0 ? QByteArrayView() : line.sliced(blank + 1);
    const bool multiBox = m_multiBox;
    // Four fields, each followed by a space, then the entry, which may be empty or hold spaces.
    // Example: "pick 3 10 4 out Ann Lee" gives number 3, bound 10, index 4, out, and entry "Ann
    // Lee".
    if (word == "pick" && blank >= 0) {
        QList<QByteArrayView> parts;
        qsizetype from = 0;
        for (int i = 0; i < 4; ++i) {
            const qsizetype to = rest.indexOf(' ', from);
            if (to < 0)
                return failed(QStringLiteral("抽取行字段不足"));
            parts.append(rest.sliced(from, to - from));
            from = to + 1;
        }
        if (!number(parts.at(0), &event->number) || !number(parts.at(1), &event->bound)
            || !number(parts.at(2), &event->index) || (parts.at(3) != "out" && parts.at(3) != "kept"))
            return failed(QStringLiteral("抽取行字段不对"));
        event->out = parts.at(3) == "out";
        *escapedEntry = rest.sliced(from).toByteArray();
    } else if (word == "void" && blank >= 0) {
        // A void line holds a pick number and, after one space, an optional reason.
        event->type = Type::Void;
        const qsizetype space = rest.indexOf(' ');
        if (!number(space < 0 ? rest : rest.first(space), &event->number))
            return failed(QStringLiteral("作废行字段不对"));
        if (space >= 0 && !text(rest.sliced(space + 1), &event->reason))
            return Step::Failed;
        return Step::Event;
    } else if (word == "return") {
        // A return line may stand bare, giving an empty entry.
        event->type = Type::Return;
        *escapedEntry = rest.toByteArray();
    } else if (multiBox && word == "stop" && blank >= 0) {
        // Stop and leave are recognised only in a multi-box record; elsewhere they fall through to
        // the unrecognised-line error.
        event->type = Type::Stop;
        if (!number(rest, &event->number))
            return failed(QStringLiteral("停止行字段不对"));
        return Step::Event;
    } else if (multiBox && word == "leave" && blank >= 0) {
        event->type = Type::Leave;
        const qsizetype space = rest.indexOf(' ');
        // The leave index comes before the entry; an index with no space and entry after it is
        // refused.
        if (space < 0 || !number(rest.first(space), &event->index))
            return failed(QStringLiteral("移出行字段不对"));
        *escapedEntry = rest.sliced(space + 1).toByteArray();
    } else {
        return failed(QStringLiteral("无法识别的行"));
    }
    // Pick, return and leave lines end here, with the entry's escapes checked and decoded into the
    // event.
    return text(*escapedEntry, &event->entry) ? Step::Event : Step::Failed;
}

} // namespace

namespace {

// The candidates, and the entries that come back later, as escaped UTF-8 one after another: a
// few bytes of bookkeeping each instead of a string object each.
class EntryStore
{
public:
    void reserve(qsizetype count, qsizetype bytes)
    {
        // One start per entry plus the leading zero; the byte reserve is an upper bound given by
        // the caller.
        m_starts.reserve(size_t(count) + 1);
        m_bytes.reserve(bytes);
    }
    quint32 add(QByteArrayView escaped)
    {
        // The first add seeds the offset table with 0, so entry i spans starts[i] to starts[i +
        // 1].
        if (m_starts.empty())
            m_starts.push_back(0);
        m_bytes.append(escaped);
        m_starts.push_back(quint32(m_bytes.size()));
        // Example: adding "ab" and then "c" leaves starts [0, 2, 3] and returns ids 0 and 1; at(1)
        // is then "c".
        return quint32(m_starts.size() - 2);
    }
    QByteArrayView at(quint32 id) const
    {
        return QByteArrayView(m_bytes.constData() + m_starts[id], m_starts[id + 1] - m_starts[id]);
    }
    QString text(quint32 id) const { return DrawRecord::unescape(QString::fromUtf8(at(id))); }

private:
    QByteArray m_bytes;
    std::vector<quint32> m_starts;
};

// The list as the replay sees it: all the candidates in order until the first entry leaves or
// comes back, so a record refused before that never pays for a copy.
class EntryList
{
public:
    // Starts as the identity: position i holds candidate i, stored as a count only.
    explicit EntryList(qsizetype size = 0)
        : m_size(size)
    { }
    qsizetype size() const { return m_identity ? m_size : qsizetype(m_ids.size()); }
    quint32 at(qsizetype i) const { return m_identity ? quint32(i) : m_ids[size_t(i)]; }
    void removeAt(qsizetype i)
    {
        // The first removal or append writes the identity out into a real vector of ids.
        materialise();
        m_ids.erase(m_ids.begin() + i);
    }
    void append(quint32 id)
    {
        materialise();
        m_ids.push_back(id);
    }

private:
    void materialise()
    {
        if (!m_identity)
            return;
        m_ids.resize(size_t(m_size));
        for (qsizetype i = 0; i < m_size; ++i)
            m_ids[size_t(i)] = quint32(i);
        m_identity = false;
    }

    qsizetype m_size = 0;
    bool m_identity = true;
    std::vector<quint32> m_ids;
};

class Replay
{
public:
    // Hashes the head of the commitment text rebuilt from the parsed header: the seed hex comes
    // from the decoded bytes and the source stays escaped, so the bytes equal commitmentText's for
    // the same values.
    explicit Replay(const RecordReader::Header &header)
        : m_header(header)
        , m_hash(QCryptographicHash::Sha256)
    {
        QByteArray head = QStringLiteral("velmora-draw-commitment %1\nseed ").arg(DrawRecord::HashVersion).toUtf8();
        head += header.seed.toHex() + "\nkind " + header.kind.toUtf8() + "\nautoshield "
            + (header.autoShield ? "1" : "0") + '\n';
        // Draws is positive only for multi-box, the same condition commitmentText uses.
        if (header.draws > 0)
            head += "draws " + QByteArray::number(header.draws) + '\n';
        head += "source " + header.source + "\ncandidates " + QByteArray::number(header.candidates) + '\n';
        m_hash.addData(head);
        // The record's commitment is kept for the report, whatever the outcome.
        m_check.commitment = header.commitment;
    }

    // The size of the file bounds the bytes of all candidates.
    void reserve(qsizetype bytes) { m_store.reserve(m_header.candidates, bytes); }
    void addCandidate(const QByteArray &escaped)
    {
        // Each candidate is stored and hashed with its LF in file order, so the commitment is
        // checked without a second pass.
        m_store.add(escaped);
        m_hash.addData(escaped);
        m_hash.addData("\n");
    }

    // After the last candidate: the seed and the commitment, then the keystream.
    void startEvents()
    {
        // The list is set before any early return, so it holds every candidate even when the check
        // has already failed.
        m_list = EntryList(m_header.candidates);
        // Without a revealed seed there is no keystream; failing here also keeps pick from using
        // an empty stream, since event returns at once after a failure.
        if (m_header.seed.size() != DrawRecord::SeedSize) {
            fail(QStringLiteral("记录中还没有公开种子,无法验证"));
            return;
        }
        // Compared as lowercase hex, the form the header already reduced the commitment to.
        if (QString::fromLatin1(m_hash.result().toHex()) != m_header.commitment) {
            // Flagged apart from the message, so runBytes can try another decoding.
            m_commitmentDiffers = true;
            fail(QStringLiteral("不符:种子、候选名单或抽取设置与抽取前公布的承诺值不一致"));
            return;
        }
        // The keystream is keyed from commitment, seed and unescaped salt through
        // DrawRecord::keyFor, the same derivation used when recording.
        m_stream.emplace(DrawRecord::keyFor(m_header.commitment, m_header.seed,
                                            DrawRecord::unescape(QString::fromUtf8(m_header.salt))));
    }

    void event(const DrawRecord::Event &event, const QByteArray &escapedEntry);
    DrawCheck finish();
    bool commitmentDiffers() const { return m_commitmentDiffers; }

private:
    using Type = DrawRecord::Event::Type;
    void fail(const QString &message, int pick = 0)
    {
        m_failed = true;
        // pick is the 1-based pick blamed, or 0 when no single pick is.
        m_check.failedPick = pick;
        m_check.message = message;
    }
    bool stopIsShort();
    void pick(const DrawRecord::Event &event, const QByteArray &escapedEntry);

    const RecordReader::Header &m_header;
    QCryptographicHash m_hash;
    std::optional<ChaCha20> m_stream;
    EntryStore m_store;
    EntryList m_list;
    EntryList m_remaining; // a multi-box stop: the entries it has not picked yet
    QList<quint32> m_taken; // entries that left and may come back
    DrawCheck m_check;
    bool m_failed = false;
    bool m_commitmentDiffers = false;
    int m_picks = 0;
    // Stops opened so far, picks made in the current stop, and whether a stop is open to take
    // picks.
    int m_stops = 0;
    int m_stopPicks = 0;
    bool m_inStop = false;
};

bool Replay::stopIsShort()
{
    // Only an open stop with fewer picks than draws is short; the failure is blamed on the pick
    // that should have come next.
    if (!m_inStop || m_stopPicks == m_header.draws)
        return false;
    fail(QStringLiteral("不符:第 %1 次停止只有 %2 个抽取结果,应有 %3 个")
             .arg(m_stops)
             .arg(m_stopPicks)
             .arg(m_header.draws),
         m_picks + 1);
    return true;
}

void Replay::pick(const DrawRecord::Event &event, const QByteArray &escapedEntry)
{
    const bool multiBox = m_header.draws > 0;
    // Counted before the checks, so a failure message names this pick.
    ++m_picks;
    auto failAt = [&](const QString &why) {
        const QString where = multiBox
            ? QStringLiteral("不符:第 %1 次停止的第 %2 个抽取结果(总第 %3 次抽取,记录为“%4”)")
                  .arg(m_stops)
                  .arg(m_stopPicks + 1)
                  .arg(m_picks)
                  .arg(event.entry)
            : QStringLiteral("不符:第 %1 次抽取(记录为“%2”)").arg(m_picks).arg(event.entry);
        fail(where + why, m_picks);
    };
    // Checks run in order: the sequence number, being inside a stop, the draws limit, a non-empty
    // list, then the keystream match.
    if (event.number != m_picks)
        return failAt(QStringLiteral("的序号不连续"));
    if (multiBox && !m_inStop)
        return failAt(QStringLiteral("不属于任何一次停止"));
    if (multiBox && m_stopPicks == m_header.draws)
        return failAt(QStringLiteral("超出了承诺的抽取个数 %1").arg(m_header.draws));
    // Multi-box picks come from the stop's copy of the list, so one stop never picks the same
    // position twice.
    EntryList &from = multiBox ? m_remaining : m_list;
    if (from.size() == 0)
        return failAt(QStringLiteral("时候选名单已空"));
    const qsizetype bound = from.size();
    // Each pick consumes keystream in order, so once one pick differs every later one would differ
    // as well, and the check stops at the first. Example: with bound 5 and uniform returning 3,
    // the record must say bound 5, index 3 and the fourth entry of the list in its current order.
    const qsizetype index = qsizetype(m_stream->uniform(quint32(bound)));
    // The entry is compared as escaped bytes, with no decoding.
    if (event.bound != bound || event.index != index || m_store.at(from.at(index)) != escapedEntry) {
        return failAt(QStringLiteral(":按种子重演应从 %1 个候选中抽到第 %2 个“%3”")
                          .arg(bound)
                          .arg(index + 1)
                          .arg(m_store.text(from.at(index))));
    }
    if (multiBox) {
        // Set aside for the rest of the stop; the list itself changes by "leave" lines.
        m_remaining.removeAt(index);
        ++m_stopPicks;
    } else if (event.out) {
        m_taken.append(m_list.at(index));
        m_list.removeAt(index);
    }
}

void Replay::event(const DrawRecord::Event &event, const QByteArray &escapedEntry)
{
    // After the first failure events are still read for format errors, but no longer replayed.
    if (m_failed)
        return;
    const bool multiBox = m_header.draws > 0;
    // Any non-pick event closes an open multi-box stop, which must have had all its draws by then.
    if (multiBox && event.type != Type::Pick) {
        if (stopIsShort())
            return;
        m_inStop = false;
    }
    switch (event.type) {
    case Type::Pick:
        pick(event, escapedEntry);
        break;
    case Type::Void:
        // A void must name a pick already made; it changes no list and does not rewind the
        // keystream.
        if (event.number < 1 || event.number > m_picks)
            fail(QStringLiteral("不符:作废了尚未进行的第 %1 次抽取").arg(event.number));
        break;
    case Type::Return: {
        // The first taken entry with the same escaped text comes back to the end of the list;
        // entries of equal text are interchangeable.
        const auto taken =
            std::find_if(m_taken.begin(), m_taken.end(), [&](quint32 id) { return m_store.at(id) == escapedEntry; });
        if (taken == m_taken.end()) {
            fail(QStringLiteral("不符:放回候选名单的“%1”并未被抽出").arg(event.entry));
            break;
        }
        m_list.append(*taken);
        m_taken.erase(taken);
        break;
    }
    case Type::Stop:
        // Stops are numbered from 1 without gaps; each copies the current list as the pool its
        // picks draw from.
        if (event.number != m_stops + 1) {
            fail(QStringLiteral("不符:第 %1 次停止的序号不连续").arg(m_stops + 1), m_picks + 1);
            break;
        }
        ++m_stops;
        m_stopPicks = 0;
        m_inStop = true;
        m_remaining = m_list;
        break;
    case Type::Leave:
        // The entry must sit at the stated 0-based position of the current list; it moves to the
        // taken list, so a later return can restore it.
        if (event.index >= m_list.size() || m_store.at(m_list.at(event.index)) != escapedEntry) {
            fail(QStringLiteral("不符:移出候选名单的“%1”不在记录所说的第 %2 个位置")
                     .arg(event.entry)
                     .arg(event.index + 1));
            break;
        }
        m_taken.append(m_list.at(event.index));
        m_list.removeAt(event.index);
        break;
    }
}

DrawCheck Replay::finish()
{
    // A record that ends inside a short stop fails here.
    if (!m_failed && m_header.draws > 0)
        stopIsShort();
    if (m_failed)
        return m_check;
    m_check.matches = true;
    m_check.message = m_header.draws > 0
        ? QStringLiteral("相符:承诺值正确,%1 次停止共 %2 个抽取结果全部可由公开的种子重演").arg(m_stops).arg(m_picks)
        : QStringLiteral("相符:承诺值正确,%1 次抽取全部可由公开的种子重演").arg(m_picks);
    return m_check;
}

// What one reading gave, together with the facts runBytes needs to decide whether to try the other
// encoding.
struct Outcome
{
    DrawCheck check;
    bool decodingFailed = false;
    bool commitmentDiffers = false;
    bool nonAscii = false;
};

// One reading of the bytes, checked as it goes. A format error anywhere wins over a replay that
// went wrong before it, as when the whole record was parsed first.
Outcome checkReading(QByteArrayView bytes, Reading reading)
{
    Outcome outcome;
    RecordReader reader(bytes, reading);
    // A format error replaces whatever the replay had found; the commitment is passed on once the
    // header was read, so the report can show it.
    auto formatError = [&](const QString &commitment) {
        outcome.check = DrawCheck();
        outcome.check.message = reader.error();
        outcome.check.commitment = commitment;
        outcome.decodingFailed = reader.decodingFailed();
        outcome.nonAscii = reader.sawNonAscii();
        return outcome;
    };
    RecordReader::Header header;
    if (!reader.header(&header))
        return formatError(QString());
    Replay replay(header);
    // The size of the whole input bounds the candidate bytes.
    replay.reserve(bytes.size());
    QByteArray escaped;
    for (qsizetype i = 0; i < header.candidates; ++i) {
        if (!reader.candidate(&escaped))
            return formatError(header.commitment);
        replay.addCandidate(escaped);
    }
    // The commitment can be compared only once every candidate has been hashed.
    replay.startEvents();
    // Recorded now, so that an outcome ended by a later format error still tells whether this
    // reading's commitment differed.
    outcome.commitmentDiffers = replay.commitmentDiffers();
    DrawRecord::Event event;
    for (;;) {
        const RecordReader::Step step = reader.event(&event, &escaped);
        if (step == RecordReader::Step::Failed)
            return formatError(header.commitment);
        if (step == RecordReader::Step::End)
            break;
        // Events go to the replay even after it failed, so the rest of the file is still checked
        // for format.
        replay.event(event, escaped);
    }
    outcome.check = replay.finish();
    // decodingFailed stays false here, since a decoding error always ends as a format error above.
    outcome.nonAscii = reader.sawNonAscii();
    return outcome;
}

DrawCheck compareAnnounced(DrawCheck check, const QString &announced)
{
    // With no announced commitment the check stands as it is.
    if (announced.trimmed().isEmpty())
        return check;
    const QString hex = DrawRecord::normalizedCommitment(announced);
    // A malformed announced value fails the check whatever the record said.
    if (hex.isEmpty()) {
        check.matches = false;
        check.failedPick = 0;
        check.message = QStringLiteral("公布的承诺值应为 64 位十六进制数(可以带空格)");
    } else if (!check.commitment.isEmpty() && hex != check.commitment) {
        // A different commitment overrides even a successful replay: the record belongs to another
        // draw.
        check.matches = false;
        check.failedPick = 0;
        check.message = QStringLiteral("不符:记录中的承诺值与公布的承诺值 %1 不同,这份记录不是公布承诺值的那次抽取")
                            .arg(DrawRecord::readable(hex));
    } else if (!check.commitment.isEmpty()) {
        // Only an equal commitment on a record whose header was read marks the comparison as done.
        check.announcedCompared = true;
    }
    return check;
}

} // namespace

// Reads a record from text as UTF-8 into fields without replaying it; it uses the same reader as
// the check, so the same lines are refused.
std::optional<DrawRecord> DrawRecord::parse(const QString &text, QString *error)
{
    const QByteArray bytes = text.toUtf8();
    RecordReader reader(bytes, Reading::Utf8);
    auto fail = [&]() -> std::optional<DrawRecord> {
        if (error)
            *error = reader.error();
        return std::nullopt;
    };
    RecordReader::Header header;
    if (!reader.header(&header))
        return fail();
    DrawRecord record;
    // An unrevealed seed or closing time comes back empty.
    record.seed = header.seed;
    record.commitment = header.commitment;
    // Salt, source and entries are unescaped into plain text here.
    record.salt = unescape(QString::fromUtf8(header.salt));
    record.opened = header.opened;
    record.closed = header.closed;
    record.kind = header.kind;
    record.autoShield = header.autoShield;
    record.draws = header.draws;
    record.source = unescape(QString::fromUtf8(header.source));
    QByteArray escaped;
    for (qsizetype i = 0; i < header.candidates; ++i) {
        if (!reader.candidate(&escaped))
            return fail();
        record.candidates.append(unescape(QString::fromUtf8(escaped)));
    }
    Event event;
    for (;;) {
        const RecordReader::Step step = reader.event(&event, &escaped);
        if (step == RecordReader::Step::Failed)
            return fail();
        if (step == RecordReader::Step::End)
            return record;
        record.events.append(event);
    }
}

QString DrawCheck::report() const
{
    // Without a commitment (an unreadable header or a failed file read) only the message is shown.
    if (commitment.isEmpty())
        return message;
    QString text = message + QStringLiteral("\n记录中的承诺值:") + DrawRecord::readable(commitment);
    // A match that was not compared with an announced value adds a reminder to compare it by hand.
    if (announcedCompared)
        text += QStringLiteral("\n与公布的承诺值相同。");
    else if (matches)
        text += QStringLiteral("\n请核对:它必须与第一次抽取之前公布的承诺值完全相同,否则这份记录不能证明那次抽取。");
    return text;
}

DrawCheck DrawCheck::run(const DrawRecord &record, const QString &announced)
{
    // The record is written out and checked as text, the same path a saved file takes.
    return runText(record.toText(), announced);
}

DrawCheck DrawCheck::runText(const QString &text, const QString &announced)
{
    const QByteArray bytes = text.toUtf8();
    // The text is already decoded, so only the UTF-8 reading applies.
    return compareAnnounced(checkReading(bytes, Reading::Utf8).check, announced);
}

// The program writes GB18030; a record saved again as UTF-8 still checks. With a BOM it is UTF-8.
// Without one the GB18030 reading stands unless it cannot be decoded or its commitment differs;
// then a valid UTF-8 reading replaces it. Both readings are the same for plain ASCII.
DrawCheck DrawCheck::runBytes(const QByteArray &bytes, const QString &announced)
{
    // A BOM settles the encoding: the UTF-8 reading alone.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return compareAnnounced(checkReading(bytes, Reading::Utf8).check, announced);
    const Outcome gb = checkReading(bytes, Reading::Gb18030);
    // Example: a record saved again as UTF-8 with Chinese names fails GB18030 decoding or hashes
    // differently, so the UTF-8 reading is tried and used if it decodes; a file of pure ASCII
    // never gets a second reading.
    if ((gb.decodingFailed || gb.commitmentDiffers) && gb.nonAscii) {
        const Outcome utf8 = checkReading(bytes, Reading::Utf8);
        if (!utf8.decodingFailed)
            return compareAnnounced(utf8.check, announced);
    }
    // Otherwise the GB18030 outcome, failure included, is reported.
    return compareAnnounced(gb.check, announced);
}

DrawCheck DrawCheck::runFile(const QString &path, const QString &announced)
{
    const FileUtil::ReadResult read = FileUtil::readFile(path, FileUtil::kTextLimit);
    // A failed read gives a check holding only the error message, with no commitment.
    if (!read.ok) {
        DrawCheck check;
        check.message = QStringLiteral("无法读取记录文件:") + read.error;
        return check;
    }
    return runBytes(read.bytes, announced);
}
