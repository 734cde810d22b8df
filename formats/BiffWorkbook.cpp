#include "BiffWorkbook.h"

#include "CompoundFile.h"
#include "NameFile.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
enum RecordType : quint16
{
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    DateMode = 0x0022,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kBiff5 = 0x0500;
constexpr quint8 kWorksheet = 0; // BOUNDSHEET sheet type
// The last serial day Excel shows as a date (9999-12-31).
constexpr double kLastSerialDay = 2958465;

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

double f64(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct Record
{
    quint16 type = 0;
    QByteArrayView body;
};

// Walks the records of a stream from an offset. Any record that claims more bytes than the
// stream has left ends the walk as damage.
class RecordReader
{
public:
    enum class Status
    {
        Ok,
        End,
        Damaged
    };

    RecordReader(const QByteArray &stream, qsizetype offset)
        : m_stream(stream)
        , m_pos(offset)
    { }

    Status next(Record *record)
    {
        const qsizetype left = m_stream.size() - m_pos;
        if (left <= 0)
            return Status::End;
        if (left < 4)
            return Status::Damaged;
        const char *p = m_stream.constData() + m_pos;
        const quint16 length = u16(p + 2);
        if (length > left - 4)
            return Status::Damaged;
        record->type = u16(p);
        record->body = QByteArrayView(p + 4, length);
        m_pos += 4 + length;
        return Status::Ok;
    }

    qsizetype position() const { return m_pos; }

private:
    const QByteArray &m_stream;
    qsizetype m_pos;
};

// A Unicode string of BIFF8 (XLUnicodeString and its short form) inside one record; unlike the
// shared strings these are never split across records.
std::optional<QString> unicodeString(QByteArrayView body, qsizetype at, bool shortLength)
{
    const qsizetype lengthSize = shortLength ? 1 : 2;
    if (at + lengthSize + 1 > body.size())
        return std::nullopt;
    const char *p = body.data() + at;
    const qsizetype chars = shortLength ? quint8(p[0]) : u16(p);
    const quint8 flags = quint8(p[lengthSize]);
    qsizetype start = at + lengthSize + 1;
    if (flags & 0x08)
        start += 2; // rich-text run count
    if (flags & 0x04)
        start += 4; // phonetic data size
    const bool wide = flags & 0x01;
    const qsizetype bytes = wide ? chars * 2 : chars;
    if (start > body.size() || bytes > body.size() - start)
        return std::nullopt;
    const char *text = body.data() + start;
    if (!wide)
        return QString::fromLatin1(text, chars);
    QString result(chars, Qt::Uninitialized);
    for (qsizetype i = 0; i < chars; ++i)
        result[i] = QChar(u16(text + 2 * i));
    return result;
}

// BIFF8 strings that may run on from their record into the CONTINUE records right after it: the
// shared-string table (SST) and the text result of a formula (STRING). A string's characters may
// run on into the next segment, which then starts with a fresh option byte telling whether they
// continue compressed or as UTF-16.
class ContinuedText
{
public:
    // The record at `offset` if it is of `type`, its body from `skip` on as the first segment.
    ContinuedText(const QByteArray &stream, qsizetype offset, quint16 type, qsizetype skip)
    {
        RecordReader reader(stream, offset);
        Record record;
        if (reader.next(&record) != RecordReader::Status::Ok || record.type != type || record.body.size() < skip)
            return;
        m_head = record.body.first(skip);
        m_segments.append(record.body.sliced(skip));
        while (reader.next(&record) == RecordReader::Status::Ok && record.type == Continue)
            m_segments.append(record.body);
    }

    bool isValid() const { return !m_segments.isEmpty(); }
    // The record's bytes before the first segment.
    QByteArrayView head() const { return m_head; }

    // The next string; with a null `text` it is walked over. False where the bytes run out.
    bool readString(QString *text)
    {
        if (m_segments.isEmpty())
            return false;
        char header[3];
        if (!read(header, 3))
            return false;
        qsizetype chars = u16(header);
        bool wide = header[2] & 0x01;
        quint64 trailer = 0;
        if (header[2] & 0x08) {
            char runs[2];
            if (!read(runs, 2))
                return false;
            trailer += quint64(u16(runs)) * 4;
        }
        if (header[2] & 0x04) {
            char phonetic[4];
            if (!read(phonetic, 4))
                return false;
            trailer += u32(phonetic);
        }
        while (chars > 0) {
            if (segmentLeft() <= 0 || (wide && segmentLeft() < 2)) {
                if (!nextSegment())
                    return false;
                if (segmentLeft() == 0)
                    continue; // an empty CONTINUE carries no option byte
                wide = m_segments.at(m_segment).at(0) & 0x01;
                m_pos = 1;
                continue;
            }
            const char *p = m_segments.at(m_segment).data() + m_pos;
            const qsizetype take = std::min(chars, wide ? segmentLeft() / 2 : segmentLeft());
            if (text) {
                if (wide) {
                    for (qsizetype i = 0; i < take; ++i)
                        text->append(QChar(u16(p + 2 * i)));
                } else {
                    text->append(QString::fromLatin1(p, take));
                }
            }
            m_pos += wide ? take * 2 : take;
            chars -= take;
        }
        return skip(trailer);
    }

private:
    qsizetype segmentLeft() const { return m_segments.at(m_segment).size() - m_pos; }

    bool nextSegment()
    {
        if (m_segment + 1 >= m_segments.size())
            return false;
        ++m_segment;
        m_pos = 0;
        return true;
    }

    // Raw bytes, running on into later segments (string headers and trailers carry no option byte).
    bool read(char *out, qsizetype n)
    {
        while (n > 0) {
            if (m_segment >= m_segments.size())
                return false;
            const qsizetype take = std::min(n, segmentLeft());
            std::memcpy(out, m_segments.at(m_segment).data() + m_pos, size_t(take));
            out += take;
            n -= take;
            m_pos += take;
            if (n > 0 && !nextSegment())
                return false;
        }
        return true;
    }

    bool skip(quint64 n)
    {
        while (n > 0) {
            const qsizetype take = qsizetype(std::min<quint64>(n, quint64(segmentLeft())));
            n -= quint64(take);
            m_pos += take;
            if (n > 0 && !nextSegment())
                return false;
        }
        return true;
    }

    QByteArrayView m_head;
    QList<QByteArrayView> m_segments;
    qsizetype m_segment = 0;
    qsizetype m_pos = 0;
};

// The shared-string table: the SST record's count, then its strings.
class SharedStrings
{
public:
    SharedStrings(const QByteArray &stream, qsizetype sstOffset)
        : m_text(stream, sstOffset, Sst, 8)
    {
        if (m_text.isValid())
            m_count = u32(m_text.head().data() + 4);
    }

    // The strings whose indexes are in `wanted`; the others are walked over. The walk ends at the
    // table's count or where its bytes run out, whichever comes first.
    QHash<quint32, QString> resolve(const QSet<quint32> &wanted)
    {
        QHash<quint32, QString> found;
        for (quint32 index = 0; index < m_count && !wanted.isEmpty(); ++index) {
            const bool want = wanted.contains(index);
            QString text;
            if (!m_text.readString(want ? &text : nullptr))
                break;
            if (want)
                found.insert(index, text);
            if (found.size() == wanted.size())
                break;
        }
        return found;
    }

private:
    ContinuedText m_text;
    quint32 m_count = 0;
};

BiffWorkbook::Error fromContainer(CompoundFile::Error error)
{
    switch (error) {
    case CompoundFile::Error::None:
        return BiffWorkbook::Error::None;
    case CompoundFile::Error::CannotOpen:
        return BiffWorkbook::Error::CannotOpen;
    case CompoundFile::Error::TooLarge:
        return BiffWorkbook::Error::TooLarge;
    case CompoundFile::Error::NotCompoundFile:
    case CompoundFile::Error::NoSuchStream:
        return BiffWorkbook::Error::NotWorkbook;
    case CompoundFile::Error::Corrupt:
        return BiffWorkbook::Error::ContainerDamaged;
    case CompoundFile::Error::BadStream:
        return BiffWorkbook::Error::StreamDamaged;
    }
    return BiffWorkbook::Error::ContainerDamaged;
}

BiffWorkbook::Error fromCompound(const CompoundFile &file, QByteArray *stream)
{
    if (!file.isValid())
        return fromContainer(file.error());
    // "Workbook" holds BIFF8; Excel 5/95 named it "Book".
    for (const QString &name : {QStringLiteral("Workbook"), QStringLiteral("Book")}) {
        if (!file.hasStream(name))
            continue;
        CompoundFile::Error error = CompoundFile::Error::None;
        std::optional<QByteArray> bytes = file.stream(name, &error);
        if (!bytes)
            return fromContainer(error);
        *stream = std::move(*bytes);
        return BiffWorkbook::Error::None;
    }
    return BiffWorkbook::Error::NotWorkbook;
}
} // namespace

BiffWorkbook BiffWorkbook::fromFile(const QString &path)
{
    // A folder, pipe or device under an .xls name is no workbook; reading one could block or
    // never end.
    if (!QFileInfo(path).isFile())
        return BiffWorkbook(Error::CannotOpen);
    BiffWorkbook book;
    book.m_error = fromCompound(CompoundFile::fromFile(path), &book.m_stream);
    if (book.m_error == Error::None)
        book.readGlobals();
    return book;
}

BiffWorkbook BiffWorkbook::fromBytes(const QByteArray &fileBytes)
{
    BiffWorkbook book;
    book.m_error = fromCompound(CompoundFile::fromBytes(fileBytes), &book.m_stream);
    if (book.m_error == Error::None)
        book.readGlobals();
    return book;
}

BiffWorkbook BiffWorkbook::fromWorkbookStream(const QByteArray &stream)
{
    BiffWorkbook book;
    book.m_stream = stream;
    book.readGlobals();
    return book;
}

QString BiffWorkbook::numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

namespace {
// Whether a number format shows a date, a time of day, or both. Quoted text, escaped characters
// and bracketed colours or conditions do not count; "m" is minutes next to hours or seconds and
// months otherwise.
int classifyFormat(const QString &format)
{
    bool date = false;
    bool time = false;
    bool month = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const char16_t c = QChar::toLower(format.at(i).unicode());
        if (c == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            i = close < 0 ? format.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = format.indexOf(u']', i + 1);
            const QString inside = format.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's'))
                time = true; // elapsed time, e.g. [h]:mm
            i = close < 0 ? format.size() : close;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    if (month && !time)
        date = true;
    return (date ? 1 : 0) | (time ? 2 : 0);
}
} // namespace

void BiffWorkbook::readGlobals()
{
    RecordReader reader(m_stream, 0);
    Record record;
    if (reader.next(&record) != RecordReader::Status::Ok || record.type != Bof || record.body.size() < 4) {
        m_error = Error::NotWorkbook;
        return;
    }
    const quint16 version = u16(record.body.data());
    if (version != kBiff8 && version != kBiff5) {
        m_error = Error::NotWorkbook;
        return;
    }
    m_biff8 = version == kBiff8;
    int depth = 1;
    while (depth > 0) {
        if (reader.next(&record) != RecordReader::Status::Ok) {
            m_error = Error::Damaged;
            return;
        }
        const QByteArrayView body = record.body;
        const char *p = body.data();
        switch (record.type) {
        case Bof:
            ++depth;
            break;
        case Eof:
            --depth;
            break;
        case FilePass:
            m_error = Error::Encrypted;
            return;
        case DateMode:
            if (body.size() >= 2)
                m_date1904 = u16(p) == 1;
            break;
        case CodePage:
            // BIFF8 text is Unicode whatever the code page says.
            if (!m_biff8 && body.size() >= 2) {
                m_codePage = u16(p);
                if (m_codePage != 936 && m_codePage != 367 && m_codePage != 0x8001 && m_codePage != 1252
                    && !QStringDecoder(("windows-" + QByteArray::number(m_codePage)).constData()).isValid()) {
                    m_error = Error::UnknownCharset;
                    return;
                }
            }
            break;
        case BoundSheet: {
            if (body.size() < 7) {
                m_error = Error::Damaged;
                return;
            }
            std::optional<QString> name;
            if (m_biff8) {
                name = unicodeString(body, 6, true);
            } else {
                const qsizetype chars = quint8(p[6]);
                if (chars <= body.size() - 7)
                    name = decode8Bit(body.sliced(7, chars));
            }
            if (!name) {
                m_error = Error::Damaged;
                return;
            }
            if (quint8(p[5]) == kWorksheet) {
                m_sheetNames.append(*name);
                m_sheets.append(Sheet{u32(p)});
            }
            break;
        }
        case Sst:
            if (m_biff8 && m_sstOffset < 0)
                m_sstOffset = reader.position() - 4 - body.size();
            break;
        case Xf:
            if (body.size() >= 4)
                m_xfFormats.append(u16(p + 2));
            break;
        case Format: {
            if (body.size() < 3)
                break;
            std::optional<QString> code;
            if (m_biff8) {
                code = unicodeString(body, 2, false);
            } else {
                const qsizetype chars = quint8(p[2]);
                if (chars <= body.size() - 3)
                    code = decode8Bit(body.sliced(3, chars));
            }
            if (code)
                m_formats.insert(u16(p), DateKind(classifyFormat(*code)));
            break;
        }
        default:
            break;
        }
    }
}

QString BiffWorkbook::decode8Bit(QByteArrayView bytes) const
{
    if (m_codePage == 936) {
        QStringDecoder gbk("GB18030");
        return gbk.decode(bytes);
    }
    if (m_codePage == 367 || m_codePage == 0x8001 || m_codePage == 1252) {
        QStringDecoder latin("windows-1252");
        if (latin.isValid())
            return latin.decode(bytes);
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(("windows-" + QByteArray::number(m_codePage)).constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString BiffWorkbook::numberCellText(quint16 xf, double value) const
{
    DateKind kind = DateKind::None;
    if (xf < m_xfFormats.size()) {
        const quint16 format = m_xfFormats.at(xf);
        // The workbook's own FORMAT records first; the built-in formats it need not write after.
        if (const auto custom = m_formats.constFind(format); custom != m_formats.constEnd())
            kind = *custom;
        else if ((format >= 14 && format <= 17) || (format >= 27 && format <= 31) || format == 36
                 || (format >= 50 && format <= 58))
            kind = DateKind::Date;
        else if ((format >= 18 && format <= 21) || (format >= 32 && format <= 35) || (format >= 45 && format <= 47))
            kind = DateKind::Time;
        else if (format == 22)
            kind = DateKind::DateTime;
    }
    return cellText(value, int(kind), m_date1904);
}

int BiffWorkbook::formatKind(const QString &code)
{
    return classifyFormat(code);
}

QString BiffWorkbook::cellText(double value, int formatKind, bool date1904)
{
    const DateKind kind = formatKind >= 0 && formatKind <= 3 ? DateKind(formatKind) : DateKind::None;
    if (kind == DateKind::None || !(value >= 0) || value > kLastSerialDay)
        return numberText(value);

    qint64 day = qint64(std::floor(value));
    qint64 seconds = std::llround((value - double(day)) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    QString dateText;
    if (date1904) {
        dateText = QDate(1904, 1, 1).addDays(day).toString(u"yyyy-MM-dd");
    } else if (day == 60) {
        dateText = QStringLiteral("1900-02-29"); // the day Excel keeps for 1900 as a leap year
    } else {
        dateText = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day).toString(u"yyyy-MM-dd");
    }
    const QString timeText = QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    switch (kind) {
    case DateKind::Date:
        return dateText;
    case DateKind::Time:
        return timeText;
    default:
        return dateText + u' ' + timeText;
    }
}

namespace {
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

// Cells that show nothing give no name, as blank lines of a text name file do not.
bool isBlank(const QString &text)
{
    return NameFile::isBlankName(text);
}

// What a spreadsheet shows for an error value; empty for codes no spreadsheet writes.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QString();
    }
}

// A boolean as 1 or 0, an error value as its text: the same for constants and formula results.
QString boolErrText(quint8 value, bool isError)
{
    if (isError)
        return errorText(value);
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The cached result of a FORMULA record: 0xFFFF in its top two bytes marks a result that is no
// number, with its kind in the first byte.
enum class FormulaResult
{
    Number,
    Text,
    Boolean,
    Error,
    EmptyText
};

FormulaResult formulaResult(const char *result)
{
    if (u16(result + 6) != 0xFFFF)
        return FormulaResult::Number;
    switch (quint8(result[0])) {
    case 0:
        return FormulaResult::Text; // in the STRING record that follows
    case 1:
        return FormulaResult::Boolean;
    case 2:
        return FormulaResult::Error;
    case 3:
        return FormulaResult::EmptyText;
    default:
        return FormulaResult::EmptyText; // kinds no spreadsheet writes give no name
    }
}

struct Cell
{
    enum Kind
    {
        Text,
        Shared,
        Empty
    } kind = Empty;
    QString text;
    quint32 sharedIndex = 0;
};
} // namespace

BiffWorkbook::Column BiffWorkbook::columnA(qsizetype index) const
{
    Column column;
    if (m_error != Error::None) {
        column.error = m_error;
        return column;
    }
    if (index < 0 || index >= m_sheets.size()) {
        column.error = Error::NoSuchSheet;
        return column;
    }

    // Rows are 16-bit in every cell record, so this holds at most 65536 cells whatever the file says.
    QMap<quint16, Cell> cells;
    int pendingText = -1; // the row of a formula in column A whose text result is still to come
    Error error = Error::None;
    RecordReader reader(m_stream, m_sheets.at(index).offset);
    Record record;
    if (reader.next(&record) != RecordReader::Status::Ok || record.type != Bof)
        error = Error::Damaged;
    int depth = error == Error::None ? 1 : 0;
    while (depth > 0) {
        if (reader.next(&record) != RecordReader::Status::Ok) {
            error = Error::Damaged;
            break;
        }
        const QByteArrayView body = record.body;
        const char *p = body.data();
        if (record.type == Bof) {
            ++depth; // an embedded chart's records until its own EOF
            continue;
        }
        if (record.type == Eof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        const auto needs = [&](qsizetype size) {
            if (body.size() >= size)
                return true;
            error = Error::Damaged;
            return false;
        };
        bool stop = false;
        switch (record.type) {
        case LabelSst:
            if (!(stop = !needs(10)) && u16(p + 2) == 0)
                cells[u16(p)] = Cell{Cell::Shared, QString(), u32(p + 6)};
            break;
        case Label:
            if (!(stop = !needs(8)) && u16(p + 2) == 0) {
                std::optional<QString> text;
                if (m_biff8) {
                    text = unicodeString(body, 6, false);
                } else {
                    const qsizetype chars = u16(p + 6);
                    if (chars <= body.size() - 8)
                        text = decode8Bit(body.sliced(8, chars));
                }
                if (!text) {
                    error = Error::Damaged;
                    stop = true;
                } else {
                    cells[u16(p)] = Cell{Cell::Text, *text};
                }
            }
            break;
        case Number:
            if (!(stop = !needs(14)) && u16(p + 2) == 0)
                cells[u16(p)] = Cell{Cell::Text, numberCellText(u16(p + 4), f64(p + 6))};
            break;
        case Rk:
            if (!(stop = !needs(10)) && u16(p + 2) == 0)
                cells[u16(p)] = Cell{Cell::Text, numberCellText(u16(p + 4), rkValue(u32(p + 6)))};
            break;
        case MulRk:
            if (!(stop = !needs(12)) && u16(p + 2) == 0)
                cells[u16(p)] = Cell{Cell::Text, numberCellText(u16(p + 4), rkValue(u32(p + 6)))};
            break;
        case BoolErr:
            if (!(stop = !needs(8)) && u16(p + 2) == 0)
                cells[u16(p)] = Cell{Cell::Text, boolErrText(quint8(p[6]), p[7] != 0)};
            break;
        case Formula: {
            if ((stop = !needs(14)))
                break;
            const FormulaResult result = formulaResult(p + 6);
            // The text result comes in the next STRING record, after any SHRFMLA, ARRAY or TABLE
            // record; a formula in another column has a STRING record of its own.
            pendingText = -1;
            if (u16(p + 2) != 0)
                break;
            switch (result) {
            case FormulaResult::Number:
                cells[u16(p)] = Cell{Cell::Text, numberCellText(u16(p + 4), f64(p + 6))};
                break;
            case FormulaResult::Text:
                cells[u16(p)] = Cell{};
                pendingText = u16(p);
                break;
            case FormulaResult::Boolean:
                cells[u16(p)] = Cell{Cell::Text, boolErrText(quint8(p[8]), false)};
                break;
            case FormulaResult::Error:
                cells[u16(p)] = Cell{Cell::Text, boolErrText(quint8(p[8]), true)};
                break;
            case FormulaResult::EmptyText:
                cells[u16(p)] = Cell{};
                break;
            }
            break;
        }
        case String: {
            if (pendingText < 0)
                break;
            const quint16 row = quint16(pendingText);
            pendingText = -1;
            std::optional<QString> text;
            if (body.size() == 2 && u16(p) == 0) {
                text = QString(); // an empty text written without its option byte
            } else if (m_biff8) {
                ContinuedText continued(m_stream, reader.position() - 4 - body.size(), String, 0);
                QString read;
                if (continued.readString(&read))
                    text = read;
            } else if (body.size() >= 2) {
                const qsizetype chars = u16(p);
                if (chars <= body.size() - 2)
                    text = decode8Bit(body.sliced(2, chars));
            }
            if (!text) {
                error = Error::Damaged;
                stop = true;
            } else {
                cells[row] = Cell{Cell::Text, *text};
            }
            break;
        }
        case Blank:
        case MulBlank:
            if (!(stop = !needs(6)) && u16(p + 2) == 0)
                cells[u16(p)] = Cell{};
            break;
        default:
            break;
        }
        if (stop)
            break;
    }

    QSet<quint32> wanted;
    for (const Cell &cell : std::as_const(cells)) {
        if (cell.kind == Cell::Shared)
            wanted.insert(cell.sharedIndex);
    }
    QHash<quint32, QString> shared;
    if (!wanted.isEmpty() && m_sstOffset >= 0)
        shared = SharedStrings(m_stream, m_sstOffset).resolve(wanted);
    // Once per string, not per cell: many cells may share one long string.
    for (QString &text : shared) {
        if (isBlank(text))
            text.clear();
    }

    for (const Cell &cell : std::as_const(cells)) {
        if (cell.kind == Cell::Text && !isBlank(cell.text)) {
            column.texts.append(cell.text);
        } else if (cell.kind == Cell::Shared) {
            const auto found = shared.constFind(cell.sharedIndex);
            if (found == shared.constEnd()) {
                // A reference past the strings the table holds: the names up to here stand.
                error = Error::Damaged;
                break;
            }
            if (!found->isEmpty())
                column.texts.append(*found);
        }
    }
    column.error = error;
    return column;
}
