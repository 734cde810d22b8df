/*
 * Exercises the main window's controls against the draw session: its idle state, the menu bar and
 * its shortcuts, the windows menu items open, name import, closing, number ranges and their
 * checks, the start/confirm cycle and its history line, privacy masking, flashing, list
 * double-clicks, kind switches, unattended and timed rolls, locking, tunes, the title clock and a
 * million-entry list. Session sets the test clock before start, finds Form1 and the DrawSession,
 * and offers helpers that reach controls by object name and drive them as a user would. Assertions
 * read both the widgets and the session's pool lists, as well as warnings recorded in app.boxes,
 * so a result is checked on both the display side and the data side.
 */
#include "DataPaths.h"
#include "DrawCycle.h"
#include "DrawPool.h"
#include "DrawSession.h"
#include "DrawTunes.h"
#include "HistoryLog.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "ProtectWindow.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// Separators come out as "-", so a menu's structure compares as one plain list of captions.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *action : actions)
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    struct Session
    {
        Session()
        {
            // The clock is set before start, so anything stamped at start-up or in the history
            // file uses this fixed time.
            app.clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
            if (!app.start())
                return;
            form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
            // Without a MainWindow, session also stays null, so ready() fails on either lookup.
            if (!form)
                return;
            session = &app.app().session();
            form->show();
        }
        // Checked by every test before it touches the window: a failed start leaves it null.
        bool ready() const { return form && session; }

        // Finds a named control inside the Form1 window through TestApp. A miss logs the name, so
        // a later null dereference in a test can be traced to the control that was not found.
        template<typename T>
        T *get(const char *name) const
        {
            T *widget = app.child<T>(QStringLiteral("Form1"), QString::fromUtf8(name));
            if (!widget)
                qWarning("no control %s", name);
            return widget;
        }
        QPushButton *start() const { return get<QPushButton>("cmdGetRandomLine"); }
        QPushButton *confirm() const { return get<QPushButton>("Command2"); }
        QLabel *display() const { return get<QLabel>("Label1"); }
        QStringList candidates() const { return session->pool().candidates().entries(); }
        QStringList shields() const { return session->pool().shields().entries(); }
        // Reads today's history file, where "today" is the test clock's date. It is built from the
        // DataPaths history folder and HistoryLog's file name, and gives an empty text when
        // nothing was logged.
        QString historyFile() const
        {
            DataPaths paths(app.dataDir());
            const QString path = QDir(paths.historyFolder()).filePath(HistoryLog::fileNameFor(app.clock.value.date()));
            return TextCodec::readFile(path).text;
        }
        // Switches to the number kind first, so the range fields are live. It fills from, to and
        // step and then applies them with szfw; a bad step or size produces a warning instead.
        void setRange(const QString &from, const QString &to, const QString &step) const
        {
            get<QRadioButton>("optNumber")->click();
            get<QLineEdit>("txtsz")->setText(from);
            get<QLineEdit>("Text1")->setText(to);
            get<QLineEdit>("Text10")->setText(step);
            get<QPushButton>("szfw")->click();
        }
        void doubleClick(const char *list, int row) const
        {
            auto *view = get<QListView>(list);
            // Lays the items out first, so visualRect gives a real rectangle even before the view
            // has painted.
            view->doItemsLayout();
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            // The second press of a double-click lands on the entry the first one selected.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        }

        TestApp app;
        MainWindow *form = nullptr;
        DrawSession *session = nullptr;
    };

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startsIdleInTheTextKind()
    {
        Session s;
        QVERIFY(s.ready());
        QVERIFY(s.get<QRadioButton>("optText")->isChecked());
        QVERIFY(!s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
        // Idle start: a red "------" on the display, no candidates, no shields, and start and
        // confirm both off until a list exists.
        QCOMPARE(s.display()->text(), QStringLiteral("------"));
        QCOMPARE(s.display()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(s.get<QRadioButton>("Option4")->text(), QStringLiteral("候选:(0)"));
        QCOMPARE(s.get<QRadioButton>("Option3")->text(), QStringLiteral("屏蔽:0人"));
        QVERIFY(s.get<QCheckBox>("Check1")->isChecked());
        QVERIFY(!s.get<QCheckBox>("Check2")->isChecked());
        QVERIFY(!s.get<QCheckBox>("Check3")->isChecked());
        QVERIFY(s.get<QPushButton>("cmdImportNames")->isVisible());
        QVERIFY(!s.get<QPushButton>("cmdImportQuestions")->isVisible());
        QVERIFY(!s.get<QLineEdit>("txtsz")->isVisible());
        QCOMPARE(s.get<QListView>("List1")->toolTip(), QStringLiteral("双击要屏蔽的姓名或题号即可把名字放到屏蔽列表"));
        QCOMPARE(s.get<QListView>("List2")->toolTip(),
                 QStringLiteral("右键有菜单哦,双击要候选的姓名或题号即可把名字放到候选列表"));
        QVERIFY(s.get<QListView>("List1")->isVisible());
        QVERIFY(!s.get<QListView>("List2")->isVisible());
        // The two lists share one place, and the Option3/Option4 radio buttons choose which is
        // visible.
        s.get<QRadioButton>("Option3")->click();
        QVERIFY(s.get<QListView>("List2")->isVisible());
        QVERIFY(!s.get<QListView>("List1")->isVisible());
    }

    void menuBarHoldsEveryMenuInOrder()
    {
        Session s;
        QVERIFY(s.ready());
        QCOMPARE(captions(s.form->menuBar()->actions()),
                 QStringList({"文件(&F)", "操作(&O)", "工程设置(&G)", "设置(&S)", "操作说明(&H)", "关于(&A)",
                              "帐号:(未登录)"}));
        // Index 2 and index 4 are menus whose items are not listed here.
        auto menu = [&](int i) { return s.form->menuBar()->actions().at(i)->menu(); };
        QCOMPARE(captions(menu(0)->actions()), QStringList({"退出"}));
        QCOMPARE(captions(menu(1)->actions()),
                 QStringList({"开始抽取", "确定抽取", "程序分身", "可验证抽取", "验证网页", "历史记录(&C)"}));
        QCOMPARE(captions(menu(3)->actions()),
                 QStringList({"锁定候选列表", "系统设置", "悬浮窗设置", "朗读抽取结果", "-", "窗口模式", "滚动框大小",
                              "字体字号", "文字对齐"}));
        QCOMPARE(captions(menu(5)->actions()),
                 QStringList({"当前版本: V5.2.6", "更新程序", "-", "关于本软件", "-", "投诉与建议",
                              "Velmora软件工作室微信公众号", "了解\"Velmora软件工作室\""}));
        // Menu items are found by caption, so these checks also pin the visible texts.
        QCOMPARE(findAction(s.form, "退出")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(findAction(s.form, "开始抽取")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(findAction(s.form, "确定抽取")->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(findAction(s.form, "程序分身")->shortcut(), QKeySequence(Qt::Key_F7));
        // The features of the other windows are attached by the run.
        QVERIFY(findAction(s.form, "程序分身")->isEnabled());
        QVERIFY(s.get<QRadioButton>("optPrize")->isEnabled());
        QVERIFY(s.get<QRadioButton>("optMultiText")->isEnabled());
        // Hiding the account entry hides its menu bar action without removing it.
        s.form->setAccountMenuVisible(false);
        QVERIFY(!findAction(s.form, "帐号:(未登录)")->isVisible());
    }

    void menuItemsOpenTheirWindows()
    {
        Session s;
        QVERIFY(s.ready());
        QSignalSpy quit(&s.app.app(), &VelmoraApplication::quitRequested);
        findAction(s.form, "系统设置")->trigger();
        QWidget *settings = s.app.window(QStringLiteral("Form10"));
        QVERIFY(settings && settings->isVisible());
        findAction(s.form, "锁定候选列表")->trigger();
        // Locking renames the item to "解锁候选列表", so a caption lookup for it now succeeds.
        QVERIFY(s.session->locked());
        QVERIFY(findAction(s.form, "解锁候选列表"));
        findAction(s.form, "Velmora软件工作室微信公众号")->trigger();
        QWidget *notice = s.app.window(QStringLiteral("Form2"));
        QVERIFY(notice && notice->isVisible());
        // The object names stay fixed whatever the captions become.
        for (const char *name : {"mnuExit", "mnuSystemSettings", "mnuLock", "mnuPublicAccount", "mnuViewHistory"})
            QVERIFY2(s.form->action(QString::fromUtf8(name)), name);
        findAction(s.form, "退出")->trigger();
        // Exit emits quitRequested once and writes "正在退出..." to the display.
        QCOMPARE(quit.count(), 1);
        QCOMPARE(s.display()->text(), QStringLiteral("正在退出..."));
    }

    void anyMouseButtonOpensTheNameImport_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("keyboardHandling");
        QTest::addRow("left") << Qt::LeftButton << false;
        QTest::addRow("right") << Qt::RightButton << false;
        QTest::addRow("middle") << Qt::MiddleButton << false;
        // The right button is also tried while keyboard handling is on, which is switched on by
        // receiving a name list.
        QTest::addRow("right, keyboard handling on") << Qt::RightButton << true;
    }

    void anyMouseButtonOpensTheNameImport()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, keyboardHandling);
        Session s;
        QVERIFY(s.ready());
        if (keyboardHandling)
            s.session->receiveNames({"a"}, QStringLiteral("一班.txt"));
        QCOMPARE(s.form->keyboardHandling(), keyboardHandling);
        QSignalSpy import(s.form, &MainWindow::nameImportRequested);
        // A press alone, with no release, already emits nameImportRequested.
        QTest::mousePress(s.get<QPushButton>("cmdImportNames"), button);
        QCOMPARE(import.count(), 1);
    }

    void closingStopsTheRollAndExits_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::addRow("close box") << false;
        QTest::addRow("退出") << true;
    }

    void closingStopsTheRollAndExits()
    {
        QFETCH(bool, byMenu);
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        s.start()->click();
        QSignalSpy exit(&s.app.app(), &VelmoraApplication::quitRequested);
        if (byMenu)
            findAction(s.form, "退出")->trigger();
        else
            s.form->close();
        // The close box ends the program once its usage ping is answered or refused.
        QTRY_COMPARE(exit.count(), 1);
        // Closing ends a running roll; the display and the session's own text both show the
        // leaving message.
        QVERIFY(!s.session->cycle().rolling());
        QCOMPARE(s.display()->text(), QStringLiteral("正在退出..."));
        QCOMPARE(s.session->displayText(), QStringLiteral("正在退出..."));
    }

    void rangeDrawConfirmAndHistory_data()
    {
        QTest::addColumn<bool>("autoShield");
        QTest::addRow("auto-shield on") << true;
        QTest::addRow("auto-shield off") << false;
    }

    void rangeDrawConfirmAndHistory()
    {
        QFETCH(bool, autoShield);
        Session s;
        QVERIFY(s.ready());
        s.app.clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        s.setRange("1", "10", "3");
        // From 1 to 10 in steps of 3 gives 1, 4, 7 and 10, and 13 would pass the end, so four
        // candidates.
        QCOMPARE(s.candidates(), QStringList({"1", "4", "7", "10"}));
        QCOMPARE(s.get<QRadioButton>("Option4")->text(), QStringLiteral("候选:(4)"));
        QVERIFY(s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
        // Check1 is the auto-shield box: when it is ticked, the confirmed entry leaves the
        // candidates.
        s.get<QCheckBox>("Check1")->setChecked(autoShield);

        s.start()->click();
        QVERIFY(!s.start()->isEnabled());
        QVERIFY(s.confirm()->isEnabled());
        QVERIFY(s.candidates().contains(s.session->displayText()));
        s.confirm()->click();
        const QString result = s.session->displayText();
        QCOMPARE(s.display()->text(), result);
        QVERIFY(s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
        if (autoShield) {
            QCOMPARE(s.shields(), QStringList({result}));
            QCOMPARE(s.candidates().size(), 3);
            QCOMPARE(s.get<QRadioButton>("Option3")->text(), QStringLiteral("屏蔽:1人"));
        } else {
            QCOMPARE(s.candidates(), QStringList({"1", "4", "7", "10"}));
            QVERIFY(s.shields().isEmpty());
        }
        // The file name has no zero padding for month or day.
        QCOMPARE(HistoryLog::fileNameFor(s.app.clock.value.date()), QStringLiteral("2026-1-5.txt"));
        // One CRLF-ended line per confirm: an unpadded date and time, two spaces, the number
        // label, then the result.
        QCOMPARE(s.historyFile(), QStringLiteral("2026/1/5 9:03:07  抽到数字  :") + result + QStringLiteral("\r\n"));
    }

    void aHistoryLineThatCannotBeWrittenDoesNotDisturbTheDraw()
    {
        Session s;
        QVERIFY(s.ready());
        const QString folder = DataPaths(s.app.dataDir()).historyFolder();
        // A plain file where the history folder should be makes the history write fail. The draw
        // must still shield the result and record no warning.
        QDir(folder).removeRecursively();
        QFile blocker(folder); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        s.start()->click();
        s.confirm()->click();
        QCOMPARE(s.shields(), QStringList({s.session->displayText()}));
        QVERIFY(s.start()->isEnabled());
        QVERIFY(s.app.boxes.warnings.isEmpty());
    }

    void rangeInputs_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("warning");
        QTest::addRow("step 0") << "0"
                                << "步长不能为0";
        // A step of 0.4 is refused with the same message as a step of 0 or an empty step.
        QTest::addRow("step 0.4") << "0.4"
                                  << "步长不能为0";
        QTest::addRow("empty step") << ""
                                    << "步长不能为0";
    }

    void rangeInputs()
    {
        QFETCH(QString, step);
        QFETCH(QString, warning);
        Session s;
        QVERIFY(s.ready());
        // Three entries with one already shielded; a refused range must leave that total of three
        // untouched.
        s.setRange("1", "3", "1");
        s.start()->click();
        s.confirm()->click();
        s.setRange("5", "9", step);
        QCOMPARE(s.app.boxes.warnings, QStringList({warning}));
        QCOMPARE(s.candidates().size() + s.shields().size(), 3); // unchanged
    }

    void rangeKeyFilterAcceptsDigitsOnly()
    {
        Session s;
        QVERIFY(s.ready());
        s.get<QRadioButton>("optNumber")->click();
        auto *from = s.get<QLineEdit>("txtsz");
        auto *step = s.get<QLineEdit>("Text10");
        from->clear();
        step->clear();
        // The filter drops the letter, minus sign and dot: "1a-2." leaves "12", and Backspace
        // leaves "1".
        QTest::keyClicks(from, "1a-2.");
        QTest::keyClick(from, Qt::Key_Backspace);
        QTest::keyClicks(step, "-2.5");
        QCOMPARE(from->text(), QStringLiteral("1"));
        QCOMPARE(step->text(), QStringLiteral("-2.5")); // the step field has no filter
    }

    void confirmingARangeEmptiesTheShieldList()
    {
        Session s;
        QVERIFY(s.ready());
        s.setRange("1", "2", "1");
        s.start()->click();
        s.confirm()->click();
        QCOMPARE(s.shields().size(), 1);
        // Applying the same range again refills every entry in order and empties the shield list.
        s.get<QPushButton>("szfw")->click();
        QCOMPARE(s.candidates(), QStringList({"1", "2"}));
        QVERIFY(s.shields().isEmpty());
    }

    void tooLargeARangeIsRefused()
    {
        Session s;
        QVERIFY(s.ready());
        s.setRange("1", "3", "1");
        // Two million entries are over the limit the warning names, so the earlier 1 to 3 list
        // stays.
        s.setRange("1", "2000000", "1");
        QCOMPARE(s.app.boxes.warnings.size(), 1);
        QVERIFY(s.app.boxes.warnings.first().contains(QStringLiteral("1000000")));
        QCOMPARE(s.candidates(), QStringList({"1", "2", "3"}));
    }

    void startWithAnEmptyListWarns()
    {
        Session s;
        QVERIFY(s.ready());
        // From 5 down to 1 gives no entries, yet start stays enabled, so the empty-list case
        // reaches the start handler.
        s.setRange("5", "1", "1"); // no entry, but "开始" is enabled
        QVERIFY(s.start()->isEnabled());
        s.start()->click();
        QCOMPARE(s.app.boxes.warnings, QStringList({"候选列表现在是空的,请先设置好项目"}));
        // The refused start leaves the display at its idle text and the buttons as they were.
        QCOMPARE(s.display()->text(), QStringLiteral("------"));
        QVERIFY(s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
    }

    void oneCandidateIsShownThenShieldedThenWarned()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({QStringLiteral("独一")}, QStringLiteral("一班.txt"));
        s.start()->click();
        // With one candidate, start shows it straight away. After the confirm shields it, the next
        // start finds an empty list.
        QCOMPARE(s.display()->text(), QStringLiteral("独一"));
        s.confirm()->click();
        QCOMPARE(s.shields(), QStringList({QStringLiteral("独一")}));
        s.start()->click();
        QCOMPARE(s.app.boxes.warnings, QStringList({"候选列表现在是空的,请先设置好项目"}));
    }

    void spaceAlternatesAndMovesTheFocus()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"甲", "乙", "丙"}, QStringLiteral("一班.txt"));
        QVERIFY(s.form->keyboardHandling());
        // Space alternates start and confirm, and moves focus to the button that is now enabled.
        // Two presses make one full draw and one shield.
        QTest::keyClick(s.form, Qt::Key_Space);
        QVERIFY(s.confirm()->isEnabled());
        QCOMPARE(s.form->focusWidget(), s.confirm());
        QTest::keyClick(s.form, Qt::Key_Space);
        QVERIFY(s.start()->isEnabled());
        QCOMPARE(s.form->focusWidget(), s.start());
        QCOMPARE(s.shields().size(), 1);
        // The main window sees Space before a focused text field does.
        s.get<QLineEdit>("Text10")->setFocus();
        QTest::keyClick(s.get<QLineEdit>("Text10"), Qt::Key_Space);
        QVERIFY(s.confirm()->isEnabled());
    }

    void spaceWithoutKeyboardHandlingReachesOnlyTheFocusedControl()
    {
        Session s;
        QVERIFY(s.ready());
        // Receiving a name list switches keyboard handling on, but a range does not, so Space here
        // reaches only the focused control and starts nothing.
        s.setRange("1", "3", "1"); // the range does not switch keyboard handling on
        QVERIFY(!s.form->keyboardHandling());
        QTest::keyClick(s.form, Qt::Key_Space);
        QVERIFY(s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
    }

    void f5WhileRollingAndF6WhileIdleDoNothing()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b", "c"}, QStringLiteral("一班.txt"));
        findAction(s.form, "确定抽取")->trigger(); // F6 while idle
        QVERIFY(s.start()->isEnabled());
        QVERIFY(s.shields().isEmpty());
        findAction(s.form, "开始抽取")->trigger(); // F5 starts
        QVERIFY(s.confirm()->isEnabled());
        // A second start while rolling is ignored without a warning, and a confirm while idle does
        // nothing. toggle() alternates the two like Space.
        findAction(s.form, "开始抽取")->trigger(); // F5 while rolling
        QVERIFY(s.confirm()->isEnabled());
        QVERIFY(s.app.boxes.warnings.isEmpty());
        findAction(s.form, "确定抽取")->trigger(); // F6 confirms
        QCOMPARE(s.shields().size(), 1);
        s.session->toggle();
        QVERIFY(s.confirm()->isEnabled());
        s.session->toggle();
        QCOMPARE(s.shields().size(), 2);
    }

    void privacyMasksDisplayAndHistoryNotTheShieldList()
    {
        Session s;
        QVERIFY(s.ready());
        s.app.clock.value = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26));
        s.session->receiveNames({QStringLiteral("张三丰")}, QStringLiteral("一班.txt"));
        s.get<QCheckBox>("Check3")->setChecked(true);
        auto *protect = qobject_cast<ProtectWindow *>(s.app.window(QStringLiteral("Protect")));
        QVERIFY(protect);
        QVERIFY(protect->isVisible());
        QCOMPARE(protect->windowTitle(), QStringLiteral("隐私保护设置"));
        // Positions "1.3" mask the first and third characters: "张三丰" shows as "*三*".
        protect->findChild<QLineEdit *>()->setText(QStringLiteral("1.3"));
        protect->findChild<QPushButton *>()->click();
        QVERIFY(!protect->isVisible());
        QVERIFY(s.get<QCheckBox>("Check3")->isChecked());

        s.start()->click();
        QCOMPARE(s.display()->text(), QStringLiteral("*三*"));
        s.confirm()->click();
        QCOMPARE(s.session->displayText(), QStringLiteral("*三*"));
        // The shield list keeps the real name, while the display and the history line show only
        // the masked form.
        QCOMPARE(s.shields(), QStringList({QStringLiteral("张三丰")}));
        // The text-kind history line names the source file and differs from the number-kind
        // wording.
        QCOMPARE(s.historyFile(), QStringLiteral("2026/3/14 15:09:26  从 一班.txt 抽到: *三*\r\n"));

        // Not in the number kind, though the box stays ticked.
        s.setRange("123", "123", "1");
        s.start()->click();
        QCOMPARE(s.display()->text(), QStringLiteral("123"));
    }

    void maskFollowsPositionsSetWithoutTheWindow()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({QStringLiteral("张三丰")}, QStringLiteral("一班.txt"));
        // A project load: the flag keeps the window shut, then the box and the positions are set.
        s.session->setPrivacyPromptSuppressed(true);
        s.get<QCheckBox>("Check3")->setChecked(true);
        auto *protect = qobject_cast<ProtectWindow *>(s.app.window(QStringLiteral("Protect")));
        QVERIFY(!protect || !protect->isVisible());
        s.session->setMaskPositions(QStringLiteral("2"));
        s.start()->click();
        // Position "2" masks only the middle character.
        QCOMPARE(s.display()->text(), QStringLiteral("张*丰"));
    }

    void privacyBoxAndItsSuppressionFlag()
    {
        Session s;
        QVERIFY(s.ready());
        auto *check = s.get<QCheckBox>("Check3");
        s.session->setPrivacyPromptSuppressed(true);
        check->setChecked(true);
        auto *protect = s.app.window(QStringLiteral("Protect"));
        QVERIFY(!protect || !protect->isVisible());
        // The flag is used up by that one tick; the following tick opens the window.
        QVERIFY(!s.session->privacyPromptSuppressed());
        check->setChecked(false);
        check->setChecked(true);
        protect = s.app.window(QStringLiteral("Protect"));
        QVERIFY(protect && protect->isVisible());
        // Closed with an empty text: the box is unticked.
        protect->close();
        QVERIFY(!protect->isVisible());
        QVERIFY(!check->isChecked());
    }

    void flashAlternatesAfterConfirm()
    {
        Session s;
        QVERIFY(s.ready());
        // A shorter period than the program's 500 ms; the alternation is what counts.
        s.session->setFlashInterval(100);
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        s.start()->click();
        // 255 is the display's colour value while rolling and right after the confirm. The
        // alternate value 65535 shows on the label as (255, 255, 0).
        QCOMPARE(s.session->displayColor(), quint32(255));
        s.confirm()->click();
        QCOMPARE(s.session->displayColor(), quint32(255));
        QTRY_COMPARE_WITH_TIMEOUT(s.session->displayColor(), quint32(65535), 10000);
        QCOMPARE(s.display()->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QTRY_COMPARE_WITH_TIMEOUT(s.session->displayColor(), quint32(255), 10000);
        // The next start stops the flashing and the roll colour returns.
        s.start()->click(); // the flash stops with the next start
        QCOMPARE(s.session->displayColor(), quint32(255));
    }

    void doubleClicksAndRestoreAll()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b", "c", "d"}, QStringLiteral("一班.txt"));
        s.doubleClick("List1", 2); // c
        s.doubleClick("List1", 0); // a
        QCOMPARE(s.candidates(), QStringList({"b", "d"}));
        // A double-click moves an entry to the end of the other list, so the shields hold c then a
        // in click order.
        QCOMPARE(s.shields(), QStringList({"c", "a"}));
        QCOMPARE(s.get<QRadioButton>("Option3")->text(), QStringLiteral("屏蔽:2人"));
        s.get<QRadioButton>("Option3")->click();
        s.doubleClick("List2", 1); // a back
        QCOMPARE(s.candidates(), QStringList({"b", "d", "a"}));
        s.get<QToolButton>("Command1")->click();
        // Command1 restores every shield, in shield order, to the end of the candidates.
        QCOMPARE(s.candidates(), QStringList({"b", "d", "a", "c"}));
        QCOMPARE(s.get<QRadioButton>("Option3")->text(), QStringLiteral("屏蔽:0人"));

        s.doubleClick("List2", 0); // nothing there: nothing happens
        s.get<QRadioButton>("Option4")->click();
        // Row 3 of b, d, a, c is c and row 0 is then b, so clearing the shield menu gives d, a, c,
        // b.
        s.doubleClick("List1", 3);
        s.doubleClick("List1", 0);
        auto *menu = s.get<QMenu>("mnuShieldList");
        QCOMPARE(captions(menu->actions()), QStringList({"清除屏蔽菜单"}));
        menu->actions().first()->trigger();
        QCOMPARE(s.candidates(), QStringList({"d", "a", "c", "b"}));
        QVERIFY(s.shields().isEmpty());
    }

    // Another kind starts from empty lists; the way back brings the kind's own lists back, so a
    // mis-click never costs the class list.
    void kindSwitchesPutTheListsAside()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        s.doubleClick("List1", 0);
        // The number kind starts with empty lists and shows the range fields instead of the name
        // import and the privacy box.
        s.get<QRadioButton>("optNumber")->click();
        QVERIFY(s.candidates().isEmpty());
        QVERIFY(s.shields().isEmpty());
        QCOMPARE(s.get<QRadioButton>("Option4")->text(), QStringLiteral("候选:(0)"));
        QVERIFY(!s.start()->isEnabled());
        QVERIFY(s.get<QLineEdit>("txtsz")->isVisible());
        QVERIFY(s.get<QPushButton>("szfw")->isVisible());
        QVERIFY(!s.get<QPushButton>("cmdImportNames")->isVisible());
        QVERIFY(!s.get<QCheckBox>("Check3")->isVisible());
        QVERIFY(s.get<QWidget>("Frame1")->isVisible());
        QVERIFY(!s.get<QWidget>("Frame2")->isVisible());

        // The question kind shows its own import button and Frame2, and the Text4 field reads
        // "待定".
        s.get<QRadioButton>("optQuestion")->click();
        QVERIFY(!s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
        QVERIFY(s.get<QPushButton>("cmdImportQuestions")->isVisible());
        QVERIFY(!s.get<QLineEdit>("txtsz")->isVisible());
        QVERIFY(!s.get<QWidget>("Frame1")->isVisible());
        QVERIFY(s.get<QWidget>("Frame2")->isVisible());
        QCOMPARE(s.get<QLineEdit>("Text4")->text(), QStringLiteral("待定"));

        // Back in the text kind, the earlier lists return with b still a candidate and a still
        // shielded.
        s.get<QRadioButton>("optText")->click();
        QCOMPARE(s.candidates(), QStringList{QStringLiteral("b")});
        QCOMPARE(s.shields(), QStringList{QStringLiteral("a")});
        QCOMPARE(s.get<QRadioButton>("Option4")->text(), QStringLiteral("候选:(1)"));
        QVERIFY(s.start()->isEnabled());
        QVERIFY(s.get<QPushButton>("cmdImportNames")->isVisible());
        QVERIFY(s.get<QCheckBox>("Check3")->isVisible());
    }

    void kindSwitchDuringARollLeavesNothingToFix()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        // The rolling tune is a FakeTunePlayer, so the commands it received can be inspected.
        auto *rolling = qobject_cast<FakeTunePlayer *>(&s.app.app().tunes().rollingTune());
        s.start()->click();
        rolling->commands.clear();
        s.get<QRadioButton>("optNumber")->click();
        QCOMPARE(rolling->commands, QStringList({"stop"})); // the roll is over, so is its tune
        QCOMPARE(s.display()->text(), QStringLiteral("------"));
        QVERIFY(!s.start()->isEnabled());
        // The roll is stopped, yet confirm stays enabled; confirming then fixes nothing and writes
        // no history.
        QVERIFY(s.confirm()->isEnabled());
        s.confirm()->click();
        QVERIFY(s.start()->isEnabled());
        QVERIFY(!s.confirm()->isEnabled());
        QCOMPARE(s.display()->text(), QStringLiteral("------"));
        QVERIFY(s.historyFile().isEmpty());
    }

    void confirmFixesTheShownEntryAfterEditsDuringTheRoll()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b", "c", "d", "e"}, QStringLiteral("一班.txt"));
        s.start()->click();
        // Shielding an entry during the roll does not stop it. The confirm then fixes the shown
        // entry and appends it after the earlier shield.
        s.doubleClick("List1", 0);
        const QString first = s.shields().first();
        s.confirm()->click();
        const QString result = s.session->displayText();
        QCOMPARE(s.display()->text(), result);
        QCOMPARE(s.shields(), QStringList({first, result}));
        QVERIFY(!s.candidates().contains(result));
    }

    void aListEmptiedDuringTheRollDoesNotFail()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        s.start()->click();
        s.doubleClick("List1", 0);
        s.doubleClick("List1", 0);
        // After both entries are shielded mid-roll, the display text becomes empty within the
        // timeout.
        QTRY_COMPARE_WITH_TIMEOUT(s.session->displayText(), QString(), 10000);
        s.confirm()->click();
        QCOMPARE(s.shields().size(), 2);
        QVERIFY(s.start()->isEnabled());
        QVERIFY(s.historyFile().isEmpty()); // nothing was fixed, so nothing is logged
    }

    void unattendedRunOwnsTheDraw()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b", "c"}, QStringLiteral("一班.txt"));
        s.session->setUnattendedRun(true);
        // In an unattended run the user controls are disabled while the cycle itself still allows
        // a start.
        for (const char *name : {"cmdGetRandomLine", "Command2", "optNumber", "optQuestion", "cmdImportNames", "szfw"})
            QVERIFY2(!s.get<QWidget>(name)->isEnabled(), name);
        QVERIFY(!s.get<QToolButton>("Command1")->isEnabled());
        QVERIFY(s.session->cycle().startEnabled());

        // Space, F5, toggle() and a list double-click all leave the draw alone; only pressStart
        // and pressConfirm drive it.
        QTest::keyClick(s.form, Qt::Key_Space);
        findAction(s.form, "开始抽取")->trigger();
        s.session->toggle();
        QVERIFY(s.session->cycle().startEnabled());
        s.doubleClick("List1", 0);
        QCOMPARE(s.candidates().size(), 3);

        s.session->pressStart();
        QVERIFY(s.session->cycle().confirmEnabled());
        QTest::keyClick(s.form, Qt::Key_Space);
        findAction(s.form, "确定抽取")->trigger();
        QVERIFY(s.session->cycle().confirmEnabled());
        s.session->pressConfirm();
        QVERIFY(s.session->cycle().startEnabled());
        QCOMPARE(s.shields().size(), 1);

        // Ending the unattended run enables the controls again.
        s.session->setUnattendedRun(false);
        QVERIFY(s.start()->isEnabled());
        QVERIFY(s.get<QWidget>("optNumber")->isEnabled());
    }

    void timedRollPicksAndShields()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b", "c"}, QStringLiteral("一班.txt"));
        // The timed roll ends by itself, shields its result and shows it, but logs no history
        // line.
        s.session->startTimedRoll(30);
        QVERIFY(s.session->timedRollRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!s.session->timedRollRunning(), 10000);
        QCOMPARE(s.shields(), QStringList({s.session->displayText()}));
        QCOMPARE(s.display()->text(), s.session->displayText());
        QVERIFY(s.historyFile().isEmpty()); // no history from a timed roll
        QVERIFY(s.session->cycle().startEnabled());
    }

    void lockDisablesExactlyTheSixControls()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        // Locking disables exactly the six controls that change the lists. Start, restore-all and
        // the kind buttons stay usable, and draws still shield.
        s.session->setLocked(true);
        for (const char *name : {"Check1", "cmdImportNames", "szfw", "cmdImportQuestions", "List1", "List2"})
            QVERIFY2(!s.get<QWidget>(name)->isEnabled(), name);
        QVERIFY(findAction(s.form, "解锁候选列表"));
        QVERIFY(s.start()->isEnabled());
        QVERIFY(s.get<QToolButton>("Command1")->isEnabled());
        QVERIFY(s.get<QWidget>("optNumber")->isEnabled());
        s.start()->click();
        s.confirm()->click();
        QCOMPARE(s.shields().size(), 1);
        s.session->setLocked(false);
        for (const char *name : {"Check1", "cmdImportNames", "szfw", "cmdImportQuestions", "List1", "List2"})
            QVERIFY2(s.get<QWidget>(name)->isEnabled(), name);
        QVERIFY(findAction(s.form, "锁定候选列表"));
    }

    void rollingTuneLoopsFinishTuneRewinds()
    {
        Session s;
        QVERIFY(s.ready());
        auto *rolling = qobject_cast<FakeTunePlayer *>(&s.app.app().tunes().rollingTune());
        auto *finish = qobject_cast<FakeTunePlayer *>(&s.app.app().tunes().finishTune());
        QVERIFY(rolling && finish);
        s.session->receiveNames({"a", "b"}, QStringLiteral("一班.txt"));
        rolling->commands.clear();
        finish->commands.clear();
        s.start()->click();
        QCOMPARE(finish->commands, QStringList({"stop"})); // music is off: no play
        // When the rolling tune finishes, it is rewound and played again, so it loops for as long
        // as the roll runs.
        rolling->finishPlaying();
        QCOMPARE(rolling->commands, QStringList({"rewind", "play"}));
        s.confirm()->click();
        QCOMPARE(rolling->commands.last(), QStringLiteral("stop"));
        // The finish tune is only rewound when it ends; it does not loop.
        finish->finishPlaying();
        QCOMPARE(finish->commands.last(), QStringLiteral("rewind"));
    }

    void clockTitleEverySecond()
    {
        Session s;
        QVERIFY(s.ready());
        s.app.clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        // A 10 ms clock interval lets the title catch the fixed time quickly. The title pads
        // month, day and hour, unlike the history line.
        s.form->setClockInterval(10);
        const QString expected = QStringLiteral("Velmora随机抽取器 5.2.6   2026-01-05 09:03:07");
        QTRY_COMPARE_WITH_TIMEOUT(s.form->windowTitle(), expected, 10000);
        QCOMPARE(MessageMeans::titleText(), QStringLiteral("Velmora随机抽取器 5.2.6"));
    }

    void aMillionCandidatesStayUsable()
    {
        Session s;
        QVERIFY(s.ready());
        QStringList names;
        // A million names, the number the count label and the list model must both report without
        // trouble.
        names.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            names.append(QStringLiteral("名%1").arg(i));
        s.session->receiveNames(names, QStringLiteral("大名单.txt"));
        QCOMPARE(s.get<QRadioButton>("Option4")->text(), QStringLiteral("候选:(1000000)"));
        QCOMPARE(s.get<QListView>("List1")->model()->rowCount(), 1'000'000);
        // Scrolling to the last row makes the view lay out the far end of the list before the
        // draw.
        s.get<QListView>("List1")->scrollToBottom();
        s.start()->click();
        s.confirm()->click();
        QCOMPARE(s.candidates().size(), 999'999);
        QCOMPARE(s.shields(), QStringList({s.session->displayText()}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
