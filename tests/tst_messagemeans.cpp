/*
 * Tests MessageMeans, the single front for modal boxes, a busy tip and a fading toast, plus the
 * tune-file check built on it. RecordingMessageBoxes stands in for the real boxes: it records
 * every title, warning and information text and replays queued answers to questions in order. The
 * tip windows are reached through a started TestApp by object name ("Tip" for the busy tip, "Tip2"
 * for the toast). Each shown tip is checked by one shared helper for its fixed height, its
 * label-derived width and its centring on the primary screen.
 */
#include "TestApp.h"

#include "AppContext.h"
#include "MessageMeans.h"
#include "TipWindows.h"
#include "TuneCheck.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks a tip window against the primary screen's geometry, with integer division for the
// centring. Example: on a 1920-wide screen at x 0, a 201-wide tip must sit at x 0 + (1920 - 201) /
// 2 = 859.
void verifyCentredAndSized(const TipWindow *tip)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(tip->height(), 41); // 615 twips
    QCOMPARE(tip->width(), tip->label()->width() + 33); // label + 500 twips
    QCOMPARE(tip->x(), screen.x() + (screen.width() - tip->width()) / 2);
    QCOMPARE(tip->y(), screen.y() + (screen.height() - tip->height()) / 2);
}

} // namespace

class TestMessageMeans : public QObject
{
    Q_OBJECT

private slots:
    void boxesCarryTheTitleAndTheTextUnchanged()
    {
        RecordingMessageBoxes boxes;
        MessageMeans messages(boxes);
        const QString text = QStringLiteral("候选列表现在是空的,请先设置好项目");
        messages.warning(text);
        messages.information(QStringLiteral("保存设置成功,新设置重启软件后生效"));
        // The answers are consumed in order, so the first question returns false and the second
        // returns true.
        boxes.answers = {false, true};
        QVERIFY(!messages.question(QStringLiteral("你确定要删除所有历史记录吗?")));
        QVERIFY(messages.question(QStringLiteral("你确定要删除所有历史记录吗?")));
        QCOMPARE(boxes.warnings, QStringList{text});
        QCOMPARE(boxes.informations, QStringList{QStringLiteral("保存设置成功,新设置重启软件后生效")});
        // Four boxes were shown (one warning, one information and two questions), and each carried
        // the same title.
        QCOMPARE(boxes.titles, QStringList(4, QStringLiteral("Velmora随机抽取器 5.2.6")));
    }

    void titlesAndReports()
    {
        // Each date and time field is zero-padded to two digits, so 9:03:07 becomes 09:03:07, and
        // three spaces separate the name from the clock.
        QCOMPARE(MessageMeans::clockTitle(QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7))),
                 QStringLiteral("Velmora随机抽取器 5.2.6   2026-01-05 09:03:07"));
        // The report uses CRLF line ends, with a blank line after the head, and the code is
        // written as a plain decimal number.
        QCOMPARE(MessageMeans::errorReport(QStringLiteral("头"), QStringLiteral("源"), 13, QStringLiteral("描述")),
                 QStringLiteral("头\r\n\r\n错误位置:源\r\n错误代码:13\r\n错误描述:描述"));
    }

    void busyTipStaysUntilHidden()
    {
        TestApp app;
        QVERIFY(app.start());
        MessageMeans &messages = app.app().context().messages;
        messages.busyShow(QStringLiteral("正在读取txt文件......"));
        auto *tip = qobject_cast<BusyTip *>(app.window(QStringLiteral("Tip")));
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral("正在读取txt文件......"));
        verifyCentredAndSized(tip);
        const int shortWidth = tip->width();

        // The second call reuses the same tip window: the old pointer is still checked, and it
        // must have grown for the longer text and been centred again.
        messages.busyShow(QStringLiteral("正在读取xls文件,文件较大时需要较长时间,请耐心等待......"));
        QVERIFY(tip->width() > shortWidth);
        verifyCentredAndSized(tip);

        // A toast comes and goes; the busy tip is still there afterwards.
        messages.toast(QStringLiteral("登录成功"));
        // The toast lives in its own window, so its fading out must not hide the busy tip; the
        // wait allows up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!app.window(QStringLiteral("Tip2"))->isVisible(), 5000);
        QVERIFY(tip->isVisible());
        messages.busyHide();
        QVERIFY(!tip->isVisible());
    }

    void toastFadesAwayByItself()
    {
        TestApp app;
        QVERIFY(app.start());
        MessageMeans &messages = app.app().context().messages;
        messages.toast(QStringLiteral("登录成功"));
        auto *toast = qobject_cast<Toast *>(app.window(QStringLiteral("Tip2")));
        QVERIFY(toast && toast->isVisible());
        QVERIFY(toast->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(toast->opacityCounter(), 255);
        verifyCentredAndSized(toast);

        QList<int> counters;
        QTimer probe;
        // A zero-interval timer samples the opacity counter on every pass of the event loop while
        // the fade runs.
        connect(&probe, &QTimer::timeout, this, [&] { counters.append(toast->opacityCounter()); });
        probe.start(0);
        QSignalSpy faded(toast, &Toast::faded);
        QVERIFY(faded.wait(5000));
        probe.stop();
        QVERIFY(!toast->isVisible());
        QCOMPARE(toast->opacityCounter(), 1); // 255 - 2 * 127: hidden at the 127th step
        // Reading the samples backwards as ascending proves the counter never rose during the
        // fade.
        QVERIFY(std::is_sorted(counters.rbegin(), counters.rend()));
    }

    void newToastRestartsAtFullOpacity()
    {
        TestApp app;
        QVERIFY(app.start());
        MessageMeans &messages = app.app().context().messages;
        messages.toast(QStringLiteral("上传成功"));
        auto *toast = qobject_cast<Toast *>(app.window(QStringLiteral("Tip2")));
        // Waits until the fade is well under way, so that the reset to full opacity by the second
        // toast can be observed.
        QTRY_VERIFY_WITH_TIMEOUT(toast->opacityCounter() < 200, 5000);
        const int shortWidth = toast->width();
        messages.toast(QStringLiteral("工程文件已保存到你的帐号中,可以在任何电脑上下载"));
        // The reset happens inside the toast call itself, before any further event processing.
        QCOMPARE(toast->opacityCounter(), 255);
        QVERIFY(toast->isVisible() && toast->fading());
        QCOMPARE(toast->text(), QStringLiteral("工程文件已保存到你的帐号中,可以在任何电脑上下载"));
        QVERIFY(toast->width() > shortWidth);
        verifyCentredAndSized(toast);
    }

    void tuneCheck_data()
    {
        QTest::addColumn<bool>("workingSet");
        QTest::addColumn<bool>("workingExists");
        QTest::addColumn<bool>("stopSet");
        QTest::addColumn<bool>("stopExists");
        QTest::addColumn<QStringList>("warnings"); // "W" / "S": missing file, "choose": both needed
        QTest::addColumn<bool>("on");
        QTest::addRow("both present") << true << true << true << true << QStringList{} << true;
        QTest::addRow("rolling missing") << true << false << true << true << QStringList{"W"} << false;
        QTest::addRow("both missing, in order") << true << false << true << false << QStringList{"W", "S"} << false;
        QTest::addRow("one field empty") << true << true << false << false << QStringList{"choose"} << false;
    }

    void tuneCheck()
    {
        QFETCH(bool, workingSet);
        QFETCH(bool, workingExists);
        QFETCH(bool, stopSet);
        QFETCH(bool, stopExists);
        QFETCH(QStringList, warnings);
        QFETCH(bool, on);
        // An unset file is an empty path, and the "exists" flags only matter for set paths in
        // these rows.
        QTemporaryDir dir;
        const QString working = workingSet ? dir.filePath(QStringLiteral("w.mp3")) : QString();
        const QString stop = stopSet ? dir.filePath(QStringLiteral("s.mp3")) : QString();
        if (workingExists)
            QFile(working).open(QIODevice::WriteOnly);
        if (stopExists)
            QFile(stop).open(QIODevice::WriteOnly);
        RecordingMessageBoxes boxes;
        MessageMeans messages(boxes);
        // In the "one field empty" row the working file exists but the stop path is empty, so only
        // the single choose warning is expected.
        QCOMPARE(checkTuneFiles(messages, working, stop), on);
        QStringList expected;
        // Rebuilds the expected warning texts from the row's codes, putting the full path of the
        // missing file into each one.
        for (const QString &w : warnings) {
            if (w == u"choose")
                expected.append(QStringLiteral("请先选择好音乐文件再点击【开启】按钮"));
            else
                expected.append(QStringLiteral("找不到音乐文件:") + (w == u"W" ? working : stop)
                                + QStringLiteral(",请重新设置"));
        }
        QCOMPARE(boxes.warnings, expected);
    }
};

QTEST_MAIN(TestMessageMeans)
#include "tst_messagemeans.moc"
