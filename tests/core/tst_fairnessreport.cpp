/*
 * Tests the draw-history reader and the fairness report built on it. Day files are written to a
 * temporary folder as the program would write them. HistoryRecords reads them into records of
 * kind, source and results, and FairnessReport::fromRecords groups the records by kind and source,
 * counts each entry and runs a chi-square test against an even spread. Other tests check the
 * p-value and regularized gamma functions against closed forms and known critical values, the line
 * parser one line at a time, and how the CSV export quotes its fields.
 */
#include "FairnessReport.h"
#include "HistoryRecords.h"
#include "TextCodec.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using HistoryRecords::Kind;

namespace {
// A day's file as the program writes it: GB18030, CR LF.
bool writeDay(const QString &folder, const QDate &day, const QStringList &lines)
{
    // Month and day are not zero-padded, so month 3, day 2 gives a name ending in -3-2.txt.
    const QString name = QStringLiteral("%1-%2-%3.txt").arg(day.year()).arg(day.month()).arg(day.day());
    return TextCodec::writeFile(QDir(folder).filePath(name), TextCodec::joinLines(lines));
}

// Returns one history line per draw for the given source, all with the same timestamp. Each pass
// takes one draw from every name that has draws left, so {甲: 2, 乙: 1} gives 甲, 乙, 甲. A count of
// zero never yields a line.
QStringList nameLines(const QString &source, const QList<QPair<QString, int>> &counts)
{
    QStringList lines;
    // Interleaved, as draws come: one of each in turn while any is left.
    QList<QPair<QString, int>> left = counts;
    bool any = true;
    while (any) {
        any = false;
        for (auto &[name, count] : left) {
            if (count-- > 0) {
                lines.append(QStringLiteral("2026/3/2 9:03:07  从 ") + source + QStringLiteral(" 抽到: ") + name);
                any = true;
            }
        }
    }
    return lines;
}

// Finds the group for a kind and source, or returns null. The pointer points into the list, so it
// stays valid only while that list lives unchanged.
const FairnessReport::Group *groupOf(const QList<FairnessReport::Group> &groups, Kind kind, const QString &source)
{
    for (const FairnessReport::Group &group : groups) {
        if (group.kind == kind && group.source == source)
            return &group;
    }
    return nullptr;
}
} // namespace

class TestFairnessReport : public QObject
{
    Q_OBJECT

private slots:
    void pValues_data();
    void pValues();
    void regularizedGamma_data();
    void regularizedGamma();
    void parsesHistoryLines_data();
    void parsesHistoryLines();
    void plantedBiasIsFound_data();
    void plantedBiasIsFound();
    void periodLimitsTheDays();
    void numbersFillTheirRange();
    void knownListAddsNeverDrawnEntries();
    void csvHoldsEveryEntry();
};

// Critical values of the chi-square distribution, and the closed forms for even degrees.
void TestFairnessReport::pValues_data()
{
    QTest::addColumn<double>("chiSquare");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("p");
    // addRow takes a printf-style format, so %% prints a single percent sign in the row name.
    QTest::addRow("1 df, 5%%") << 3.841458820694124 << 1 << 0.05;
    QTest::addRow("1 df, 1%%") << 6.634896601021214 << 1 << 0.01;
    QTest::addRow("1 df, 0.1%%") << 10.827566170662733 << 1 << 0.001;
    // With 2 degrees of freedom the upper tail is e^-x/2, so 10 gives e^-5. With 4 it is e^-y (1 +
    // y) for y = x/2, so 7 gives y = 3.5 and e^-3.5 × 4.5.
    QTest::addRow("2 df: e^-x/2") << 10.0 << 2 << std::exp(-5.0);
    QTest::addRow("4 df: e^-y (1 + y)") << 7.0 << 4 << std::exp(-3.5) * 4.5;
    QTest::addRow("10 df, 5%%") << 18.307038053275146 << 10 << 0.05;
    QTest::addRow("100 df, 5%%") << 124.34211340400407 << 100 << 0.05;
    // A chi-square of zero and zero degrees of freedom both give a p-value of 1.
    QTest::addRow("zero") << 0.0 << 5 << 1.0;
    QTest::addRow("no degrees of freedom") << 3.0 << 0 << 1.0;
}

void TestFairnessReport::pValues()
{
    QFETCH(double, chiSquare);
    QFETCH(int, degrees);
    QFETCH(double, p);
    const double got = FairnessReport::chiSquarePValue(chiSquare, degrees);
    // The tolerance is 1e-9 relative to the larger of p and 1, plus 1e-12. On failure both values
    // are printed to 17 significant digits.
    QVERIFY2(std::fabs(got - p) <= 1e-9 * std::max(1.0, p) + 1e-12,
             qPrintable(QStringLiteral("%1 != %2").arg(got, 0, 'g', 17).arg(p, 0, 'g', 17)));
}

void TestFairnessReport::regularizedGamma_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("p");
    // P(1/2, x) = erf(√x); P(1, x) = 1 − e^−x; P(3, x) = 1 − e^−x (1 + x + x²/2).
    for (double x : {0.01, 0.5, 1.0, 4.0, 30.0})
        QTest::addRow("a=0.5 x=%g", x) << 0.5 << x << std::erf(std::sqrt(x));
    for (double x : {0.1, 2.0, 50.0})
        QTest::addRow("a=1 x=%g", x) << 1.0 << x << -std::expm1(-x);
    for (double x : {0.5, 3.0, 4.0, 20.0})
        QTest::addRow("a=3 x=%g", x) << 3.0 << x << 1.0 - std::exp(-x) * (1 + x + x * x / 2);
}

void TestFairnessReport::regularizedGamma()
{
    QFETCH(double, a);
    QFETCH(double, x);
    QFETCH(double, p);
    QVERIFY(std::fabs(FairnessReport::regularizedGammaP(a, x) - p) < 1e-12);
    // Q is checked as the complement of P with the same absolute tolerance, so the pair must add
    // up to 1.
    QVERIFY(std::fabs(FairnessReport::regularizedGammaQ(a, x) - (1 - p)) < 1e-12);
}

void TestFairnessReport::parsesHistoryLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isDraw");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("results");
    QTest::addRow("name") << "2026/1/5 9:03:07  从 一班.txt 抽到: 张三" << true << int(Kind::Names) << "一班.txt"
                          << QStringList{"张三"};
    QTest::addRow("masked name kept as logged")
        << "2026/1/5 9:03:07  从 a.xls 抽到: 张*" << true << int(Kind::Names) << "a.xls" << QStringList{"张*"};
    QTest::addRow("number") << "2026/1/5 9:03:07  抽到数字  :17" << true << int(Kind::Numbers) << ""
                            << QStringList{"17"};
    QTest::addRow("question") << "2026/1/5 9:03:07  从 期中.doc 中抽到题目: 3" << true << int(Kind::Questions)
                              << "期中.doc" << QStringList{"3"};
    QTest::addRow("prize") << "2026/1/5 9:03:07  从 奖品.txt 中抽到奖品: 电视机" << true << int(Kind::Prizes)
                           << "奖品.txt" << QStringList{"电视机"};
    // Results are split on spaces and empty boxes are dropped, so the trailing spaces after 乙 give
    // no empty result.
    QTest::addRow("multi-box, empty boxes") << "2026/1/5 9:03:07  从 名单 中多文本抽取抽到: 甲 乙  " << true
                                            << int(Kind::MultiBox) << "名单" << QStringList{"甲", "乙"};
    QTest::addRow("older date form, midnight without a time")
        << "2025-12-31  从 一班.txt 抽到: 李四" << true << int(Kind::Names) << "一班.txt" << QStringList{"李四"};
    QTest::addRow("empty source") << "2026/1/5 9:03:07  从  抽到: 王五" << true << int(Kind::Names) << ""
                                  << QStringList{"王五"};
    QTest::addRow("no draw") << "随手记的一行" << false << 0 << "" << QStringList();
    QTest::addRow("empty") << "" << false << 0 << "" << QStringList();
}

void TestFairnessReport::parsesHistoryLines()
{
    QFETCH(QString, line);
    QFETCH(bool, isDraw);
    QFETCH(int, kind);
    QFETCH(QString, source);
    QFETCH(QStringList, results);
    const std::optional<HistoryRecords::Record> record = HistoryRecords::parseLine(line, QDate(2026, 1, 5));
    // A line that is not a draw gives no record, and the other fields are then not checked.
    QCOMPARE(record.has_value(), isDraw);
    if (!record)
        return;
    // Kind is compared as an int because the data column stores it as one.
    QCOMPARE(int(record->kind), kind);
    QCOMPARE(record->source, source);
    QCOMPARE(record->results, results);
}

void TestFairnessReport::plantedBiasIsFound_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("verdict");
    // 600 draws over 10 names means 60 expected for each. The squared deviations add up to 60, so
    // the chi-square is 1.0 on 9 degrees.
    QTest::addRow("even, with chance's ups and downs")
        << QList<int>{61, 58, 63, 57, 60, 62, 59, 60, 56, 64} << int(FairnessReport::Verdict::NoSign);
    // 660 draws means 66 expected for each. 54² + 9 × 6² = 3240, and 3240 / 66 gives a chi-square
    // of about 49 on 9 degrees.
    QTest::addRow("one name drawn twice as often")
        << QList<int>{120, 60, 60, 60, 60, 60, 60, 60, 60, 60} << int(FairnessReport::Verdict::Unusual);
    // 600 draws means 60 expected for each. The name never drawn alone adds 3600 / 60 = 60 to the
    // chi-square.
    QTest::addRow("one name never drawn")
        << QList<int>{0, 66, 66, 67, 67, 67, 66, 67, 67, 67} << int(FairnessReport::Verdict::Unusual);
    // 5 draws over 10 names means only 0.5 expected per name.
    QTest::addRow("too few draws to tell")
        << QList<int>{3, 0, 1, 0, 0, 0, 0, 0, 0, 1} << int(FairnessReport::Verdict::TooFew);
}

void TestFairnessReport::plantedBiasIsFound()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, verdict);
    QTemporaryDir dir;
    QList<QPair<QString, int>> planted;
    QStringList names;
    for (int i = 0; i < counts.size(); ++i) {
        names.append(QStringLiteral("学生%1").arg(i));
        planted.append({names.last(), counts.at(i)});
    }
    // The planted counts are interleaved, so each name is spread through the day's lines.
    QStringList lines = nameLines(QStringLiteral("一班.txt"), planted);
    // Other kinds on the same day are counted apart.
    lines.append(QStringLiteral("2026/3/2 9:03:07  抽到数字  :5"));
    QVERIFY(writeDay(dir.path(), QDate(2026, 3, 2), lines));

    // The period spans the whole year, so the single day file falls inside it.
    const HistoryRecords::ReadResult read = HistoryRecords::read(dir.path(), QDate(2026, 1, 1), QDate(2026, 12, 31));
    QVERIFY(read.unreadable.isEmpty());
    // The list provider returns all ten names for any kind and source, so a name planted with 0
    // draws still gets an entry.
    const QList<FairnessReport::Group> groups =
        FairnessReport::fromRecords(read.records, [&](Kind, const QString &) { return names; });
    // There are two groups: the names from 一班.txt and the single number line.
    QCOMPARE(groups.size(), 2);
    const FairnessReport::Group *group = groupOf(groups, Kind::Names, QStringLiteral("一班.txt"));
    QVERIFY(group);
    QCOMPARE(group->entries.size(), counts.size());
    qint64 total = 0;
    for (int count : counts)
        total += count;
    QCOMPARE(group->total, total);
    // The expected count is the total spread evenly over the entries, and the degrees of freedom
    // are the entry count minus one.
    QCOMPARE(group->expected, double(total) / counts.size());
    QCOMPARE(group->degrees, int(counts.size()) - 1);
    QCOMPARE(int(group->verdict), verdict);
    QVERIFY(FairnessReport::summary(*group).endsWith(FairnessReport::verdictText(group->verdict)));
}

void TestFairnessReport::periodLimitsTheDays()
{
    QTemporaryDir dir;
    QVERIFY(writeDay(dir.path(), QDate(2026, 1, 2), {QStringLiteral("2026/1/2 8:00:00  从 a.txt 抽到: 甲")}));
    QVERIFY(writeDay(dir.path(), QDate(2026, 1, 10), {QStringLiteral("2026/1/10 8:00:00  从 a.txt 抽到: 乙")}));
    QVERIFY(writeDay(dir.path(), QDate(2026, 2, 1), {QStringLiteral("2026/2/1 8:00:00  从 a.txt 抽到: 丙")}));
    QVERIFY(TextCodec::writeFile(QDir(dir.path()).filePath(QStringLiteral("notes.txt")),
                                 QStringLiteral("  从 a.txt 抽到: 丁")));
    // The period's first day is included and the February file is past its end, so only the first
    // two draws come back. notes.txt is not named as a day and is skipped.
    const HistoryRecords::ReadResult read = HistoryRecords::read(dir.path(), QDate(2026, 1, 2), QDate(2026, 1, 31));
    QCOMPARE(read.records.size(), 2);
    QCOMPARE(read.records.at(0).results, QStringList{"甲"});
    QCOMPARE(read.records.at(1).results, QStringList{"乙"});
    // days lists each day-named file regardless of any period, and leaves notes.txt out.
    QCOMPARE(HistoryRecords::days(dir.path()),
             (QList<QDate>{QDate(2026, 1, 2), QDate(2026, 1, 10), QDate(2026, 2, 1)}));
}

void TestFairnessReport::numbersFillTheirRange()
{
    QList<HistoryRecords::Record> records;
    for (const char *n : {"3", "5", "5", "7"})
        records.append({QDate(2026, 1, 1), Kind::Numbers, QString(), {QString::fromUtf8(n)}});
    // No list provider is passed, so numbers fill the span between their smallest and largest
    // value.
    const QList<FairnessReport::Group> groups = FairnessReport::fromRecords(records);
    QCOMPARE(groups.size(), 1);
    QStringList texts;
    QList<qint64> counts;
    for (const FairnessReport::Entry &entry : groups.first().entries) {
        texts.append(entry.text);
        counts.append(entry.count);
    }
    // 3, 5, 5, 7 spans 3 to 7, so 4 and 6 appear with a count of zero.
    QCOMPARE(texts, (QStringList{"3", "4", "5", "6", "7"}));
    QCOMPARE(counts, (QList<qint64>{1, 0, 2, 0, 1}));
}

void TestFairnessReport::knownListAddsNeverDrawnEntries()
{
    const QList<HistoryRecords::Record> records{{QDate(2026, 1, 1), Kind::Names, "a.txt", {"甲"}},
                                                {QDate(2026, 1, 1), Kind::Names, "b.txt", {"张*"}}};
    // The same three-name list is offered for every source.
    const QList<FairnessReport::Group> groups = FairnessReport::fromRecords(records, [](Kind, const QString &) {
        return QStringList{"甲", "乙", "张三"};
    });
    // a.txt's list holds what was drawn; b.txt's masked name is not in it, so its list is not used.
    QCOMPARE(groupOf(groups, Kind::Names, "a.txt")->entries.size(), 3);
    QCOMPARE(groupOf(groups, Kind::Names, "b.txt")->entries.size(), 1);
}

void TestFairnessReport::csvHoldsEveryEntry()
{
    // Two entries drawn 10 times each give an expected count of 10, a chi-square of 0, 1 degree of
    // freedom and a p-value of 1. The source holds a comma and the second entry holds quotes, so
    // both need CSV quoting.
    const FairnessReport::Group group =
        FairnessReport::analyse(Kind::Names, QStringLiteral("名单,二.txt"), {{"甲", 10}, {"say \"hi\"", 10}});
    // Rows end with CR LF. SkipEmptyParts drops the empty piece after the last one, which leaves
    // the header plus one row per entry.
    const QStringList lines = FairnessReport::csv({group}).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("类别,来源,条目,抽到次数,期望次数,卡方值,自由度,p值,结论"));
    // The field with a comma is wrapped in quotes, and the names kind is written out in Chinese.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("姓名,\"名单,二.txt\",甲,10,10.0000,0.0000,1,1,")),
             qPrintable(lines.at(1)));
    // Quotes inside a field are doubled, and the field is wrapped in quotes.
    QVERIFY(lines.at(2).startsWith(QStringLiteral("姓名,\"名单,二.txt\",\"say \"\"hi\"\"\",10,")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral("未见偏差迹象")));
}

QTEST_GUILESS_MAIN(TestFairnessReport)
#include "tst_fairnessreport.moc"
