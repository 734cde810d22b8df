/*
 * Checks XlsWorkbook against fixture workbooks. sheetNames must list worksheets in order,
 * readNames must return the non-blank texts of column A of one sheet, and readBook must agree with
 * those two calls made in turn. Broken, protected and missing files must give an error with a
 * description, a source and a non-zero code. Damaged files must give the names read before the
 * damage, without the process's peak memory growing by 64 MiB or more. numberText is checked on
 * its own for how cell numbers become text.
 */
#include "XlsWorkbook.h"

#include <QFile>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {
QString fixture(const char *name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromUtf8(name);
}

// As make_xls.py writes long.xls.
QStringList longNames()
{
    // Rows 0 to 139 give "Student NNN " padded with 'x' to 60 characters; for example, row 7 is
    // "Student 007 " plus 48 'x'. Rows 140 to 239 give "学生", the three-digit row and 40 copies of
    // '长', 45 characters in all. The list must match the fixture exactly and in order.
    QStringList names;
    for (int row = 0; row < 240; ++row) {
        if (row < 140)
            names.append(QStringLiteral("Student %1 ").arg(row, 3, 10, QLatin1Char('0')).leftJustified(60, u'x'));
        else
            names.append(QStringLiteral("学生%1").arg(row, 3, 10, QLatin1Char('0')) + QString(40, u'长'));
    }
    return names;
}

// The peak resident memory of this process so far, in KiB (0 where unknown).
long peakMemoryKiB()
{
#ifdef Q_OS_LINUX
    // ru_maxrss is the peak resident size, in KiB on Linux, and it never falls, so the difference
    // between two readings shows only growth of the peak. On other platforms both readings are 0,
    // and the memory check always passes.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss;
#endif
    return 0;
}
} // namespace

class TestXlsWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void listsWorksheetsInOrder();
    void readsColumnA_data();
    void readsColumnA();
    void brokenWorkbooksGiveErrors_data();
    void brokenWorkbooksGiveErrors();
    void unknownSheetGivesError();
    void bookReadsAsSheetsThenFirstSheet_data();
    void bookReadsAsSheetsThenFirstSheet();
    void damagedWorkbooksGiveWhatTheyCan_data();
    void damagedWorkbooksGiveWhatTheyCan();
    void numberText_data();
    void numberText();
};

void TestXlsWorkbook::listsWorksheetsInOrder()
{
    const XlsWorkbook::SheetsResult result = XlsWorkbook::sheetNames(fixture("names.xls"));
    QVERIFY(!result.error);
    QCOMPARE(result.sheets, (QStringList{QStringLiteral("一班"), QStringLiteral("二班")}));
}

void TestXlsWorkbook::readsColumnA_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("names");

    // Only column A is read. Blank cells are skipped, surrounding spaces and repeated names are
    // kept, and numbers come back as text such as "42" and "3.5". A sheet with data only in column
    // B gives an empty list and no error.
    QTest::addRow("names, numbers, blanks skipped")
        << fixture("names.xls") << QStringLiteral("一班")
        << QStringList{QStringLiteral("张三"), QStringLiteral(" 李四 "), QStringLiteral("42"),
                       QStringLiteral("3.5"),  QStringLiteral("王五"),   QStringLiteral("张三")};
    QTest::addRow("data only in column B") << fixture("names.xls") << QStringLiteral("二班") << QStringList();
    QTest::addRow("first sheet only column B") << fixture("onlyb.xls") << QStringLiteral("Sheet1") << QStringList();
    QTest::addRow("second sheet") << fixture("onlyb.xls") << QStringLiteral("Sheet2")
                                  << QStringList{QStringLiteral("丙"), QStringLiteral("丁")};
    // The used range starts at row 3; its last rows are read all the same.
    QTest::addRow("names start below row 1")
        << fixture("onlyb.xls") << QStringLiteral("Sheet3")
        << QStringList{QStringLiteral("戊"), QStringLiteral("己"), QStringLiteral("庚")};
    QTest::addRow("shared strings split over CONTINUE records")
        << fixture("long.xls") << QStringLiteral("名单") << longNames();
    // Results as saved by LibreOffice (make_office.sh): texts, numbers, booleans as 1 or 0, error
    // values as their text, a date in its format; the empty and the space-only text give no name.
    const QStringList formulaResults{QStringLiteral("张三"),    QStringLiteral("LI SI"),      QStringLiteral("42"),
                                     QStringLiteral("0.25"),    QStringLiteral("1"),          QStringLiteral("0"),
                                     QStringLiteral("#DIV/0!"), QStringLiteral("2026-01-05"), QStringLiteral("王五"),
                                     QStringLiteral("赵六"),    QStringLiteral("孙七"),       QStringLiteral("14"),
                                     QStringLiteral("15"),      QStringLiteral("#N/A")};
    const QStringList otherSheet{QStringLiteral("张三"), QStringLiteral("第2组")};
    // The .xls and .xlsx files share one expected list, so readNames must give formula results in
    // both formats.
    QTest::addRow("formula results, .xls") << fixture("formulas.xls") << QStringLiteral("公式") << formulaResults;
    QTest::addRow("formula results, .xlsx") << fixture("formulas.xlsx") << QStringLiteral("公式") << formulaResults;
    QTest::addRow("formulas on another sheet, .xls") << fixture("formulas.xls") << QStringLiteral("二班") << otherSheet;
    QTest::addRow("formulas on another sheet, .xlsx")
        << fixture("formulas.xlsx") << QStringLiteral("二班") << otherSheet;
}

void TestXlsWorkbook::readsColumnA()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QStringList, names);
    const XlsWorkbook::NamesResult result = XlsWorkbook::readNames(file, sheet);
    QVERIFY2(!result.error, qPrintable(result.error ? result.error->description : QString()));
    QCOMPARE(result.names, names);
}

// An empty `says` matches any description, because QString::contains with an empty text is always
// true. Only the protected workbook must mention "密码" in its message.
void TestXlsWorkbook::brokenWorkbooksGiveErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    QTest::addRow("corrupt") << fixture("corrupt.xls") << QString();
    QTest::addRow("password-protected") << fixture("protected.xls") << QStringLiteral("密码");
    QTest::addRow("text file") << fixture("names-utf8.txt") << QString();
    QTest::addRow("missing") << fixture("missing.xls") << QString();
}

void TestXlsWorkbook::brokenWorkbooksGiveErrors()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    const XlsWorkbook::SheetsResult sheets = XlsWorkbook::sheetNames(file);
    QVERIFY(sheets.error);
    QVERIFY(!sheets.error->description.isEmpty());
    QVERIFY2(sheets.error->description.contains(says), qPrintable(sheets.error->description));
    QVERIFY(!sheets.error->source.isEmpty());
    QVERIFY(sheets.error->code != 0);
    // A file that cannot be listed must also fail when names are read, whatever sheet is asked
    // for.
    QVERIFY(XlsWorkbook::readNames(file, QStringLiteral("一班")).error);
}

void TestXlsWorkbook::unknownSheetGivesError()
{
    // An unknown sheet name is an error, and no names from any other sheet are returned.
    const XlsWorkbook::NamesResult result = XlsWorkbook::readNames(fixture("names.xls"), QStringLiteral("三班"));
    QVERIFY(result.error);
    QVERIFY(result.names.isEmpty());
}

void TestXlsWorkbook::bookReadsAsSheetsThenFirstSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("names") << fixture("names.xls");
    QTest::addRow("first sheet only column B") << fixture("onlyb.xls");
    QTest::addRow("continued shared strings") << fixture("long.xls");
    QTest::addRow("corrupt") << fixture("corrupt.xls");
    QTest::addRow("password-protected") << fixture("protected.xls");
    QTest::addRow("missing") << fixture("missing.xls");
}

// Selecting a workbook reads it once; what that gives must be what listing it and then reading
// its first worksheet give.
void TestXlsWorkbook::bookReadsAsSheetsThenFirstSheet()
{
    QFETCH(QString, file);
    const XlsWorkbook::BookResult book = XlsWorkbook::readBook(file);
    const XlsWorkbook::SheetsResult sheets = XlsWorkbook::sheetNames(file);
    // The two errors must agree in presence, code and description. Only when both calls succeed
    // are the sheet lists compared. The first sheet's names and error presence are then compared
    // against a separate readNames call.
    QCOMPARE(bool(book.error), bool(sheets.error));
    if (sheets.error) {
        QCOMPARE(book.error->code, sheets.error->code);
        QCOMPARE(book.error->description, sheets.error->description);
        return;
    }
    QCOMPARE(book.sheets, sheets.sheets);
    QVERIFY(!sheets.sheets.isEmpty());
    const XlsWorkbook::NamesResult first = XlsWorkbook::readNames(file, sheets.sheets.first());
    QCOMPARE(book.firstSheet.names, first.names);
    QCOMPARE(bool(book.firstSheet.error), bool(first.error));
}

// Shaped like the inputs that crashed or exhausted the library used before, or found crashing it
// (see make_xls.py). Damage in the cells gives an error with the names above it; damage where
// nothing is read gives the names.
void TestXlsWorkbook::damagedWorkbooksGiveWhatTheyCan_data()
{
    // sheetsListed says whether sheetNames succeeds, and namesComplete says whether readNames of
    // 一班 succeeds. names is what readNames returns either way, so a false namesComplete with names
    // means an error plus the names read before it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sheetsListed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("namesComplete");
    const QStringList all{QStringLiteral("张三"), QStringLiteral(" 李四 "), QStringLiteral("42"),
                          QStringLiteral("3.5"),  QStringLiteral("王五"),   QStringLiteral("张三")};
    const QStringList firstTwo = all.first(2);
    QTest::addRow("three bytes changed") << fixture("damaged-3bytes.xls") << false << QStringList() << false;
    QTest::addRow("record length changed") << fixture("freexl-segv.xls") << true << firstTwo << false;
    QTest::addRow("stream name length changed") << fixture("freexl-stack.xls") << true << all << true;
    QTest::addRow("label claiming 131,070 bytes") << fixture("damaged-overread.xls") << true << firstTwo << false;
    QTest::addRow("shared strings over CONTINUE, then a second table")
        << fixture("damaged-sst.xls") << true << QStringList{QStringLiteral("甲乙"), QStringLiteral("王五赵六abc")}
        << false;
    QTest::addRow("13 KB claiming huge counts")
        << fixture("damaged-counts.xls") << true << QStringList{QStringLiteral("张三")} << false;
}

void TestXlsWorkbook::damagedWorkbooksGiveWhatTheyCan()
{
    QFETCH(QString, file);
    QFETCH(bool, sheetsListed);
    QFETCH(QStringList, names);
    QFETCH(bool, namesComplete);
    // Taken before the calls, so the later difference is the growth of the peak caused by them; 64
    // * 1024 KiB is 64 MiB.
    const long before = peakMemoryKiB();

    const XlsWorkbook::SheetsResult sheets = XlsWorkbook::sheetNames(file);
    QCOMPARE(!sheets.error, sheetsListed);
    if (sheets.error) {
        QVERIFY(!sheets.error->description.isEmpty());
        QVERIFY(sheets.error->code != 0);
    } else {
        // value(0) gives an empty text on an empty list, so an empty list fails this comparison
        // instead of crashing.
        QCOMPARE(sheets.sheets.value(0), QStringLiteral("一班"));
    }
    const XlsWorkbook::NamesResult result = XlsWorkbook::readNames(file, QStringLiteral("一班"));
    QCOMPARE(!result.error, namesComplete);
    QCOMPARE(result.names, names);

    // The library before allocated gigabytes for some of these; a few megabytes do here.
    QVERIFY2(peakMemoryKiB() - before < 64 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
}

// Whole values print without a decimal point or an exponent, even 20240101. 0.1 + 0.2 is not
// exactly 0.3 as a double, yet it must print as "0.3", so numberText cannot show every significant
// digit.
void TestXlsWorkbook::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("integer") << 42.0 << QStringLiteral("42");
    QTest::addRow("negative") << -7.0 << QStringLiteral("-7");
    QTest::addRow("fraction") << 3.5 << QStringLiteral("3.5");
    QTest::addRow("student number") << 20240101.0 << QStringLiteral("20240101");
    QTest::addRow("repeating") << 0.1 + 0.2 << QStringLiteral("0.3");
}

void TestXlsWorkbook::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(XlsWorkbook::numberText(value), text);
}

// Runs under a QCoreApplication. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestXlsWorkbook)
#include "tst_xlsworkbook.moc"
