/*
 * Reads the first table out of RTF bytes and writes rows back as an RTF table. Reader makes one
 * pass over the bytes, saving a GroupState on a stack at each "{" and restoring it at "}". Control
 * words switch destinations, code pages and the in-table flag. Text bytes are gathered and decoded
 * per code page, and paragraphs collect into cells, cells into rows and rows into one table.
 * Reading stops at the first paragraph outside a table once a row exists. write() emits
 * GBK-code-page RTF with one bordered table, and escaped() turns text into ASCII-only RTF.
 */
#include "RtfTable.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace RtfTable {

namespace {
// Braces deeper than this are counted but not pushed, so the stack never holds more than 512
// states; state changes inside such groups last until the innermost tracked group closes.
constexpr int kMaxGroupDepth = 512;
// A longer run of letters is cut here: the word is read from its first 32 letters, and the
// remaining letters arrive as plain text bytes.
constexpr int kMaxWordLength = 32;

enum class Destination
{
    Text, // document text
    FontTable, // font definitions: their numbers and character sets
    Skip, // pictures, headers, field instructions, anything unknown behind \*
};

struct GroupState
{
    Destination destination = Destination::Text;
    int codePage = 0; // of \'hh bytes; 0: the document's
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    bool inTable = false;
};

enum class Keyword
{
    Other,
    SkippedDestination, // pictures, headers, footnotes, field instructions, document information
    Bin,
    FontTable,
    Font,
    Charset,
    CodePage,
    AnsiCodePage,
    Paragraph,
    Cell,
    Row,
    InTable,
    TableDepth,
    ParagraphDefaults,
    Unicode,
    UnicodeSkip,
    Symbol, // a word that stands for one character
};

// symbol is filled only for Keyword::Symbol entries; every other entry leaves it 0.
struct KeywordInfo
{
    Keyword keyword = Keyword::Other;
    char16_t symbol = 0;
};

// One look-up per control word: RTF from Word spends one on every Chinese character.
KeywordInfo keyword(const QByteArray &word)
{
    // Built once, on the first call; value() of a word not in the table gives the default
    // KeywordInfo, Keyword::Other, which controlWord ignores.
    static const QHash<QByteArray, KeywordInfo> kTable = [] {
        QHash<QByteArray, KeywordInfo> table;
        for (const char *name : {"author",   "buptim",     "colortbl", "comment",  "creatim",  "doccomm", "fldinst",
                                 "footer",   "footerf",    "footerl",  "footerr",  "footnote", "ftncn",   "ftnsep",
                                 "ftnsepc",  "header",     "headerf",  "headerl",  "headerr",  "info",    "keywords",
                                 "listtext", "nonshppict", "objdata",  "operator", "pict",     "pntext",  "pntxta",
                                 "pntxtb",   "printim",    "private",  "revtim",   "rxe",      "shprslt", "stylesheet",
                                 "subject",  "tc",         "template", "title",    "txe",      "xe"})
            table.insert(name, {Keyword::SkippedDestination});
        // "sect" and "nestcell" end a paragraph like "par", so a nested cell's text stays inside
        // the outer cell instead of ending it.
        const std::pair<const char *, Keyword> words[] = {
            {"bin", Keyword::Bin},
            {"fonttbl", Keyword::FontTable},
            {"f", Keyword::Font},
            {"fcharset", Keyword::Charset},
            {"cpg", Keyword::CodePage},
            {"ansicpg", Keyword::AnsiCodePage},
            {"par", Keyword::Paragraph},
            {"sect", Keyword::Paragraph},
            {"nestcell", Keyword::Paragraph},
            {"cell", Keyword::Cell},
            {"row", Keyword::Row},
            {"intbl", Keyword::InTable},
            {"itap", Keyword::TableDepth},
            {"pard", Keyword::ParagraphDefaults},
            {"u", Keyword::Unicode},
            {"uc", Keyword::UnicodeSkip},
        };
        for (const auto &[name, kind] : words)
            table.insert(name, {kind});
        // "line" puts a CR inside the paragraph text instead of ending the paragraph, so the line
        // break stays within the same cell.
        const std::pair<const char *, char16_t> symbols[] = {
            {"line", u'\r'},     {"tab", u'\t'},        {"emdash", 0x2014},    {"endash", 0x2013}, {"lquote", 0x2018},
            {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        };
        for (const auto &[name, c] : symbols)
            table.insert(name, {Keyword::Symbol, c});
        return table;
    }();
    return kTable.value(word);
}

// The code page Windows uses for a font character set.
int codePageForCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 2:
        return 28591; // symbol fonts: the bytes are the glyphs
    default:
        // The font table passes 0 here, so an unlisted charset stores code page 0, which byte()
        // reads as the document's code page.
        return documentCodePage;
    }
}

QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 936:
    case 54936:
        return "GB18030"; // a superset of GBK
    case 950:
        return "Big5";
    case 932:
        return "Shift_JIS";
    case 949:
        return "windows-949";
    case 65001:
        return "UTF-8";
    case 28591:
        return "ISO-8859-1";
    case 10000:
        return "macintosh";
    case 437:
        return "IBM437";
    default:
        // For example 1252 gives "windows-1252"; a name Qt cannot use makes decode() fall back to
        // Latin-1.
        return "windows-" + QByteArray::number(codePage);
    }
}

class Reader
{
public:
    // Keeps a reference to the bytes, so they must outlive the Reader; firstTable keeps both
    // inside one call.
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }
    std::optional<WordDocument::Table> run();

private:
    void controlWord(const QByteArray &word, bool hasParameter, int parameter);
    void text(QStringView characters);
    void symbol(QStringView characters); // a control symbol: one fallback character
    void byte(char b);
    void flushBytes();
    void endParagraph();
    void endCell();
    void endRow();
    QString decode(const QByteArray &bytes, int codePage);

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;
    GroupState m_state;
    int m_excessDepth = 0; // groups deeper than kMaxGroupDepth, read as one
    int m_fallbackToSkip = 0;
    // Set by "\*" and taken by the very next control word or control symbol.
    bool m_starred = false;

    // Used until \ansicpg names another code page.
    int m_documentCodePage = 1252;
    QHash<int, int> m_fontCodePages;
    // The font number from the last \fN seen inside the font table; -1 until then, and \fcharset
    // or \cpg before any \fN is ignored.
    int m_definingFont = -1;
    // Bytes of one code page decoded together, so a GBK character written as "\'cb\'ce" becomes
    // one character instead of two broken halves.
    QByteArray m_pending;
    int m_pendingCodePage = 0;
    // One decoder per code page, owned by m_decoderStore; the hash holds only borrowed pointers to
    // them.
    QHash<int, QStringDecoder *> m_decoders;
    std::vector<std::unique_ptr<QStringDecoder>> m_decoderStore;

    QString m_paragraph;
    WordDocument::Cell m_cell;
    WordDocument::Row m_row;
    WordDocument::Table m_table;
    bool m_done = false;
};

QString Reader::decode(const QByteArray &bytes, int codePage)
{
    QStringDecoder *decoder = m_decoders.value(codePage);
    if (!decoder) {
        auto made = std::make_unique<QStringDecoder>(codecName(codePage).constData());
        // A code page with no Qt codec decodes as Latin-1, one character per byte, so no text is
        // lost.
        if (!made->isValid())
            made = std::make_unique<QStringDecoder>(QStringConverter::Latin1);
        decoder = made.get();
        m_decoderStore.push_back(std::move(made));
        m_decoders.insert(codePage, decoder);
    }
    return decoder->decode(bytes);
}

void Reader::flushBytes()
{
    if (m_pending.isEmpty())
        return;
    const QString decoded = decode(m_pending, m_pendingCodePage);
    m_pending.clear();
    m_paragraph.append(decoded);
}

void Reader::byte(char b)
{
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    // Bytes in the font table or a skipped destination are dropped here; the fallback check above
    // runs first so a skipped fallback still counts.
    if (m_state.destination != Destination::Text)
        return;
    const int codePage = m_state.codePage ? m_state.codePage : m_documentCodePage;
    // A change of code page decodes the bytes gathered so far with their own page before the new
    // byte joins.
    if (!m_pending.isEmpty() && codePage != m_pendingCodePage)
        flushBytes();
    m_pendingCodePage = codePage;
    m_pending.append(b);
}

void Reader::text(QStringView characters)
{
    // Pending bytes are decoded first so the characters keep their order in the paragraph.
    flushBytes();
    if (m_state.destination == Destination::Text)
        m_paragraph.append(characters);
}

void Reader::symbol(QStringView characters)
{
    m_starred = false;
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    text(characters);
}

// A paragraph belongs to the current cell while \intbl holds or a row is in progress; paragraphs
// before the first table are dropped, and the first one after it sets m_done.
void Reader::endParagraph()
{
    flushBytes();
    if (m_state.inTable || !m_row.isEmpty()) {
        m_cell.append(m_paragraph);
    } else if (!m_table.rows.isEmpty()) {
        m_done = true; // the first table ended with the first paragraph after it
    }
    m_paragraph.clear();
}

// The cell's last paragraph is added even when empty, so a cell always has at least one paragraph.
void Reader::endCell()
{
    flushBytes();
    m_cell.append(m_paragraph);
    m_paragraph.clear();
    m_row.append(m_cell);
    m_cell.clear();
}

// A row with no cells is not kept; a half-built cell and paragraph are discarded with it.
void Reader::endRow()
{
    flushBytes();
    if (!m_row.isEmpty())
        m_table.rows.append(m_row);
    m_row.clear();
    m_cell.clear();
    m_paragraph.clear();
}

void Reader::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    const bool starred = std::exchange(m_starred, false);
    const KeywordInfo info = keyword(word);
    // \bin is handled before the fallback and skip checks because its bytes must be passed over in
    // every destination; a negative count skips nothing and the end is clamped to the data.
    if (info.keyword == Keyword::Bin) {
        // Binary data follows the word's delimiter directly, in any destination.
        m_pos = std::min(m_bytes.size(), m_pos + std::max(parameter, 0));
        return;
    }
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    if (m_state.destination == Destination::Skip)
        return;
    // The font table lasts only for its own group, since the group's closing "}" restores the Text
    // destination.
    if (info.keyword == Keyword::FontTable) {
        m_state.destination = Destination::FontTable;
        return;
    }
    // Inside the font table only \f, \fcharset and \cpg matter; a starred word such as a font's
    // embedded data hides the rest of its group.
    if (m_state.destination == Destination::FontTable) {
        if (info.keyword == Keyword::Font)
            m_definingFont = parameter;
        else if (info.keyword == Keyword::Charset && m_definingFont >= 0)
            m_fontCodePages.insert(m_definingFont, codePageForCharset(parameter, 0));
        else if (info.keyword == Keyword::CodePage && m_definingFont >= 0)
            m_fontCodePages.insert(m_definingFont, parameter);
        else if (starred)
            m_state.destination = Destination::Skip;
        return;
    }
    // A starred word this reader does not handle hides its whole group, and so do the listed
    // destinations.
    if (starred || info.keyword == Keyword::SkippedDestination) {
        m_state.destination = Destination::Skip;
        return;
    }

    switch (info.keyword) {
    case Keyword::Paragraph:
        endParagraph();
        break;
    case Keyword::Cell:
        endCell();
        break;
    case Keyword::Row:
        endRow();
        break;
    case Keyword::InTable:
        m_state.inTable = true;
        break;
    case Keyword::TableDepth:
        m_state.inTable = parameter > 0;
        break;
    case Keyword::ParagraphDefaults:
        m_state.inTable = false;
        break;
    case Keyword::Unicode:
        if (hasParameter) {
            const char16_t unit = char16_t(parameter < 0 ? parameter + 65536 : parameter);
            text(QStringView(&unit, 1));
            m_fallbackToSkip = m_state.unicodeSkip;
        }
        break;
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = std::clamp(parameter, 0, 16);
        break;
    case Keyword::AnsiCodePage:
        // Bytes read so far are decoded with the old page before the document page changes.
        flushBytes();
        m_documentCodePage = parameter;
        break;
    case Keyword::Font:
        flushBytes();
        // A font missing from the font table gives 0, which means the document's code page.
        m_state.codePage = m_fontCodePages.value(parameter, 0);
        break;
    case Keyword::Symbol:
        text(QStringView(&info.symbol, 1));
        break;
    default:
        break;
    }
}

std::optional<WordDocument::Table> Reader::run()
{
    const qsizetype size = m_bytes.size();
    const char *data = m_bytes.constData();
    // Stops at the end of the bytes, at the document's closing brace, or once endParagraph has
    // found the end of the first table.
    while (m_pos < size && !m_done) {
        const char c = data[m_pos++];
        if (c == '{') {
            flushBytes();
            if (m_stack.size() >= kMaxGroupDepth) {
                ++m_excessDepth;
                continue;
            }
            m_stack.append(m_state);
            continue;
        }
        if (c == '}') {
            flushBytes();
            m_fallbackToSkip = 0;
            m_starred = false;
            if (m_excessDepth > 0) {
                --m_excessDepth;
                continue;
            }
            // The opening "{" of "{\rtf" pushed the first state, so an empty stack here means the
            // outermost group has just closed.
            if (m_stack.isEmpty())
                break; // the document's own group closed
            m_state = m_stack.takeLast();
            continue;
        }
        // Raw line breaks in RTF are only formatting and carry no text.
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            byte(c);
            continue;
        }
        // A lone backslash at the very end of the data ends reading.
        if (m_pos >= size)
            break;
        const char next = data[m_pos];
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
            const qsizetype begin = m_pos;
            while (m_pos < size && m_pos - begin < kMaxWordLength
                   && ((data[m_pos] >= 'a' && data[m_pos] <= 'z') || (data[m_pos] >= 'A' && data[m_pos] <= 'Z')))
                ++m_pos;
            const QByteArray word(data + begin, m_pos - begin);
            bool negative = false;
            if (m_pos < size && data[m_pos] == '-') {
                negative = true;
                ++m_pos;
            }
            qint64 value = 0;
            int digits = 0;
            while (m_pos < size && data[m_pos] >= '0' && data[m_pos] <= '9') {
                if (digits < 10)
                    value = value * 10 + (data[m_pos] - '0');
                ++digits;
                ++m_pos;
            }
            // One space after a control word is its delimiter and not text.
            if (m_pos < size && data[m_pos] == ' ')
                ++m_pos;
            value = std::min<qint64>(value, 0x7FFFFFFF);
            controlWord(word, digits > 0, int(negative ? -value : value));
            continue;
        }
        ++m_pos;
        switch (next) {
        case '\'': {
            int value = 0;
            int digits = 0;
            // At most two hex digits are read; fewer give what was read, so "\'a" followed by "z"
            // gives byte 0x0A, and no digits at all give byte 0.
            while (digits < 2 && m_pos < size) {
                const char h = data[m_pos];
                const int v = (h >= '0' && h <= '9') ? h - '0'
                    : (h >= 'a' && h <= 'f')         ? h - 'a' + 10
                    : (h >= 'A' && h <= 'F')         ? h - 'A' + 10
                                                     : -1;
                if (v < 0)
                    break;
                value = value * 16 + v;
                ++digits;
                ++m_pos;
            }
            byte(char(value));
            break;
        }
        case '*':
            m_starred = true;
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line break is read as \par.
            controlWord("par", false, 0);
            break;
        case '~':
            symbol(u"\u00A0");
            break;
        case '_':
            symbol(u"\u2011");
            break;
        case '-': // optional hyphen
        case ':':
        case '|':
            // These produce no text but still clear "\*" and use up one fallback unit.
            symbol(u"");
            break;
        default: { // \\ \{ \} and any other escaped character stand for themselves
            const QChar literal = QChar::fromLatin1(next);
            symbol(QStringView(&literal, 1));
            break;
        }
        }
    }
    flushBytes();
    // A last row never closed by \row is kept; a document without any row reads as no table.
    if (!m_row.isEmpty())
        m_table.rows.append(m_row);
    if (m_table.rows.isEmpty())
        return std::nullopt;
    return m_table;
}

QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\').append(char(u));
        } else if (u == '\r') {
            out.append("\\par\n");
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == '\n') {
            out.append("\\line ");
        } else if (u >= 0x20 && u < 0x80) {
            out.append(char(u));
        } else if (u >= 0x80) {
            out.append("\\u").append(QByteArray::number(qint16(u))).append('?');
        }
    }
    return out;
}
} // namespace

// Checks only the opening bytes; the rest is not validated until firstTable reads it.
bool looksLikeRtf(const QByteArray &bytes)
{
    return bytes.startsWith("{\\rtf");
}

std::optional<WordDocument::Table> firstTable(const QByteArray &bytes)
{
    Reader reader(bytes);
    return reader.run();
}

QByteArray write(const QList<QStringList> &rows)
{
    // A4 with 3.17 cm side margins: the text is 8306 twips wide.
    constexpr int kTextWidth = 8306;
    // Every row gets the widest row's column count, at least 1; shorter rows are padded with empty
    // cells.
    qsizetype columns = 1;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    // Columns share the width equally: with three columns 8306 / 3 = 2768 twips, so the cell edges
    // fall at 2768, 5536 and 8304.
    const int width = int(kTextWidth / columns);

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
                     "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\n" // SimSun (宋体)
                     "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n";
    for (const QStringList &row : rows) {
        rtf.append("\\trowd\\trgaph108\\trleft0"
                   "\\trbrdrt\\brdrs\\brdrw10\\trbrdrl\\brdrs\\brdrw10\\trbrdrb\\brdrs\\brdrw10"
                   "\\trbrdrr\\brdrs\\brdrw10\\trbrdrh\\brdrs\\brdrw10\\trbrdrv\\brdrs\\brdrw10\n");
        for (qsizetype c = 0; c < columns; ++c) {
            rtf.append("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                       "\\clbrdrr\\brdrs\\brdrw10\\cellx");
            rtf.append(QByteArray::number(width * (c + 1))).append('\n');
        }
        for (qsizetype c = 0; c < columns; ++c) {
            rtf.append("\\pard\\intbl\\f0\\fs21 ");
            const QString cell = c < row.size() ? row.at(c) : QString();
            // Each CR in a cell starts a new paragraph, which needs \pard\intbl again so that it
            // stays inside the cell.
            rtf.append(escaped(cell).replace("\\par\n", "\\par\n\\pard\\intbl\\f0\\fs21 "));
            rtf.append("\\cell\n");
        }
        rtf.append("\\row\n");
    }
    // A closing paragraph outside the table ends it; in this file's reader, that paragraph is what
    // sets m_done.
    rtf.append("\\pard\\f0\\fs21\\par\n}\n");
    return rtf;
}

} // namespace RtfTable
