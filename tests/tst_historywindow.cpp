/*
 * Tests for HistoryWindow, the day-by-day history viewer, built on TestServices through Harness.
 * Harness owns the paths, the clock and the message-box fake the window reports to. The tests
 * check the window's fixed look, that showHistory refills the day list on each opening, and that
 * choosing a day reads its file from disk into the text area. They also cover the warning when a
 * listed file has gone, the confirmation that clearHistory asks for, and the same actions reached
 * through the main window's menu.
 */
#include "DataPaths.h"
#include "HistoryLog.h"
#include "HistoryWindow.h"
#include "TestApp.h"
#include "TestServices.h"
#include "TextCodec.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

namespace {
// The shared services, with a history folder to log into.
struct Harness : TestServices
{
    // The history folder is made up front, so the viewer always has an existing folder to list.
    Harness() { QDir().mkpath(paths.historyFolder()); }

    QString dayFile(const QString &day) const
    {
        return QDir(paths.historyFolder()).filePath(day + QStringLiteral(".txt"));
    }

    // Every line is logged at the same time on the given date, so expected text can spell out the
    // time. A new HistoryLog is built each call, all sharing the harness clock.
    void logOn(const QDate &date, const QString &text)
    {
        clock.value = QDateTime(date, QTime(9, 3, 7));
        QVERIFY(HistoryLog(paths.historyFolder(), clock).append(text));
    }
};
} // namespace

class TestHistoryWindow : public QObject
{
    Q_OBJECT

private:
    // As the operator does it: open the list, move to the day, press Enter.
    static void choose(QComboBox *box, const QString &day)
    {
        const int row = box->findText(day);
        QVERIFY(row >= 0);
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(row, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCOMPARE(box->currentText(), day);
    }

    // Returns the combo box texts in display order.
    static QStringList items(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out.append(box->itemText(i));
        return out;
    }

private slots:
    // Equal minimum and maximum sizes mean the window cannot be resized. The text area stays
    // editable even though its contents are never saved.
    void looksAsDescribed()
    {
        Harness h;
        HistoryWindow w(h.context);
        QCOMPARE(w.objectName(), QStringLiteral("CHistory"));
        QCOMPARE(w.windowTitle(), QStringLiteral("查看历史记录"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.minimumSize(), w.maximumSize());

        const auto labels = w.findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), QStringLiteral("日期:"));

        auto *box = w.findChild<QComboBox *>();
        auto *area = w.findChild<QPlainTextEdit *>();
        QVERIFY(box && area);
        QCOMPARE(box->placeholderText(), QStringLiteral("请选择你需要查看的日期"));
        QCOMPARE(box->accessibleName(), QStringLiteral("日期"));
        QVERIFY(!area->accessibleName().isEmpty());
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!area->isReadOnly());
    }

    // Two lines on one day still give one entry, in date order. After showing, no item is current,
    // so the placeholder prompt appears instead of a day.
    void listsEachDayOnceAndShowsNonModal()
    {
        Harness h;
        h.logOn(QDate(2026, 1, 10), QStringLiteral("  抽到数字  :1"));
        h.logOn(QDate(2026, 1, 2), QStringLiteral("  抽到数字  :2"));
        h.logOn(QDate(2026, 1, 2), QStringLiteral("  抽到数字  :3"));

        HistoryWindow w(h.context);
        auto *box = w.findChild<QComboBox *>();
        const QStringList days{QStringLiteral("2026-1-2"), QStringLiteral("2026-1-10")};

        w.showHistory();
        QVERIFY(w.isVisible());
        QVERIFY(!w.isModal());
        QCOMPARE(items(box), days);
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QString());

        // Closing hides; the next opening fills the list afresh, still each day once.
        QPointer<HistoryWindow> guard(&w);
        w.close();
        QVERIFY(guard);
        QVERIFY(!w.isVisible());
        h.logOn(QDate(2026, 2, 1), QStringLiteral("  抽到数字  :4"));
        w.showHistory();
        QCOMPARE(items(box), days + QStringList{QStringLiteral("2026-2-1")});
        QVERIFY(h.boxes.warnings.isEmpty());
    }

    // The window shows each file line followed by LF. CRLF and lone CR both become LF, and a final
    // line with no line end also gets one.
    void selectingDayShowsItsLines()
    {
        Harness h;
        h.logOn(QDate(2026, 1, 5), QStringLiteral("  从 三班.txt 抽到: 张*"));
        h.logOn(QDate(2026, 1, 5), QStringLiteral("  从 题库 中抽到题目: 12"));
        // A file written elsewhere in UTF-8 with a lone CR between its lines reads the same way.
        QFile foreign(h.dayFile(QStringLiteral("2026-1-6")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write(QStringLiteral("甲\r乙\n丙").toUtf8());
        foreign.close();

        HistoryWindow w(h.context);
        auto *box = w.findChild<QComboBox *>();
        auto *area = w.findChild<QPlainTextEdit *>();
        w.showHistory();

        choose(box, QStringLiteral("2026-1-5"));
        QCOMPARE(area->toPlainText(),
                 QStringLiteral("2026/1/5 9:03:07  从 三班.txt 抽到: 张*\n"
                                "2026/1/5 9:03:07  从 题库 中抽到题目: 12\n"));

        choose(box, QStringLiteral("2026-1-6"));
        QCOMPARE(area->toPlainText(), QStringLiteral("甲\n乙\n丙\n"));
        QVERIFY(h.boxes.warnings.isEmpty());

        // Edits in the area are never saved.
        area->setPlainText(QStringLiteral("改过"));
        choose(box, QStringLiteral("2026-1-5"));
        QVERIFY(area->toPlainText().startsWith(QStringLiteral("2026/1/5 9:03:07")));
        // The edited area text must not reach the other day's file when the selection moves away.
        QVERIFY(TextCodec::readFile(h.dayFile(QStringLiteral("2026-1-6"))).text.startsWith(QStringLiteral("甲")));

        // A draw while the viewer is open: choosing the same day again shows the new line.
        h.logOn(QDate(2026, 1, 5), QStringLiteral("  抽到数字  :8"));
        choose(box, QStringLiteral("2026-1-5"));
        QVERIFY(area->toPlainText().endsWith(QStringLiteral("2026/1/5 9:03:07  抽到数字  :8\n")));

        // Opening again starts at the prompt with an empty area.
        w.close();
        w.showHistory();
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(area->toPlainText(), QString());
    }

    // The file is removed after the list has been filled, so the day is still offered but reading
    // it fails.
    void deletedDayWarnsAndStaysEmpty()
    {
        Harness h;
        h.logOn(QDate(2026, 1, 5), QStringLiteral("  抽到数字  :1"));
        h.logOn(QDate(2026, 1, 6), QStringLiteral("  抽到数字  :2"));

        HistoryWindow w(h.context);
        auto *box = w.findChild<QComboBox *>();
        auto *area = w.findChild<QPlainTextEdit *>();
        w.showHistory();
        choose(box, QStringLiteral("2026-1-5"));
        QVERIFY(!area->toPlainText().isEmpty());

        QVERIFY(QFile::remove(h.dayFile(QStringLiteral("2026-1-6"))));
        choose(box, QStringLiteral("2026-1-6"));
        QCOMPARE(h.boxes.warnings, QStringList{QStringLiteral("历史记录不存在,请重新选择")});
        QCOMPARE(h.boxes.titles, QStringList{MessageMeans::titleText()});
        QCOMPARE(area->toPlainText(), QString());
    }

    void clearAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addRow("yes deletes") << true;
        QTest::addRow("no keeps") << false;
    }

    // The answers queue gives the single confirmation its reply. Either way the folder stays, and
    // two days remain only when the answer was no.
    void clearAsksFirst()
    {
        QFETCH(bool, answer);
        Harness h;
        h.logOn(QDate(2026, 1, 5), QStringLiteral("  抽到数字  :1"));
        h.logOn(QDate(2026, 1, 6), QStringLiteral("  抽到数字  :2"));
        h.boxes.answers = {answer};

        HistoryWindow::clearHistory(h.context);

        QCOMPARE(h.boxes.questions, QStringList{QStringLiteral("你确定要删除所有历史记录吗?")});
        QCOMPARE(h.boxes.titles, QStringList{MessageMeans::titleText()});
        QVERIFY(h.boxes.warnings.isEmpty());
        QVERIFY(h.boxes.informations.isEmpty());
        QVERIFY(QFileInfo(h.paths.historyFolder()).isDir());
        // A fresh HistoryLog lists the folder, so the count reflects what is on disk and not any
        // state inside the window.
        QCOMPARE(HistoryLog(h.paths.historyFolder(), h.clock).days().size(), answer ? 0 : 2);

        // Clearing an empty folder is just as quiet.
        h.boxes.answers = {true};
        // One answer is queued for two clears. The checks only require that clearing an already
        // empty folder shows no warning or information box.
        HistoryWindow::clearHistory(h.context);
        HistoryWindow::clearHistory(h.context);
        QVERIFY(h.boxes.warnings.isEmpty());
        QVERIFY(h.boxes.informations.isEmpty());
        QVERIFY(QFileInfo(h.paths.historyFolder()).isDir());
    }
    // The menu actions are found by their text. Triggering view twice must still leave a single
    // visible CHistory window listing each day once.
    void mainWindowMenuOpensAndClears()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *form1 = app.window(QStringLiteral("Form1"));
        QVERIFY(form1);
        QAction *view = findAction(form1, QStringLiteral("查看历史记录"));
        QAction *clear = findAction(form1, QStringLiteral("清除历史记录"));
        QVERIFY(view && clear);
        QCOMPARE(view->parent()->property("title").toString(), QStringLiteral("历史记录(&C)"));

        const QString folder = DataPaths(app.dataDir()).historyFolder();
        for (const QDate &date : {QDate(2026, 1, 10), QDate(2026, 1, 2), QDate(2026, 1, 2)}) {
            app.clock.value = QDateTime(date, QTime(8, 0, 0));
            QVERIFY(HistoryLog(folder, app.clock).append(QStringLiteral("  抽到数字  :5")));
        }

        view->trigger();
        view->trigger();
        QWidget *viewer = app.window(QStringLiteral("CHistory"));
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        auto *box = viewer->findChild<QComboBox *>();
        QVERIFY(box);
        QCOMPARE(items(box), (QStringList{QStringLiteral("2026-1-2"), QStringLiteral("2026-1-10")}));

        // The answers are used in order: the first clear is declined and keeps both days, the
        // second is accepted and empties the folder.
        app.boxes.answers = {false, true};
        clear->trigger();
        QCOMPARE(HistoryLog(folder, app.clock).days().size(), 2);
        clear->trigger();
        QVERIFY(HistoryLog(folder, app.clock).days().isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(app.boxes.questions, QStringList(2, QStringLiteral("你确定要删除所有历史记录吗?")));
        QVERIFY(app.boxes.warnings.isEmpty());
        QVERIFY(app.boxes.informations.isEmpty());
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
