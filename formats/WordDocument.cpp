/*
 * Reads the first table out of a Word document. RTF and zip-based documents go to their own
 * readers; any other bytes are opened as a compound file and read as a binary Word document. The
 * binary path reads the FIB for the length of the main text and the places of the piece table and
 * the paragraph bin table. It then walks the characters of each piece, asking propsAt for the
 * table properties at every paragraph or cell mark, while paragraph() folds the text into cells
 * and rows. Field codes are skipped and field results kept, and reading stops at the first
 * non-table paragraph after the table has begun.
 */
#include "WordDocument.h"

#include "CompoundFile.h"
#include "DocxDocument.h"
#include "OfficeZip.h"
#include "RtfTable.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace WordDocument {

namespace {
// Paragraph properties that place a paragraph in a table (Word's sprm codes).
constexpr quint16 kSprmPFInTable = 0x2416;
constexpr quint16 kSprmPFTtp = 0x2417;
constexpr quint16 kSprmPFInnerTableCell = 0x244B;
constexpr quint16 kSprmPFInnerTtp = 0x244C;
constexpr quint16 kSprmPItap = 0x6649;
constexpr quint16 kSprmPHugePapx = 0x6646;
constexpr quint16 kSprmPChgTabs = 0xC615;
constexpr quint16 kSprmTDefTable10 = 0xD606;
constexpr quint16 kSprmTDefTable = 0xD608;
// Single-property modifiers in a piece's Prm0 name their sprm by this index.
constexpr int kIsprmPFInTable = 0x18;
constexpr int kIsprmPFTtp = 0x19;

constexpr char16_t kCellMark = 0x07;
constexpr char16_t kParagraphMark = 0x0D;
constexpr char16_t kFieldBegin = 0x13;
constexpr char16_t kFieldSeparator = 0x14;
constexpr char16_t kFieldEnd = 0x15;
// A field begin found at this nesting depth is not tracked, which bounds the list of open fields.
constexpr int kMaxFieldDepth = 64;

// Reads two bytes at p; the caller must have checked that both lie inside the buffer.
quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Compressed (8-bit) text is Windows-1252.
char16_t fromCompressed(unsigned char byte)
{
    static const char16_t k80to9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only bytes 0x80 to 0x9F go through the table; every other byte is taken as its own code
    // point.
    if (byte >= 0x80 && byte <= 0x9F)
        return k80to9F[byte - 0x80];
    return byte;
}

// Table flags of one paragraph, set first from its formatting page and then from the piece's
// modifier. With inTable and no itap, tableDepth gives 1; with itap 2 it gives 2 even if inTable
// is false; with itap 0 it gives 0.
struct ParagraphProps
{
    bool inTable = false;
    bool rowEnd = false;
    bool innerCell = false;
    bool innerRowEnd = false;
    int depth = -1; // -1: not given, then inTable means depth 1
    int tableDepth() const { return depth >= 0 ? depth : (inTable ? 1 : 0); }
};

// Applies the paragraph sprms of a grpprl that matter for tables; stops quietly at a sprm that
// does not fit. A paragraph whose properties outgrow its page (LibreOffice writes them for every
// row end, whose table properties come along) keeps them in the Data stream, which `data` holds;
// the grpprl there is applied in place of the pointer (a pointer found there is not followed).
void applySprms(const char *p, qsizetype length, ParagraphProps *props, QByteArrayView data = {})
{
    qsizetype i = 0;
    // Each sprm is a two-byte code and then an operand whose size follows from the top three bits
    // of the code; a walk that cannot find a size, or a size that runs past `length`, ends it, and
    // the properties applied so far are kept.
    while (i + 2 <= length) {
        const quint16 sprm = u16(p + i);
        i += 2;
        qsizetype size = 0;
        // For example, 0x2416 >> 13 is 1, so a one-byte operand; 0x6649 >> 13 is 3, so four bytes;
        // 0xD608 and 0xC615 give 6, a variable size.
        switch (sprm >> 13) {
        case 0:
        case 1:
            size = 1;
            break;
        case 2:
        case 4:
        case 5:
            size = 2;
            break;
        case 3:
            size = 4;
            break;
        case 7:
            size = 3;
            break;
        default: // 6: variable
            if (sprm == kSprmTDefTable || sprm == kSprmTDefTable10) {
                // A count of 10 gives a size of 2 + 10 - 1 = 11 bytes, counted from the count
                // itself.
                if (i + 2 > length)
                    return;
                // A two-byte count of the rest of the operand, plus one.
                size = 2 + qsizetype(u16(p + i)) - 1;
            } else if (sprm == kSprmPChgTabs) {
                if (i >= length)
                    return;
                // Normally one byte counts the rest, so a count byte of 6 makes the operand 7
                // bytes.
                const int cb = quint8(p[i]);
                if (cb != 255) {
                    size = 1 + cb;
                } else {
                    // Too many tabs for a one-byte count: the two lists give the size.
                    qsizetype j = i + 1;
                    if (j >= length)
                        return;
                    // With i at the 255 byte and two deleted tabs, j moves to i + 10; with one
                    // added tab it then moves to i + 14, so the size is 14.
                    j += 1 + 4 * qsizetype(quint8(p[j]));
                    if (j >= length)
                        return;
                    j += 1 + 3 * qsizetype(quint8(p[j]));
                    size = j - i;
                }
            } else {
                if (i >= length)
                    return;
                // Any other variable operand begins with a one-byte length that the size includes:
                // a length byte of 5 gives 6.
                size = 1 + qsizetype(quint8(p[i]));
            }
            break;
        }
        if (size < 1 || i + size > length)
            return;
        const char *operand = p + i;
        switch (sprm) {
        case kSprmPFInTable:
            // Each of these flags reads only the first operand byte; any non-zero value sets it.
            props->inTable = operand[0] != 0;
            break;
        case kSprmPFTtp:
            props->rowEnd = operand[0] != 0;
            break;
        case kSprmPFInnerTableCell:
            props->innerCell = operand[0] != 0;
            break;
        case kSprmPFInnerTtp:
            props->innerRowEnd = operand[0] != 0;
            break;
        case kSprmPItap:
            // The itap is read as a signed 32-bit value and clamped, so a negative one becomes 0
            // (no table) and a huge one 64.
            props->depth = std::clamp(qint32(u32(operand)), 0, 64);
            break;
        case kSprmPHugePapx:
            // The operand is an offset into the Data stream, where a signed two-byte count
            // precedes the grpprl; a count of zero or below, or one running past the stream, is
            // ignored.
            if (const qsizetype at = u32(operand); !data.isEmpty() && at + 2 <= data.size()) {
                const qint16 cb = qint16(u16(data.data() + at));
                if (cb > 0 && at + 2 + cb <= data.size())
                    applySprms(data.data() + at + 2, cb, props);
            }
            break;
        default:
            break;
        }
        i += size;
    }
}

// The characters cpStart up to but not including cpEnd, stored one after another from `offset`, in
// one or two bytes each.
struct Piece
{
    quint32 cpStart = 0;
    quint32 cpEnd = 0;
    quint32 offset = 0; // byte offset of the text in the WordDocument stream
    bool compressed = false;
    quint16 prm = 0;
};

// Holds references to the three streams, so they must outlive the reader; read() fills the piece
// table and bin table before any paragraph is looked up.
class BinaryReader
{
public:
    BinaryReader(const QByteArray &word, const QByteArray &table, const QByteArray &data)
        : m_word(word)
        , m_table(table)
        , m_data(data)
    { }

    std::optional<Error> read(std::optional<Table> *result);

private:
    bool readFib(quint32 *ccpText, quint32 *fcClx, quint32 *lcbClx, quint32 *fcPapx, quint32 *lcbPapx) const;
    bool readClx(quint32 fc, quint32 lcb);
    bool readPapxBins(quint32 fc, quint32 lcb);
    ParagraphProps propsAt(quint32 fc, const Piece &piece) const;
    void paragraph(const QString &text, char16_t mark, const ParagraphProps &props);

    const QByteArray &m_word;
    const QByteArray &m_table;
    const QByteArray &m_data; // the Data stream; empty when the document has none
    QList<Piece> m_pieces;
    QList<QByteArrayView> m_modifiers; // the grpprls a complex Prm points to
    QList<quint32> m_papxFcs; // n + 1 boundaries
    QList<quint32> m_papxPages; // n FKP page numbers

    // The table being collected.
    Table m_result;
    Row m_row;
    Cell m_cell;
    // Set by the first table paragraph; m_done is then set by the next non-table paragraph, and
    // that stops read().
    bool m_inFirstTable = false;
    bool m_done = false;
};

// The FIB's variable parts are found by their counts: a count of 16-bit words at 0x20, then a
// count of 32-bit longs, then a count of 8-byte fc/lcb pairs. A word count of 14 puts the long
// count at 0x22 + 28 = 0x3E.
bool BinaryReader::readFib(quint32 *ccpText, quint32 *fcClx, quint32 *lcbClx, quint32 *fcPapx, quint32 *lcbPapx) const
{
    const qsizetype size = m_word.size();
    const char *w = m_word.constData();
    if (size < 0x22)
        return false;
    qsizetype p = 0x22 + 2 * qsizetype(u16(w + 0x20)); // past fibRgW
    if (p + 2 > size)
        return false;
    const qsizetype cslw = u16(w + p);
    const qsizetype longs = p + 2;
    p = longs + 4 * cslw; // past fibRgLw
    if (cslw < 4 || p + 2 > size)
        return false;
    *ccpText = u32(w + longs + 12);
    const qsizetype pairs = u16(w + p);
    const qsizetype blob = p + 2;
    constexpr int kPlcfBtePapx = 13;
    constexpr int kClx = 33;
    // The pairs must reach index 33, and all 34 of them must lie inside the stream.
    if (pairs <= kClx || blob + 8 * (kClx + 1) > size)
        return false;
    *fcPapx = u32(w + blob + 8 * kPlcfBtePapx);
    *lcbPapx = u32(w + blob + 8 * kPlcfBtePapx + 4);
    *fcClx = u32(w + blob + 8 * kClx);
    *lcbClx = u32(w + blob + 8 * kClx + 4);
    // A text length above 0x7FFFFFFF is refused, so it stays positive in the signed arithmetic of
    // read().
    return *ccpText <= 0x7FFFFFFF;
}

// Walks the clx in the table stream: any number of Prc entries, whose grpprls are kept in order so
// that a complex prm can index them, and then one piece table. Any other entry kind, or running
// out of bytes, fails; the kept views point into m_table.
bool BinaryReader::readClx(quint32 fc, quint32 lcb)
{
    const qsizetype end = qsizetype(fc) + qsizetype(lcb);
    if (lcb == 0 || end > m_table.size())
        return false;
    const char *t = m_table.constData();
    qsizetype p = fc;
    while (p < end) {
        const quint8 kind = quint8(t[p]);
        if (kind == 1) { // Prc: a grpprl of property modifiers
            if (p + 3 > end)
                return false;
            const qint16 cb = qint16(u16(t + p + 1));
            if (cb < 0 || p + 3 + cb > end)
                return false;
            m_modifiers.append(QByteArrayView(t + p + 3, cb));
            p += 3 + cb;
        } else if (kind == 2) { // Pcdt: the piece table
            if (p + 5 > end)
                return false;
            const qsizetype plc = u32(t + p + 1);
            const qsizetype at = p + 5;
            // n pieces take n + 1 four-byte positions and n eight-byte descriptors, 12n + 4 bytes,
            // so a size of 28 gives 2 pieces; below 16 there would be no piece at all.
            if (plc < 16 || at + plc > end || (plc - 4) % 12 != 0)
                return false;
            const qsizetype n = (plc - 4) / 12;
            m_pieces.reserve(n);
            for (qsizetype i = 0; i < n; ++i) {
                const char *pcd = t + at + 4 * (n + 1) + 8 * i;
                Piece piece;
                piece.cpStart = u32(t + at + 4 * i);
                piece.cpEnd = u32(t + at + 4 * (i + 1));
                if (piece.cpEnd < piece.cpStart)
                    return false;
                const quint32 fcCompressed = u32(pcd + 2);
                // With bit 30 set the text is 8-bit and lies at half the stored offset: 0x40000800
                // gives offset 0x400; otherwise the text is 16-bit at the offset itself.
                piece.compressed = fcCompressed & 0x40000000u;
                piece.offset = piece.compressed ? (fcCompressed & 0x3FFFFFFFu) / 2 : (fcCompressed & 0x3FFFFFFFu);
                piece.prm = u16(pcd + 6);
                m_pieces.append(piece);
            }
            return true;
        } else {
            return false;
        }
    }
    return false;
}

// The bin table holds n + 1 four-byte boundaries and then n four-byte page numbers, 8n + 4 bytes:
// a size of 20 gives 2 pages. Only the low 22 bits of each page number are kept.
bool BinaryReader::readPapxBins(quint32 fc, quint32 lcb)
{
    if (lcb == 0)
        return true; // no direct paragraph formatting at all
    const qsizetype end = qsizetype(fc) + qsizetype(lcb);
    if (end > m_table.size() || lcb < 12 || (lcb - 4) % 8 != 0)
        return false;
    const char *t = m_table.constData() + fc;
    const qsizetype n = (qsizetype(lcb) - 4) / 8;
    m_papxFcs.reserve(n + 1);
    m_papxPages.reserve(n);
    for (qsizetype i = 0; i <= n; ++i)
        m_papxFcs.append(u32(t + 4 * i));
    for (qsizetype i = 0; i < n; ++i)
        m_papxPages.append(u32(t + 4 * (n + 1) + 4 * i) & 0x3FFFFF);
    return true;
}

ParagraphProps BinaryReader::propsAt(quint32 fc, const Piece &piece) const
{
    ParagraphProps props;
    // The bin table's boundaries ascend; the last one not above fc names the page.
    const auto bin = std::upper_bound(m_papxFcs.cbegin(), m_papxFcs.cend(), fc);
    const qsizetype index = bin - m_papxFcs.cbegin() - 1;
    if (index >= 0 && index < m_papxPages.size()) {
        // Pages are 512 bytes each in the WordDocument stream, and their last byte counts the
        // runs.
        const qsizetype pageAt = qsizetype(m_papxPages.at(index)) * 512;
        if (pageAt + 512 <= m_word.size()) {
            const char *page = m_word.constData() + pageAt;
            const int runs = quint8(page[511]);
            // The runs' boundaries (runs + 1 of them), then a 13-byte BX per run.
            if (4 * (runs + 1) + 13 * runs <= 511) {
                for (int r = 0; r < runs; ++r) {
                    // Run r covers boundary r up to but not including boundary r + 1.
                    if (fc < u32(page + 4 * r) || fc >= u32(page + 4 * (r + 1)))
                        continue;
                    // The BX's first byte is the offset of the properties in two-byte words; 0
                    // means the run has none.
                    const int papx = 2 * quint8(page[4 * (runs + 1) + 13 * r]);
                    if (papx == 0 || papx >= 511)
                        break;
                    qsizetype length = 0;
                    qsizetype at = 0;
                    // A non-zero first byte cb means 2 * cb - 1 bytes follow, so 5 gives 9; a zero
                    // byte means the next byte gives the length in words.
                    if (const int cb = quint8(page[papx]); cb != 0) {
                        length = 2 * cb - 1;
                        at = papx + 1;
                    } else if (papx + 1 < 511) {
                        length = 2 * quint8(page[papx + 1]);
                        at = papx + 2;
                    }
                    // The length is clamped so that reading never reaches the page's run count
                    // byte.
                    length = std::min<qsizetype>(length, 511 - at);
                    if (length > 2) // a style index, then the sprms
                        applySprms(page + at + 2, length - 2, &props, m_data);
                    break;
                }
            }
        }
    }
    // The piece's own modifier comes last and wins.
    if (piece.prm & 1) {
        // A complex prm: the index, in the bits above bit 0, picks one of the Prc grpprls from the
        // clx.
        const qsizetype index = piece.prm >> 1;
        if (index < m_modifiers.size())
            applySprms(m_modifiers.at(index).data(), m_modifiers.at(index).size(), &props, m_data);
    } else {
        // Otherwise bits 1 to 7 pick the sprm and the high byte is its value: 0x0130 gives isprm
        // (0x130 >> 1) & 0x7F = 0x18 and value 1, so the paragraph is in a table.
        const int isprm = (piece.prm >> 1) & 0x7F;
        const int value = piece.prm >> 8;
        if (isprm == kIsprmPFInTable)
            props.inTable = value != 0;
        else if (isprm == kIsprmPFTtp)
            props.rowEnd = value != 0;
    }
    return props;
}

void BinaryReader::paragraph(const QString &text, char16_t mark, const ParagraphProps &props)
{
    // Cases are taken in order: outside any table, in a nested table, at a row end, and as
    // ordinary cell text.
    const int depth = props.tableDepth();
    if (depth == 0) {
        if (m_inFirstTable)
            m_done = true;
        return;
    }
    m_inFirstTable = true;
    // Paragraphs of a nested table's row-end mark carry no cell text and are dropped.
    if (depth > 1) {
        // A table inside a cell: its paragraphs become paragraphs of the outer cell.
        if (!props.innerRowEnd)
            m_cell.append(text);
        return;
    }
    // The row-end paragraph's own text is not kept; an empty row is not stored, and the row and
    // cell are both cleared.
    if (props.rowEnd) {
        if (!m_row.isEmpty())
            m_result.rows.append(m_row);
        m_row.clear();
        m_cell.clear();
        return;
    }
    // A paragraph mark adds another paragraph to the open cell; only a cell mark closes the cell
    // and adds it to the row.
    m_cell.append(text);
    if (mark == kCellMark) {
        m_row.append(m_cell);
        m_cell.clear();
    }
}

std::optional<Error> BinaryReader::read(std::optional<Table> *result)
{
    quint32 ccpText = 0, fcClx = 0, lcbClx = 0, fcPapx = 0, lcbPapx = 0;
    if (!readFib(&ccpText, &fcClx, &lcbClx, &fcPapx, &lcbPapx) || !readClx(fcClx, lcbClx)
        || !readPapxBins(fcPapx, lcbPapx))
        return errorFor(ErrorCode::Corrupt);

    QString text;
    QList<bool> fields; // per open field: still in its code part
    int hiddenFields = 0;
    // Each character is counted against the stream size, so however the pieces overlap, no more
    // characters can be read in total than the stream has bytes.
    qsizetype budget = m_word.size(); // a character takes at least one byte of the stream
    for (const Piece &piece : std::as_const(m_pieces)) {
        // Reading ends at the first piece that starts at or past the main text.
        if (piece.cpStart >= ccpText || m_done)
            break;
        // The last piece is clipped to the main text: cpStart 100, cpEnd 250 and ccpText 200 give
        // 100 characters, or 200 bytes when not compressed.
        const qsizetype count = std::min(piece.cpEnd, ccpText) - piece.cpStart;
        const qsizetype bytes = piece.compressed ? count : 2 * count;
        if (qsizetype(piece.offset) + bytes > m_word.size() || (budget -= count) < 0)
            return errorFor(ErrorCode::Corrupt);
        const char *at = m_word.constData() + piece.offset;
        for (qsizetype k = 0; k < count && !m_done; ++k) {
            const char16_t c = piece.compressed ? fromCompressed(quint8(at[k])) : u16(at + 2 * k);
            if (c == kParagraphMark || c == kCellMark) {
                // The stream offset of the mark itself, which propsAt needs to find the run of
                // this paragraph; the mark is not added to the text.
                const quint32 fc = quint32(piece.offset + (piece.compressed ? k : 2 * k));
                paragraph(text, c, propsAt(fc, piece));
                text.clear();
                continue;
            }
            if (c == kFieldBegin) {
                // Each open field is true while in its code part; a separator moves it to its
                // result part, which is shown, and an end removes it. hiddenFields counts the
                // fields still in their code part, so a field's result inside another field's code
                // stays hidden.
                if (fields.size() < kMaxFieldDepth) {
                    fields.append(true);
                    ++hiddenFields;
                }
                continue;
            }
            if (c == kFieldSeparator || c == kFieldEnd) {
                if (!fields.isEmpty() && fields.last()) {
                    fields.last() = false;
                    --hiddenFields;
                }
                if (c == kFieldEnd && !fields.isEmpty())
                    fields.removeLast();
                continue;
            }
            // Before the table has begun, text stops growing at 4096 characters; once it has begun
            // there is no cap.
            if (hiddenFields > 0 || (!m_inFirstTable && text.size() > 4096))
                continue; // field codes are not shown; text before the table is thrown away anyway
            switch (c) {
            case 0x09:
                text.append(QChar(c));
                break;
            case 0x0B: // manual line break
                // A manual line break inside a cell is kept as a CR.
                text.append(u'\r');
                break;
            case 0x1E: // non-breaking hyphen
                text.append(QChar(0x2011));
                break;
            default:
                if (c >= 0x20)
                    text.append(QChar(c));
                // other control characters mark pictures, footnotes and objects
                break;
            }
        }
    }
    // A row left open without a row-end mark is still kept.
    if (!m_row.isEmpty())
        m_result.rows.append(m_row);
    // With no row collected, the result stays empty and no error is given.
    if (!m_result.rows.isEmpty())
        *result = m_result;
    return std::nullopt;
}

ReadResult readBinary(const QByteArray &bytes)
{
    ReadResult result;
    const CompoundFile compound = CompoundFile::fromBytes(bytes);
    if (!compound.isValid()) {
        result.error = errorFor(compound.error() == CompoundFile::Error::NotCompoundFile ? ErrorCode::NotDocument
                                                                                         : ErrorCode::Corrupt);
        return result;
    }
    CompoundFile::Error streamError = CompoundFile::Error::None;
    // The error from the failed lookup decides between NotDocument and Corrupt once the
    // EncryptedPackage case is ruled out.
    const std::optional<QByteArray> word = compound.stream(u"WordDocument", &streamError);
    if (!word) {
        // Word keeps a password-protected ".docx" as a compound file holding the encrypted zip file.
        if (compound.hasStream(u"EncryptedPackage")) {
            result.error = errorFor(ErrorCode::Encrypted);
            return result;
        }
        result.error =
            errorFor(streamError == CompoundFile::Error::NoSuchStream ? ErrorCode::NotDocument : ErrorCode::Corrupt);
        return result;
    }
    // The stream must have at least 0x20 bytes and the expected value in its first two bytes;
    // otherwise the file is not taken as a Word document.
    if (word->size() < 0x20 || u16(word->constData()) != 0xA5EC) {
        result.error = errorFor(ErrorCode::NotDocument);
        return result;
    }
    // The flag word at offset 0x0A gives encryption and which of the two table streams holds the
    // tables.
    const quint16 flags = u16(word->constData() + 0x0A);
    constexpr quint16 kEncrypted = 0x0100;
    constexpr quint16 kTableStream1 = 0x0200;
    constexpr quint16 kObfuscated = 0x8000;
    if (flags & (kEncrypted | kObfuscated)) {
        result.error = errorFor(ErrorCode::Encrypted);
        return result;
    }
    // Word 97 writes 193; earlier formats have no piece table in a table stream.
    if (u16(word->constData() + 2) < 0xC0) {
        result.error = errorFor(ErrorCode::OldVersion);
        return result;
    }
    const std::optional<QByteArray> table =
        compound.stream((flags & kTableStream1) ? u"1Table" : u"0Table", &streamError);
    if (!table) {
        result.error = errorFor(ErrorCode::Corrupt);
        return result;
    }
    // Only paragraphs with very many properties need it, so most documents have none.
    const QByteArray data = compound.stream(u"Data").value_or(QByteArray());
    BinaryReader reader(*word, *table, data);
    result.error = reader.read(&result.table);
    return result;
}
} // namespace

// The widest row gives the count, since rows can differ in length; with no rows it is 0.
int Table::columnCount() const
{
    qsizetype most = 0;
    for (const Row &row : rows)
        most = std::max(most, row.size());
    return int(most);
}

// One message for each error code; a value outside the enum gets an empty message.
Error errorFor(ErrorCode code)
{
    switch (code) {
    case ErrorCode::CannotOpen:
        return {int(code), QStringLiteral("无法读取文档文件")};
    case ErrorCode::NotDocument:
        return {int(code), QStringLiteral("不是Word文档(.doc或.docx)或RTF文档")};
    case ErrorCode::Encrypted:
        return {int(code), QStringLiteral("文档受密码保护,无法读取")};
    case ErrorCode::Corrupt:
        return {int(code), QStringLiteral("文档已损坏")};
    case ErrorCode::OldVersion:
        return {int(code), QStringLiteral("不支持Word 95及更早版本的文档,请在Word中另存为Word 97-2003文档")};
    case ErrorCode::TooLarge:
        return {int(code), QStringLiteral("文档太大")};
    }
    return {int(code), QString()};
}

// The size is checked first, then RTF, then zip, and any other bytes are tried as a compound file.
ReadResult readFirstTable(const QByteArray &bytes)
{
    if (bytes.size() > maxFileSize())
        return {std::nullopt, errorFor(ErrorCode::TooLarge)};
    if (RtfTable::looksLikeRtf(bytes))
        return {RtfTable::firstTable(bytes), std::nullopt};
    // By content, not by name: a ".docx" renamed to ".doc" is read all the same.
    if (OfficeZip::looksLikeZip(bytes))
        return DocxDocument::readFirstTable(bytes);
    return readBinary(bytes);
}

ReadResult readFirstTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, errorFor(ErrorCode::CannotOpen)};
    // The size is checked before reading; one byte past the limit is read, so the call below still
    // reports TooLarge if the file grew in between.
    if (file.size() > maxFileSize())
        return {std::nullopt, errorFor(ErrorCode::TooLarge)};
    const QByteArray bytes = file.read(maxFileSize() + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, errorFor(ErrorCode::CannotOpen)};
    return readFirstTable(bytes);
}

QByteArray tableRtf(const QList<QStringList> &rows)
{
    return RtfTable::write(rows);
}

} // namespace WordDocument
