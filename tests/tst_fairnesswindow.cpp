/*
 * Builds a name list and a draw history with a known bias, opens the fairness report from the main
 * window's menu, and checks its summary verdict, count table and chart for each source. It then
 * narrows the period and exports the counts as CSV, once to a writable path and once to a folder
 * that does not exist. TestApp supplies the clock the history log stamps lines with, the answers
 * the save dialog returns and the recorded message boxes.
 */
#include "DataPaths.h"
#include "DrawSession.h"
#include "FairnessChart.h"
#include "HistoryLog.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
// Returns the item texts in combo order, or an empty list for an empty combo, so a QCOMPARE
// against a whole list checks both the order and the count.
QStringList comboTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}
} // namespace

// The fairness report from the menu: a history with a planted bias is called unusual, a fair one
// is not, names of the list never drawn are counted as zero, and the counts export as CSV.
class TestFairnessWindow : public QObject
{
    Q_OBJECT

private slots:
    void reportFromTheMenu();
};

void TestFairnessWindow::reportFromTheMenu()
{
    TestApp app;
    QVERIFY(app.start());
    const DataPaths paths(app.dataDir());
    QStringList classNames;
    for (int i = 1; i <= 8; ++i)
        classNames.append(QStringLiteral("学生%1").arg(i));
    // Only 一班 gets a list file, which is how the report can show 学生8, a name the history never
    // mentions.
    QVERIFY(TextCodec::writeFile(QDir(paths.nameFolder()).filePath(QStringLiteral("一班.txt")),
                                 TextCodec::joinLines(classNames)));

    // 一班: 学生1 drawn 100 times, 学生2 to 学生7 40 times each, 学生8 never. 二班: even.
    app.clock.value = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    // The log stamps each appended line with app.clock, so the clock value set before each batch
    // dates those lines; the date filter further down depends on this.
    const HistoryLog log(paths.historyFolder(), app.clock);
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 7; ++i) {
            // 学生1 (i == 0) is appended in all 100 rounds, and 学生2 to 学生7 only in rounds 0 to 39.
            // The loop stops before i == 7, so 学生8 never appears: 100 + 6 × 40 = 340 draws in all.
            if (i == 0 || round < 40)
                QVERIFY(log.append(DrawSession::historyLine(DrawSession::Kind::Text, QStringLiteral("一班.txt"),
                                                            QString(), classNames.at(i))));
        }
    }
    app.clock.value = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    // 甲, 乙, 丙 and 丁 get 30 draws each (120 in all), under the later clock value.
    for (int round = 0; round < 30; ++round) {
        for (const char *name : {"甲", "乙", "丙", "丁"})
            QVERIFY(log.append(DrawSession::historyLine(DrawSession::Kind::Text, QStringLiteral("二班.xls"), QString(),
                                                        QString::fromUtf8(name))));
    }

    QWidget *main = app.window(QStringLiteral("Form1"));
    QAction *item = findAction(main, QStringLiteral("抽取公平性报告"));
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    // The item's parent is the menu titled with the history entry, so this checks where the item
    // sits, not only that it exists.
    QCOMPARE(item->parent()->property("title").toString(), QStringLiteral("历史记录(&C)"));
    item->trigger();
    QWidget *window = app.window(QStringLiteral("frmFairness"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("抽取公平性报告"));

    auto *sources = window->findChild<QComboBox *>(QStringLiteral("cboSource"));
    auto *summary = window->findChild<QLabel *>(QStringLiteral("lblSummary"));
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("grdCounts"));
    auto *chart = window->findChild<FairnessChart *>(QStringLiteral("picChart"));
    QVERIFY(sources && summary && table && chart);
    // Each source is shown as its category followed by its file name, one entry per source found
    // in the history.
    QCOMPARE(comboTexts(sources), (QStringList{QStringLiteral("姓名 一班.txt"), QStringLiteral("姓名 二班.xls")}));

    QCOMPARE(sources->currentIndex(), 0);
    QVERIFY2(summary->text().endsWith(QStringLiteral("不寻常,值得一看")), qPrintable(summary->text()));
    // There are seven drawn names plus 学生8, whose row comes from the list file with a count of 0.
    QCOMPARE(table->rowCount(), 8); // 学生8 comes from the list
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("学生1"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("100"));
    QCOMPARE(table->item(7, 0)->text(), QStringLiteral("学生8"));
    QCOMPARE(table->item(7, 1)->text(), QStringLiteral("0"));
    QCOMPARE(chart->bars().size(), 8);
    // The expected count is total draws divided by the number of names: 340 / 8 = 42.5. The
    // never-drawn 学生8 counts in the divisor.
    QCOMPARE(chart->expected(), 340.0 / 8);
    // grab() renders the window, so the chart's painting runs at least once under test.
    window->grab(); // paints the chart once

    sources->setCurrentIndex(1);
    // Changing the source recomputes the summary. Four names at 30 each are as even as they can
    // be.
    QVERIFY2(summary->text().endsWith(QStringLiteral("未见偏差迹象")), qPrintable(summary->text()));
    // There are four rows, because 二班.xls has no list file to add names that were never drawn.
    QCOMPARE(table->rowCount(), 4);

    // A period without the biased day.
    window->findChild<QDateEdit *>(QStringLiteral("dtpFrom"))->setDate(QDate(2026, 3, 3));
    findByText<QPushButton>(window, QStringLiteral("统计"))->click();
    QCOMPARE(comboTexts(sources), QStringList{QStringLiteral("姓名 二班.xls")});

    // Export: written whole, or a warning and nothing.
    const QString target = QDir(app.dataDir()).filePath(QStringLiteral("公平性.csv"));
    // This queues the path that the next save dialog returns.
    app.dialogs->saveAnswers = {target};
    findByText<QPushButton>(window, QStringLiteral("导出CSV"))->click();
    QCOMPARE(app.boxes.informations, QStringList{QStringLiteral("导出CSV文件成功!")});
    const TextCodec::ReadResult written = TextCodec::readFile(target);
    QVERIFY(written.ok);
    const QStringList lines = TextCodec::splitLines(written.text);
    // The file holds a header plus one row for each of 甲, 乙, 丙 and 丁, the names left after the
    // date filter.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), QStringLiteral("类别,来源,条目,抽到次数,期望次数,卡方值,自由度,p值,结论"));
    // Only the leading fields are fixed here. The expected count, statistic and verdict columns
    // that follow are not compared.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("姓名,二班.xls,甲,30,")));

    // The parent folder does not exist, so writing the file fails and a single warning with the
    // error prefix is expected.
    app.dialogs->saveAnswers = {QDir(app.dataDir()).filePath(QStringLiteral("没有的文件夹/a.csv"))};
    findByText<QPushButton>(window, QStringLiteral("导出CSV"))->click();
    QCOMPARE(app.boxes.warnings.size(), 1);
    QVERIFY(app.boxes.warnings.first().startsWith(QStringLiteral("导出CSV文件时发生错误:")));
}

QTEST_MAIN(TestFairnessWindow)
#include "tst_fairnesswindow.moc"
