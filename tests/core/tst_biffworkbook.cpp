/*
 * Builds BIFF workbook streams byte by byte and checks what BiffWorkbook::fromWorkbookStream reads
 * from them: sheet names, the texts of column A for each sheet, and the error reported for the
 * book and for each column. Small helpers write little-endian fields and wrap bodies in records.
 * workbook() lays out the globals and the sheet substreams, and it fills each BOUNDSHEET with its
 * sheet's stream offset. Each test then compares book.error(), sheetNames() and columnA(i) with
 * fixed expectations; formulaResults runs over the rows from formulaResults_data.
 */
#include "BiffWorkbook.h"

#include <QStringEncoder>
#include <QTest>
#include <QtEndian>

#include <cstring>

// Workbook streams written record by record, for what the fixture writer (xlwt) never writes:
// Excel 95 text in a code page, dates, chart sheets, embedded charts, strings whose option
// byte changes at a CONTINUE.
namespace {
QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray f64(double value)
{
    quint64 bits;
    // memcpy carries the double's IEEE bit pattern into an integer without an aliasing cast, and
    // it is then written little-endian.
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

QByteArray record(quint16 type, const QByteArray &body)
{
    // A record header is the type followed by the body length as a u16; every body built here
    // stays far below 65536 bytes, so the cast keeps the true length.
    return u16(type) + u16(quint16(body.size())) + body;
}

QByteArray utf16(const QString &text)
{
    // Each QChar becomes one little-endian u16, the form BIFF8 uses for uncompressed characters.
    QByteArray bytes;
    for (QChar c : text)
        bytes += u16(c.unicode());
    return bytes;
}

QByteArray gbk(const QString &text)
{
    // Produces code-page bytes for the Excel 95 cases; those streams pair them with code page 936
    // in the globals.
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QByteArray bof(quint16 version, quint16 kind)
{
    // A BIFF8 (0x0600) BOF body is 16 bytes and an older one is 8: version, substream kind, then
    // zero padding. The kinds used here are 0x0005 globals, 0x0010 worksheet and 0x0020 chart.
    return record(0x0809, u16(version) + u16(kind) + QByteArray(version == 0x0600 ? 12 : 4, '\0'));
}

const QByteArray kEof = record(0x000A, {});

struct SheetSpec
{
    QByteArray name; // the name field of BOUNDSHEET after the length byte
    quint8 length = 0; // characters
    quint8 type = 0; // 0 worksheet, 2 chart
    quint8 hidden = 0;
    QByteArray cells; // records between the sheet's BOF and EOF
};

// Globals (BOF, `before`, one BOUNDSHEET per sheet, `after`, EOF), then each sheet.
QByteArray workbook(quint16 version, const QByteArray &before, const QList<SheetSpec> &sheets,
                    const QByteArray &after = {})
{
    // Emits one BOUNDSHEET per sheet: stream offset, hidden flag, sheet type, character count,
    // then the name bytes as given. For BIFF8 those bytes start with the option byte that
    // latinSheet adds.
    auto boundSheets = [&](quint32 firstOffset, const QList<quint32> &offsets) {
        QByteArray bytes;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const SheetSpec &sheet = sheets.at(i);
            const quint32 offset = offsets.isEmpty() ? firstOffset : offsets.at(i);
            bytes +=
                record(0x0085, u32(offset) + char(sheet.hidden) + char(sheet.type) + char(sheet.length) + sheet.name);
        }
        return bytes;
    };
    // Every BOUNDSHEET offset has a fixed width, so sizing them with placeholder zeros gives the
    // real globals size before any offset is known.
    const qsizetype globalsSize =
        bof(version, 0x0005).size() + before.size() + boundSheets(0, {}).size() + after.size() + kEof.size();
    QList<quint32> offsets;
    QByteArray body;
    for (const SheetSpec &sheet : sheets) {
        // Offsets are absolute positions in the returned stream. For example, globals of 100 bytes
        // and a first sheet of 40 bytes give offsets 100 and 140.
        offsets.append(quint32(globalsSize + body.size()));
        // A sheet of type 2 gets a chart BOF, so a chart sheet carries a real chart substream.
        body += bof(version, sheet.type == 2 ? 0x0020 : 0x0010) + sheet.cells + kEof;
    }
    return bof(version, 0x0005) + before + boundSheets(0, offsets) + after + kEof + body;
}

SheetSpec latinSheet(const QByteArray &name, const QByteArray &cells = {}, quint8 type = 0)
{
    // Prefixes option byte 0 (8-bit characters); with that option the character count equals the
    // byte count.
    return SheetSpec{QByteArray(1, '\0') + name, quint8(name.size()), type, 0, cells};
}

QByteArray labelSst(quint16 row, quint16 column, quint32 index)
{
    // Body: row, column, XF 0, then the index into the shared-string table.
    return record(0x00FD, u16(row) + u16(column) + u16(0) + u32(index));
}

// A FORMULA record's cached result that is no number: its kind, then a boolean or an error code.
QByteArray special(quint8 kind, quint8 value = 0)
{
    // These eight bytes stand where the double would be, and the 0xFFFF in the top two bytes marks
    // them as no number. The kinds used are 0 text (the text comes in a following 0x0207 record),
    // 1 boolean, 2 error and 3 empty.
    return QByteArray(1, char(kind)) + '\0' + char(value) + QByteArray(3, '\0') + u16(0xFFFF);
}

// A FORMULA record with an empty token array.
QByteArray formula(quint16 row, quint16 column, const QByteArray &result)
{
    // Body: row, column, XF 0, the 8-byte result, option flags, a 4-byte field, and a token length
    // of zero.
    return record(0x0006, u16(row) + u16(column) + u16(0) + result + u16(0) + u32(0) + u16(0));
}

QByteArray boolErr(quint16 row, quint8 value, bool isError)
{
    // The cell is always in column A with XF 0; isError decides whether value is read as an error
    // code or as a boolean.
    return record(0x0205, u16(row) + u16(0) + u16(0) + char(value) + char(isError ? 1 : 0));
}
} // namespace

class TestBiffWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void excel95TextInItsCodePage();
    void listsWorksheetsOnly();
    void cellKindsOfColumnA();
    void sharedStringsAcrossContinue();
    void formulaResults_data();
    void formulaResults();
    void encryptedWorkbook();
};

void TestBiffWorkbook::excel95TextInItsCodePage()
{
    const QByteArray name = gbk(QStringLiteral("一班"));
    const QByteArray text = gbk(QStringLiteral("张三"));
    // An Excel 95 LABEL is row, column, XF, then a byte count and the code-page bytes, with no
    // option byte.
    const QByteArray cells = record(0x0204, u16(0) + u16(0) + u16(0) + u16(quint16(text.size())) + text);
    // The 0x0042 record in the globals sets code page 936. The sheet name is raw code-page bytes
    // as well, with no option byte, and its length is the byte count.
    const QByteArray stream =
        workbook(0x0500, record(0x0042, u16(936)), {SheetSpec{name, quint8(name.size()), 0, 0, cells}});
    const BiffWorkbook book = BiffWorkbook::fromWorkbookStream(stream);
    QCOMPARE(book.error(), BiffWorkbook::Error::None);
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("一班")});
    QCOMPARE(book.columnA(0).texts, QStringList{QStringLiteral("张三")});
}

void TestBiffWorkbook::listsWorksheetsOnly()
{
    // B is hidden but is still a worksheet, so it stays in the list; Chart1 is dropped because of
    // its sheet type 2.
    SheetSpec hidden = latinSheet("B");
    hidden.hidden = 1;
    const BiffWorkbook book =
        BiffWorkbook::fromWorkbookStream(workbook(0x0600, {}, {latinSheet("A"), latinSheet("Chart1", {}, 2), hidden}));
    QCOMPARE(book.error(), BiffWorkbook::Error::None);
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Counting all sheets, index 2 would be B. NoSuchSheet shows that columnA counts worksheets
    // only, and after Chart1 is skipped only indexes 0 and 1 exist.
    QCOMPARE(book.columnA(2).error, BiffWorkbook::Error::NoSuchSheet);
}

void TestBiffWorkbook::cellKindsOfColumnA()
{
    // XF 0 general, XF 1 a custom Chinese date format, XF 2 built-in time "h:mm".
    const QByteArray dateFormat = utf16(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    // A FORMAT record defines format 164 as a UTF-16 string (character count, option byte 1). Each
    // XF body after it is a font index, a format index (0, 164, 20) and 16 zero bytes, and cells
    // refer to the XFs by position.
    const QByteArray before = record(0x041E, u16(164) + u16(quint16(dateFormat.size() / 2)) + char(1) + dateFormat)
        + record(0x00E0, u16(0) + u16(0) + QByteArray(16, '\0'))
        + record(0x00E0, u16(0) + u16(164) + QByteArray(16, '\0'))
        + record(0x00E0, u16(0) + u16(20) + QByteArray(16, '\0'));
    // A BIFF8 LABEL gives a character count, option byte 1 for UTF-16, and then the characters.
    const QByteArray label =
        record(0x0204, u16(0) + u16(0) + u16(0) + u16(2) + char(1) + utf16(QStringLiteral("张三")));
    // Row 1 holds 45292.5 under XF 1 and shows only the date; row 2 holds 0.75 of a day under XF
    // 2, which is 0.75 × 24 = 18 hours. In RK values the low two bits are flags: 0x02 marks an
    // integer in the upper 30 bits (42), and 0x03 also divides by 100 (350 → 3.5). The row-4
    // record carries two RK cells, A = 3.5 and B = 0, and only A is read.
    const QByteArray cells = label // row 0: text
        + record(0x0203, u16(1) + u16(0) + u16(1) + f64(45292.5)) // row 1: a date
        + record(0x0203, u16(2) + u16(0) + u16(2) + f64(0.75)) // row 2: a time
        + record(0x027E, u16(3) + u16(0) + u16(0) + u32((42u << 2) | 0x02)) // row 3: RK integer
        + record(0x00BD, u16(4) + u16(0) + u16(0) + u32((350u << 2) | 0x03) + u16(0) + u32(0x02) + u16(1))
        + record(0x0205, u16(5) + u16(0) + u16(0) + char(1) + char(0)) // row 5: TRUE
        + record(0x0204, u16(6) + u16(1) + u16(0) + u16(1) + char(0) + "B") // column B: not read
        + bof(0x0600, 0x0020) + labelSst(7, 0, 0) + kEof // an embedded chart
        + record(0x0204, u16(8) + u16(0) + u16(0) + u16(1) + char(0) + "x")
        + record(0x00BE, u16(8) + u16(0) + u16(0) + u16(0) + u16(1)); // row 8 blanked again
    const BiffWorkbook book = BiffWorkbook::fromWorkbookStream(workbook(0x0600, before, {latinSheet("S", cells)}));
    QCOMPARE(book.error(), BiffWorkbook::Error::None);
    const BiffWorkbook::Column column = book.columnA(0);
    QCOMPARE(column.error, BiffWorkbook::Error::None);
    // Six entries are expected. Nothing comes from column B, and nothing from the embedded chart's
    // row-7 cell, whose string index has no table behind it yet leaves the column undamaged. Row 8
    // adds nothing because the last record blanks A and B there, over the earlier "x".
    QCOMPARE(column.texts,
             (QStringList{QStringLiteral("张三"), QStringLiteral("2024-01-01"), QStringLiteral("18:00:00"),
                          QStringLiteral("42"), QStringLiteral("3.5"), QStringLiteral("1")}));
}

void TestBiffWorkbook::sharedStringsAcrossContinue()
{
    // String 0 starts compressed and goes on in UTF-16 after the CONTINUE's option byte; string 1
    // has formatting runs and phonetic data that run on into the next CONTINUE, where no option
    // byte comes; string 2 is only space.
    const QByteArray sst = record(0x00FC, u32(3) + u32(3) + u16(4) + char(0) + "ab");
    // Option byte 1 switches the rest of string 0 to UTF-16. String 1 follows: 2 characters,
    // option 0x0C (rich text and phonetic flags), 1 formatting run of 4 bytes, 3 phonetic bytes,
    // "ok", then half of the run.
    const QByteArray continue1 = record(0x003C,
                                        char(1) + utf16(QStringLiteral("中文")) + u16(2) + char(0x0C) + u16(1) + u32(3)
                                            + "ok" + QByteArray(2, '\x11'));
    const QByteArray continue2 =
        record(0x003C, QByteArray(2, '\x11') + QByteArray(3, '\x22') + u16(3) + char(0) + "   ");
    // Rows 0 to 3 ask for strings 1, 0, 2 and the absent 3.
    const QByteArray cells = labelSst(0, 0, 1) + labelSst(1, 0, 0) + labelSst(2, 0, 2) + labelSst(3, 0, 3);
    const BiffWorkbook book =
        BiffWorkbook::fromWorkbookStream(workbook(0x0600, {}, {latinSheet("S", cells)}, sst + continue1 + continue2));
    const BiffWorkbook::Column column = book.columnA(0);
    // Index 3 is past the table: the names above it stand, with the error.
    QCOMPARE(column.texts, (QStringList{QStringLiteral("ok"), QStringLiteral("ab中文")}));
    QCOMPARE(column.error, BiffWorkbook::Error::Damaged);
}

// What LibreOffice's fixture (formulas.xls) does not hold: long and Excel 95 text results, formulas
// in other columns, error codes, damage.
void TestBiffWorkbook::formulaResults_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("damaged");
    const QByteArray text = special(0);
    // The SHRFMLA record between the formula and its 0x0207 text is passed over. The text declares
    // 6 characters: 3 compressed in this record and 3 in UTF-16 after the CONTINUE's option byte
    // 1.
    QTest::addRow("text result after SHRFMLA, running on into a CONTINUE")
        << workbook(0x0600, {},
                    {latinSheet("S",
                                formula(0, 0, text) + record(0x04BC, QByteArray(10, '\0'))
                                    + record(0x0207, u16(6) + char(0) + "abc")
                                    + record(0x003C, char(1) + utf16(QStringLiteral("中文字"))))})
        << QStringList{QStringLiteral("abc中文字")} << false;
    // B1's text claims the first 0x0207 record. The second, "C", follows no pending formula. A2's
    // text formula has no 0x0207 after it and adds nothing, so only 2.5 is listed. The
    // string-table cell sits in column B, where the absent table has no effect.
    QTest::addRow("a text result in column B is not column A's") << workbook(
        0x0600, {},
        {latinSheet("S",
                    formula(0, 0, f64(2.5)) + formula(1, 1, text) + record(0x0207, u16(1) + char(0) + "B")
                        + record(0x0207, u16(1) + char(0) + "C") + formula(2, 0, text) + labelSst(3, 1, 0))})
                                                                 << QStringList{QStringLiteral("2.5")} << false;
    // The booleans come from a formula (1) and from a constant (0). Error codes 0x1D and 0x17 read
    // as #NAME? and #REF! from either record kind. The unknown code 0x99, an empty result and a
    // zero-length text give no entry.
    QTest::addRow("booleans, errors, empty text, formula and constant alike")
        << workbook(0x0600, {},
                    {latinSheet("S",
                                formula(0, 0, special(1, 1)) + boolErr(1, 0, false) + formula(2, 0, special(2, 0x1D))
                                    + boolErr(3, 0x17, true) + formula(4, 0, special(2, 0x99))
                                    + formula(5, 0, special(3)) + formula(6, 0, text) + record(0x0207, u16(0)))})
        << QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("#NAME?"), QStringLiteral("#REF!")}
        << false;
    // The text claims 100 UTF-16 characters but only 3 bytes follow its length. The column is
    // marked damaged, keeps 7 and stops, so the 8 in row 2 is never listed.
    QTest::addRow("text result claiming more than its record")
        << workbook(0x0600, {},
                    {latinSheet("S",
                                formula(0, 0, f64(7)) + formula(1, 0, text) + record(0x0207, u16(100) + char(1) + "ab")
                                    + formula(2, 0, f64(8)))})
        << QStringList{QStringLiteral("7")} << true;
    const QByteArray name = gbk(QStringLiteral("张三"));
    // An Excel 95 text result is a byte count and then code-page bytes, with no option byte; the
    // sheet name "S" has no option byte either.
    QTest::addRow("Excel 95 text result in its code page")
        << workbook(0x0500, record(0x0042, u16(936)),
                    {SheetSpec{"S", 1, 0, 0, formula(0, 0, text) + record(0x0207, u16(quint16(name.size())) + name)}})
        << QStringList{QStringLiteral("张三")} << false;
}

void TestBiffWorkbook::formulaResults()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, texts);
    QFETCH(bool, damaged);
    const BiffWorkbook book = BiffWorkbook::fromWorkbookStream(stream);
    // In every row the book itself opens without error; damage shows only in the column.
    QCOMPARE(book.error(), BiffWorkbook::Error::None);
    const BiffWorkbook::Column column = book.columnA(0);
    QCOMPARE(column.texts, texts);
    QCOMPARE(column.error, damaged ? BiffWorkbook::Error::Damaged : BiffWorkbook::Error::None);
}

void TestBiffWorkbook::encryptedWorkbook()
{
    const BiffWorkbook book =
        BiffWorkbook::fromWorkbookStream(workbook(0x0600, record(0x002F, QByteArray(54, '\x5A')), {latinSheet("S")}));
    QCOMPARE(book.error(), BiffWorkbook::Error::Encrypted);
    QCOMPARE(book.columnA(0).error, BiffWorkbook::Error::Encrypted);
}

QTEST_GUILESS_MAIN(TestBiffWorkbook)
#include "tst_biffworkbook.moc"
