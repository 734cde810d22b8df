/*
 * Checks that workbooks, CSV lists and question documents in the newer zip-based formats read
 * exactly like their older counterparts, by reading fixture pairs with the same reader and
 * comparing the results. It also feeds hand-written worksheet XML to XlsxWorkbook to cover formula
 * cells, checks how CSV fields are split, and checks that damaged or wrong files give errors with
 * a description, a source and a code. XlsWorkbook is called for both .xls and .xlsx files, and
 * NameFile::readText for both .txt and .csv.
 */
#include "NameFile.h"
#include "QuestionBank.h"
#include "XlsWorkbook.h"
#include "XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString fixture(const QString &name)
{
    // VELMORA_TEST_DATA is a string literal given at build time; literal concatenation joins it to
    // "/" to form the fixture folder path.
    return QStringLiteral(VELMORA_TEST_DATA "/") + name;
}
} // namespace

// Workbooks, CSV lists and question documents as people save them today, read exactly as the
// older kinds they stand in for: the fixtures are the older files saved again by LibreOffice.
class TestOfficeFiles : public QObject
{
    Q_OBJECT

private slots:
    void xlsxReadsLikeXls_data();
    void xlsxReadsLikeXls();
    void formulaCellsAsExcelWritesThem_data();
    void formulaCellsAsExcelWritesThem();
    void csvReadsLikeText_data();
    void csvReadsLikeText();
    void csvFields_data();
    void csvFields();
    void docxReadsLikeDoc_data();
    void docxReadsLikeDoc();
    void brokenWorkbooksGiveErrors_data();
    void brokenWorkbooksGiveErrors();
    void brokenDocumentsGiveErrors_data();
    void brokenDocumentsGiveErrors();
    void libraryListsTheNewKinds();
};

void TestOfficeFiles::xlsxReadsLikeXls_data()
{
    QTest::addColumn<QString>("xlsx");
    QTest::addColumn<QString>("xls");
    QTest::addRow("names, numbers, blanks; data only in column B") << "names.xlsx"
                                                                   << "names.xls";
    QTest::addRow("column B only; names below row 1") << "onlyb.xlsx"
                                                      << "onlyb.xls";
    QTest::addRow("formula results") << "formulas.xlsx"
                                     << "formulas.xls";
}

void TestOfficeFiles::xlsxReadsLikeXls()
{
    QFETCH(QString, xlsx);
    QFETCH(QString, xls);
    const XlsWorkbook::SheetsResult newer = XlsWorkbook::sheetNames(fixture(xlsx));
    const XlsWorkbook::SheetsResult older = XlsWorkbook::sheetNames(fixture(xls));
    // On failure the newer file's error description is printed, since that file is the one under
    // test.
    QVERIFY2(!newer.error, qPrintable(newer.error ? newer.error->description : QString()));
    QVERIFY(!older.error);
    QCOMPARE(newer.sheets, older.sheets);
    // At least two sheets, and later at least one non-empty name list, are required, so empty
    // workbooks cannot pass the comparison.
    QVERIFY(newer.sheets.size() >= 2);
    bool anyNames = false;
    for (const QString &sheet : older.sheets) {
        // Both files are read sheet by sheet, using the sheet names from the older file.
        const XlsWorkbook::NamesResult a = XlsWorkbook::readNames(fixture(xlsx), sheet);
        const XlsWorkbook::NamesResult b = XlsWorkbook::readNames(fixture(xls), sheet);
        QVERIFY2(!a.error, qPrintable(a.error ? a.error->description : QString()));
        QCOMPARE(a.names, b.names);
        anyNames = anyNames || !a.names.isEmpty();
    }
    QVERIFY(anyNames);
}

// What LibreOffice never writes but Excel does: shared formulas whose later cells carry only a
// bare <f>, array formulas, formulas saved without a result.
void TestOfficeFiles::formulaCellsAsExcelWritesThem_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("names");
    // A1 starts shared formula 0 and A2 carries only si="0", and A3 and A4 do the same with
    // numbers; the expected list shows that the cached results in <v> are read, bare followers
    // included, and that B1, being in column B, is not part of column A.
    QTest::addRow("shared formulas") << QByteArray(
        R"(<row r="1"><c r="A1" t="str"><f t="shared" ref="A1:A2" si="0">B1&amp;C1</f><v>王五</v></c>)"
        R"(<c r="B1" t="str"><f t="shared" ref="B1:B2" si="1">C1</f><v>B</v></c></row>)"
        R"(<row r="2"><c r="A2" t="str"><f t="shared" si="0"/><v>赵六</v></c></row>)"
        R"(<row r="3"><c r="A3"><f t="shared" ref="A3:A4" si="2">ROW()*10</f><v>30</v></c></row>)"
        R"(<row r="4"><c r="A4"><f t="shared" si="2"/><v>40</v></c></row>)")
                                     << QStringList{QStringLiteral("王五"), QStringLiteral("赵六"),
                                                    QStringLiteral("30"), QStringLiteral("40")};
    QTest::addRow("array formula") << QByteArray(
        R"(<row r="1"><c r="A1" t="str"><f t="array" ref="A1:A1">UPPER(B1)</f><v>LI SI</v></c></row>)")
                                   << QStringList{QStringLiteral("LI SI")};
    // Error cells (t="e") and boolean cells (t="b") give their stored text as it is, a true
    // boolean giving "1".
    QTest::addRow("error and boolean constants read as formula results do")
        << QByteArray(R"(<row r="1"><c r="A1" t="e"><v>#REF!</v></c></row>)"
                      R"(<row r="2"><c r="A2" t="b"><v>1</v></c></row>)"
                      R"(<row r="3"><c r="A3" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)")
        << QStringList{QStringLiteral("#REF!"), QStringLiteral("1"), QStringLiteral("#DIV/0!")};
    // A formula with no <v>, an empty <v> or a <v> of spaces counts as a blank cell and is
    // skipped.
    QTest::addRow("saved without a result")
        << QByteArray(R"(<row r="1"><c r="A1"><f>B1</f></c></row>)"
                      R"(<row r="2"><c r="A2" t="str"><f>B2</f><v></v></c></row>)"
                      R"(<row r="3"><c r="A3" t="str"><f>""</f><v>  </v></c></row>)")
        << QStringList();
}

void TestOfficeFiles::formulaCellsAsExcelWritesThem()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, names);
    // Builds a workbook from parts held in memory: workbook.xml names one sheet with relationship
    // rId1, the relationships file maps rId1 to worksheets/sheet1.xml under the xl folder, and the
    // sheet part wraps the row data.
    const XlsxWorkbook book = XlsxWorkbook::fromParts({
        {QStringLiteral("xl/workbook.xml"),
         R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(</Relationships>)"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"},
    });
    QCOMPARE(book.error(), XlsxWorkbook::Error::None);
    // columnA(0) reads column A of the first sheet; the column carries its own error, checked
    // apart from the workbook's.
    const BiffWorkbook::Column column = book.columnA(0);
    QCOMPARE(column.error, XlsxWorkbook::Error::None);
    QCOMPARE(column.texts, names);
}

void TestOfficeFiles::csvReadsLikeText_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("text");
    QTest::addRow("UTF-8") << "names-utf8.csv"
                           << "names-utf8.txt";
    QTest::addRow("GBK") << "names-gbk.csv"
                         << "names-gbk.txt";
}

void TestOfficeFiles::csvReadsLikeText()
{
    QFETCH(QString, csv);
    QFETCH(QString, text);
    const NameFile::ReadResult a = NameFile::readText(fixture(csv));
    const NameFile::ReadResult b = NameFile::readText(fixture(text));
    QVERIFY(a.ok);
    QVERIFY(b.ok);
    // The text fixture must yield names, so two empty results cannot pass as equal.
    QVERIFY(!b.names.isEmpty());
    QCOMPARE(a.names, b.names);
}

void TestOfficeFiles::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Only the first field of each record is a name; later fields are dropped.
    QTest::addRow("first column only") << "张三,1,男\r\n李四,2,女\r\n" << QStringList{"张三", "李四"};
    QTest::addRow("comma inside quotes") << "\"王,五\",x\n" << QStringList{"王,五"};
    QTest::addRow("doubled quote") << "\"say \"\"hi\"\"\"\n" << QStringList{"say \"hi\""};
    // A quoted first field keeps its line break, and a line break inside a later quoted field does
    // not start a new record, so 赵六 is the second name.
    QTest::addRow("line break inside quotes, later field too") << "\"上\r\n下\",\"a\r\nb\"\r\n赵六\r\n"
                                                               << QStringList{"上\r\n下", "赵六"};
    QTest::addRow("blank and space-only first fields skipped")
        << ",x\r\n   ,y\r\n\"  \"\r\n\r\n钱七" << QStringList{"钱七"};
    QTest::addRow("spaces kept round a name, a tab alone skipped") << " 孙八 ,x\n\t\n" << QStringList{" 孙八 "};
    QTest::addRow("lone CR ends a record") << "甲\r乙\r" << QStringList{"甲", "乙"};
    // Without a closing quote the field runs to the end of the text, line break included.
    QTest::addRow("unclosed quote runs to the end") << "\"周九\n吴十" << QStringList{"周九\n吴十"};
    // A quote that does not open a field is kept as an ordinary character.
    QTest::addRow("quote inside an unquoted field") << "a\"b,c\n" << QStringList{"a\"b"};
}

void TestOfficeFiles::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(NameFile::namesFromCsv(text), names);
}

void TestOfficeFiles::docxReadsLikeDoc_data()
{
    QTest::addColumn<QString>("docx");
    QTest::addColumn<QString>("doc");
    // The outcome is stored as an int, so the column needs no registered metatype.
    QTest::addColumn<int>("outcome");
    QTest::addRow("questions") << "bank.docx"
                               << "bank.doc" << int(QuestionBank::Outcome::Read);
    QTest::addRow("no table") << "bank-notable.docx"
                              << "bank-notable.doc" << int(QuestionBank::Outcome::NoTable);
    QTest::addRow("five columns") << "bank-5cols.docx"
                                  << "bank-5cols.doc" << int(QuestionBank::Outcome::NotTemplate);
}

void TestOfficeFiles::docxReadsLikeDoc()
{
    QFETCH(QString, docx);
    QFETCH(QString, doc);
    QFETCH(int, outcome);
    const QuestionBank::ReadResult a = QuestionBank::read(fixture(docx));
    const QuestionBank::ReadResult b = QuestionBank::read(fixture(doc));
    // The older reader's outcome is checked first, so a faulty fixture shows up before the newer
    // reader is blamed.
    QCOMPARE(int(b.outcome), outcome);
    QCOMPARE(int(a.outcome), outcome);
    // Beyond the outcome, the message, the records and the numbers must also match.
    QCOMPARE(a.message(), b.message());
    QCOMPARE(a.records, b.records);
    QCOMPARE(a.numbers, b.numbers);
}

void TestOfficeFiles::brokenWorkbooksGiveErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("cut short") << "names-cut.xlsx";
    QTest::addRow("shared strings inflate to 65 MiB") << "names-bomb.xlsx";
    QTest::addRow("a zip without a workbook") << "bank.docx";
}

void TestOfficeFiles::brokenWorkbooksGiveErrors()
{
    QFETCH(QString, file);
    // The error may come with the sheet list or with the sheet: a bomb in the shared strings is met
    // only when a sheet's names are read.
    const XlsWorkbook::SheetsResult sheets = XlsWorkbook::sheetNames(fixture(file));
    // The error is taken from the sheet list if it has one, otherwise from reading the first
    // sheet.
    std::optional<XlsWorkbook::Error> error = sheets.error;
    if (!error) {
        QVERIFY(!sheets.sheets.isEmpty());
        error = XlsWorkbook::readNames(fixture(file), sheets.sheets.first()).error;
    }
    QVERIFY(error);
    QVERIFY(!error->description.isEmpty());
    QVERIFY(!error->source.isEmpty());
    // Every error must carry a description, a source and a non-zero code.
    QVERIFY(error->code != 0);
}

void TestOfficeFiles::brokenDocumentsGiveErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("cut short") << "bank-cut.docx";
    QTest::addRow("document inflates to 65 MiB, claims 1,000 bytes") << "bank-bomb.docx";
    QTest::addRow("a zip without a document") << "bank-nodocument.docx";
    // A workbook is a valid zip but not a document, so it must fail too.
    QTest::addRow("a workbook") << "names.xlsx";
}

void TestOfficeFiles::brokenDocumentsGiveErrors()
{
    QFETCH(QString, file);
    const QuestionBank::ReadResult result = QuestionBank::read(fixture(file));
    QCOMPARE(int(result.outcome), int(QuestionBank::Outcome::Failed));
    // The message must begin and end with fixed texts; the full message is printed on failure.
    QVERIFY2(result.message().startsWith(QStringLiteral("打开文档时发生错误(")), qPrintable(result.message()));
    QVERIFY(result.message().endsWith(QStringLiteral(",请与我们联系")));
    QVERIFY(result.records.isEmpty());
}

void TestOfficeFiles::libraryListsTheNewKinds()
{
    QTemporaryDir dir;
    for (const char *name : {"b.csv", "a.xlsx", "c.XLSX", "d.CSV", "e.txt", "f.xls"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The newer kinds are listed only with lowercase extensions, sorted by name together with the
    // older kinds.
    QCOMPARE(NameFile::libraryFiles(dir.path()), (QStringList{"a.xlsx", "b.csv", "e.txt", "f.xls"}));
    QVERIFY(NameFile::kindOf(QStringLiteral("一班.xlsx")) == NameFile::Kind::Workbook);
    // As with the older kinds, the last extension decides: .xlsx is a workbook and .csv is text.
    QVERIFY(NameFile::kindOf(QStringLiteral("一班.csv")) == NameFile::Kind::Text);
}

QTEST_GUILESS_MAIN(TestOfficeFiles)
#include "tst_officefiles.moc"
