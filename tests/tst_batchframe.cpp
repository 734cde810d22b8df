/*
 * Drives the batch-draw frame of the program through its widgets and checks the text, lists,
 * history file, message boxes, clipboard, print and save results each action leaves behind. Each
 * test builds a Session, which starts a TestApp with its clock pinned to a fixed moment and the
 * frame's timings made short, so that the timestamps in expected texts are known and runs finish
 * quickly. Tests find controls by object name on the window "Form1", type or click on them, then
 * wait until a run ends. The run is over when a button becomes enabled again, when the panel
 * reports no run in progress, or when an information box appears. Expected texts are built from
 * the names actually drawn, because the draw order is random; placed() rebuilds the per-line
 * layout the panel is expected to produce.
 */
#include "AppContext.h"
#include "BatchFrame.h"
#include "BatchRun.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MainLayout.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Fixed moment given to the app's clock, so every start, end, copy and history timestamp below is
// this value.
const QDateTime pinned(QDate(2024, 5, 3), QTime(14, 7, 9));
// Expected head of a batch result: the date has slashes and no zero padding, and the pool's file
// name and a blank line come before the names.
const QString batchStart = QStringLiteral("开始:2024/5/3 14:07:09\r\n\r\n从 一班.txt 抽取出:\r\n\r\n");
const QString batchEnd = QStringLiteral("\r\n\r\n结束:2024/5/3 14:07:09");
// The winning-list head writes the same moment with dashes and zero-padded fields, and a single
// line break follows it, where the batch head has two.
const QString winningStart = QStringLiteral("开始:2024-05-03 14:07:09\r\n\r\n从 一班.txt 抽出中奖名单:\r\n");
const QString winningEnd = QStringLiteral("\r\n结束:2024-05-03 14:07:09");
// Six distinct names, so any count from 1 to 6 is a valid draw and 7 is one too many.
const QStringList sixNames{"张三", "李四", "王五", "赵六", "钱七", "孙八"};

// The program with its batch frame, fast timers and a pool of names from "一班.txt".
class Session
{
public:
    // Stops early when the app fails to start, leaving frame null; each test checks ready() before
    // touching any control.
    Session()
    {
        app.clock.value = pinned;
        started = app.start();
        if (!started)
            return;
        // The frame may be absent; timings are shortened only when it exists. Tests that later
        // call setTimings again replace these values.
        frame = app.child<BatchFrame>(QStringLiteral("Form1"), QStringLiteral("Frame1"));
        if (frame)
            frame->panel().setTimings({0, {1, 1, 1, 1, 1}, 0});
    }

    bool ready() const { return started && frame; }

    // Hands the names to the session as if they were imported from "一班.txt"; that name then shows
    // up in the result heads and history lines.
    void load(const QStringList &names) { app.app().session().receiveNames(names, QStringLiteral("一班.txt")); }

    template<typename T>
    T *child(const char *name) const
    {
        // Looks the control up by object name on "Form1". A misspelt name gives a null pointer,
        // which the callers dereference without checking.
        return app.child<T>(QStringLiteral("Form1"), QString::fromUtf8(name));
    }

    void setText(const char *name, const QString &text) { child<QLineEdit>(name)->setText(text); }
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }

    // Reads column 0 of the list's model row by row, so the result keeps the order the names are
    // shown in.
    QStringList entries(const char *listName) const
    {
        QStringList result;
        QAbstractItemModel *model = child<QListView>(listName)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result.append(model->index(row, 0).data().toString());
        return result;
    }

    QStringList historyLines() const
    {
        // The history file sits in the "历史记录" folder under the app's data directory and is named
        // after the pinned date. A missing file means nothing has been logged yet, so an empty
        // list is returned.
        QFile file(QDir(app.dataDir()).filePath(QStringLiteral("历史记录/") + HistoryLog::fileNameFor(pinned.date())));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Splitting on CRLF with SkipEmptyParts drops the empty piece after the final line break,
        // so the size equals the number of logged lines.
        return TextCodec::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The count goes into "cqgs" and the number per line into "Text13" before the click. The
    // method then polls for up to 10 s until "Command3" is enabled again, because the button stays
    // disabled while a run lasts. It returns false on timeout.
    bool runBatch(const QString &perLine, const QString &count)
    {
        setText("Text13", perLine);
        setText("cqgs", count);
        click("Command3");
        return QTest::qWaitFor([this] { return child<QPushButton>("Command3")->isEnabled(); }, 10000);
    }

    // Fills the award name and count and clicks add. It does not check the outcome: refusals show
    // up in app.boxes.warnings and in the row count of "G1".
    void addAward(const QString &name, const QString &count)
    {
        setText("Text11", name);
        setText("Text12", count);
        click("Command4");
    }

    TestApp app;
    bool started = false;
    BatchFrame *frame = nullptr;
};

// Rebuilds the expected layout of a batch result. A counter starts at perLine; while it is above
// 1, a name is followed by four spaces and the counter drops by one. Otherwise the name ends the
// line and the counter is reset to floor(perLine). For example, perLine 2.5 with five names gives
// "    ", "    ", line break (0.5), then the counter is reset to 2: "    ", line break. The first
// line therefore holds three names and the next holds two.
QString placed(const QStringList &results, double perLine)
{
    double counter = perLine;
    QString text;
    for (const QString &result : results) {
        if (counter > 1) {
            text += result + QStringLiteral("    ");
            counter -= 1;
        } else {
            text += result + QStringLiteral("\r\n");
            // The reset uses floor, not perLine itself, so a fractional part only widens the first
            // line. perLine 1 sends every name to its own line, because 1 is never above 1.
            counter = std::floor(perLine);
        }
    }
    return text;
}

} // namespace

// Each private slot is one Qt Test case; slots ending in _data supply the rows for the slot of the
// same name, which QTest runs once per row.
class TestBatchFrame : public QObject
{
    Q_OBJECT

private slots:
    void batchOfFiveThreePerLine()
    {
        Session s;
        QVERIFY(s.ready());
        // "Command3" stays disabled until a pool is loaded, and load() enables it.
        QVERIFY(!s.child<QPushButton>("Command3")->isEnabled());
        s.load(sixNames);
        QVERIFY(s.child<QPushButton>("Command3")->isEnabled());
        QVERIFY(s.runBatch(QStringLiteral("3"), QStringLiteral("5")));

        const QStringList drawn = s.entries("List2");
        QCOMPARE(drawn.size(), 5);
        // Worked example for perLine 3 and five names: counter 3 and 2 give spaces, 1 ends the
        // line and resets to 3, then 3 and 2 give spaces again. So the fifth name is followed by
        // four spaces and not a line break.
        QCOMPARE(s.frame->panel().batchText(),
                 batchStart + drawn.mid(0, 3).join(QStringLiteral("    ")) + QStringLiteral("\r\n") + drawn.at(3)
                     + QStringLiteral("    ") + drawn.at(4) + QStringLiteral("    ") + batchEnd);
        // The box shows the same text with CRLF turned into LF, as QPlainTextEdit stores lines.
        QCOMPARE(s.child<QPlainTextEdit>("Text2")->toPlainText(),
                 QString(s.frame->panel().batchText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(s.child<QLineEdit>("Text3")->text(), QStringLiteral("5"));
        QCOMPARE(s.child<QProgressBar>("Bar1")->value(), 100);
        // One history line per drawn name, in draw order. Only the ending is compared, because
        // each line starts with a part the test does not fix.
        const QStringList history = s.historyLines();
        QCOMPARE(history.size(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY(history.at(i).endsWith(QStringLiteral("  从 一班.txt 抽到: ") + drawn.at(i)));
        QVERIFY(s.app.boxes.warnings.isEmpty());
    }

    void batchLayouts_data()
    {
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("typedCount");
        QTest::addColumn<int>("count");
        QTest::addRow("whole pool, one per line") << "1"
                                                  << "6" << 6;
        QTest::addRow("fraction per line") << "2.5"
                                           << "5" << 5;
        // "05" checks that a leading zero is kept in the box and still reads as five.
        QTest::addRow("leading zero") << "3"
                                      << "05" << 5;
    }
    void batchLayouts()
    {
        QFETCH(QString, perLine);
        QFETCH(QString, typedCount);
        QFETCH(int, count);
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        auto *cqgs = s.child<QLineEdit>("cqgs");
        // Each typed sequence mixes in a letter, a minus sign and a dot; the count box must accept
        // only the digits. For example, "05" is typed as "x0-.5" and must leave "05".
        cqgs->clear();
        // Only digits and backspace are typed into the count box.
        QTest::keyClicks(cqgs, QStringLiteral("x") + typedCount.left(1) + QStringLiteral("-.") + typedCount.mid(1));
        QCOMPARE(cqgs->text(), typedCount);
        s.setText("Text13", perLine);
        s.click("Command3");
        QTRY_VERIFY_WITH_TIMEOUT(s.child<QPushButton>("Command3")->isEnabled(), 10000);

        const QStringList drawn = s.entries("List2");
        QCOMPARE(drawn.size(), count);
        // Putting the drawn names into a set checks that none was drawn twice; List1 must lose
        // exactly the drawn names.
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), count);
        QCOMPARE(s.entries("List1").size(), 6 - count);
        QCOMPARE(s.frame->panel().batchText(), batchStart + placed(drawn, perLine.toDouble()) + batchEnd);
    }

    void tabLeavesTheCountBox()
    {
        Session s;
        QVERIFY(s.ready());
        // Focus only moves between widgets of an active window, so the form is shown and the test
        // waits until it is active before the key press.
        QWidget *form = s.app.window(QStringLiteral("Form1"));
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *cqgs = s.child<QLineEdit>("cqgs");
        cqgs->setFocus(Qt::OtherFocusReason);
        QVERIFY(cqgs->hasFocus());
        QTest::keyClick(cqgs, Qt::Key_Tab);
        QVERIFY(!cqgs->hasFocus()); // keyboard users are not trapped in the box
        // With no pool loaded, the count box holds "0", and pressing Tab leaves that text as it
        // was.
        QCOMPARE(cqgs->text(), QStringLiteral("0"));
    }

    void resultButtonsDrawTheirPictures_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addRow("copy") << QStringLiteral("Clean");
        QTest::addRow("save") << QStringLiteral("Save");
        QTest::addRow("print") << QStringLiteral("print");
    }

    void resultButtonsDrawTheirPictures()
    {
        // The pictures are looked up when first drawn; they must still be there to draw.
        QFETCH(QString, button);
        Session s;
        QVERIFY(s.ready());
        // The object name comes from the data row; toUtf8 turns it into the const char* that
        // child() expects.
        const QIcon icon = s.child<QToolButton>(button.toUtf8().constData())->icon();
        QVERIFY(!icon.isNull());
        // A non-null QIcon can still fail to render, so a 16×16 pixmap is also requested and must
        // not be null.
        QVERIFY(!icon.pixmap(QSize(16, 16)).isNull());
    }

    void batchRefusals_data()
    {
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("warning");
        // A per-line value of 0 and a non-numeric value "abc" must give the same warning.
        QTest::addRow("per line 0") << "0"
                                    << "2"
                                    << "每行个数不能少于0";
        QTest::addRow("per line text") << "abc"
                                       << "2"
                                       << "每行个数不能少于0";
        QTest::addRow("count 0") << "1"
                                 << "0"
                                 << "批量抽取人数不能为0";
        QTest::addRow("count above pool") << "1"
                                          << "7"
                                          << "抽取个数大于候选人数，请重新输入";
    }
    // Each refusal must show exactly one warning and change nothing else. "Command3" is enabled
    // again, the result box is empty, all six names stay in List1 and no history file is written.
    void batchRefusals()
    {
        QFETCH(QString, perLine);
        QFETCH(QString, count);
        QFETCH(QString, warning);
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        s.setText("Text13", perLine);
        s.setText("cqgs", count);
        s.click("Command3");
        QCOMPARE(s.app.boxes.warnings, QStringList{warning});
        QVERIFY(s.child<QPushButton>("Command3")->isEnabled());
        QVERIFY(s.child<QPlainTextEdit>("Text2")->toPlainText().isEmpty());
        QCOMPARE(s.entries("List1").size(), 6);
        QVERIFY(s.historyLines().isEmpty());
    }

    void batchOwnsThePoolWhileItRuns()
    {
        Session s;
        QVERIFY(s.ready());
        // Step timings of 30 replace the short ones, so the run is still going when the checks
        // right after the click execute.
        s.frame->panel().setTimings({0, {30, 30, 30, 30, 30}, 0});
        s.load(sixNames);
        s.setText("cqgs", QStringLiteral("3"));
        s.click("Command3");
        QVERIFY(s.frame->panel().runInProgress());
        QVERIFY(!s.child<QPushButton>("Command3")->isEnabled());
        QVERIFY(!s.child<QPushButton>("cmdGetRandomLine")->isEnabled());
        QVERIFY(!s.child<QPushButton>("Command15")->isEnabled());
        // A second import arriving during the run must be ignored. The check after the run ends,
        // that List1 and List2 together still hold six names, is what shows it was refused.
        s.load({QStringLiteral("外人")}); // an import during the run is refused
        QTRY_VERIFY_WITH_TIMEOUT(!s.frame->panel().runInProgress(), 10000);
        QCOMPARE(s.entries("List1").size() + s.entries("List2").size(), 6);
        QCOMPARE(s.entries("List2").size(), 3);
        QVERIFY(s.child<QPushButton>("cmdGetRandomLine")->isEnabled());
        QVERIFY(s.child<QPushButton>("Command15")->isEnabled());
    }

    // A frame whose controls are not built yet keeps what it is given and shows it once they
    // are, without telling the main window of a function switch nobody made.
    void valuesSetBeforeTheControlsExist()
    {
        Session s;
        QVERIFY(s.ready());
        // This panel and frame are separate from the session's frame, so content is built only
        // when ensureContent is called explicitly.
        BatchPanel panel(s.app.app().session(), s.app.app().context().clock);
        BatchFrame frame(s.app.app().context(), panel);
        QVERIFY(!frame.hasContent());
        QVERIFY(!frame.findChild<QPlainTextEdit *>(QStringLiteral("Text2")));
        QSignalSpy switches(&panel, &BatchPanel::functionChanged);
        // Switching the function emits functionChanged once even without controls. The count stays
        // at 1 after ensureContent, so building the controls must not emit it again.
        frame.panel().setFunction(BatchPanel::Function::WinningList);
        frame.panel().setIntervalOption(3);
        frame.panel().setBatchText(QStringLiteral("张三\r\n李四"));
        frame.panel().setWinningText(QStringLiteral("一等奖:王五"));
        frame.panel().setAwardRows({{QStringLiteral("一等奖"), QStringLiteral("2")}});
        frame.setResultPoints(20, 12);
        QCOMPARE(frame.panel().function(), BatchPanel::Function::WinningList);
        // The values set before the controls exist are stored on the panel: the interval option
        // reads back 3, while the count and rolling time keep their defaults "0" and "1".
        QCOMPARE(frame.panel().intervalOption(), 3);
        QCOMPARE(frame.panel().countText(), QStringLiteral("0"));
        QCOMPARE(frame.panel().rollingTimeText(), QStringLiteral("1"));
        QVERIFY(!frame.hasContent());
        QCOMPARE(switches.size(), 1);

        frame.ensureContent();
        QVERIFY(frame.hasContent());
        QCOMPARE(switches.size(), 1);
        QVERIFY(frame.findChild<QRadioButton *>(QStringLiteral("Option13"))->isChecked());
        // Interval option 3 shows as "Option8" checked; later tests pair "Option7" with 2 and
        // "Option9" with 4.
        QVERIFY(frame.findChild<QRadioButton *>(QStringLiteral("Option8"))->isChecked());
        auto *batchBox = frame.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
        auto *winningBox = frame.findChild<QPlainTextEdit *>(QStringLiteral("Text9"));
        QCOMPARE(batchBox->toPlainText(), QStringLiteral("张三\n李四"));
        QCOMPARE(winningBox->toPlainText(), QStringLiteral("一等奖:王五"));
        // setResultPoints applies its first value to the batch box and its second to the winning
        // box: 20 and 12 here.
        QCOMPARE(batchBox->font().pointSizeF(), 20.0);
        QCOMPARE(winningBox->font().pointSizeF(), 12.0);
        QVERIFY(batchBox->isHidden()); // the winning-list function shows its own box
        QVERIFY(!winningBox->isHidden());
        auto *awards = frame.findChild<QTableWidget *>(QStringLiteral("G1"));
        QCOMPARE(awards->rowCount(), 1);
        QCOMPARE(awards->item(0, 0)->text(), QStringLiteral("一等奖"));

        // A count set while the frame has no controls shows once they are built, and typing in
        // the box reaches the panel.
        BatchPanel otherPanel(s.app.app().session(), s.app.app().context().clock);
        // A second pair checks that the count text moves both ways once the controls exist: from
        // the panel to the box and from the box to the panel.
        BatchFrame other(s.app.app().context(), otherPanel);
        otherPanel.setCountText(QStringLiteral("7"));
        QVERIFY(!other.hasContent());
        other.ensureContent();
        auto *count = other.findChild<QLineEdit *>(QStringLiteral("cqgs"));
        QCOMPARE(count->text(), QStringLiteral("7"));
        count->setText(QStringLiteral("12"));
        QCOMPARE(otherPanel.countText(), QStringLiteral("12"));
        otherPanel.setCountText(QStringLiteral("3"));
        QCOMPARE(count->text(), QStringLiteral("3"));
    }

    // The winning list at the frame's size in a maximised 1366×768 window: the award fields carry
    // labels and stay narrow, the table stands beside them, and the result box has the room for
    // its start line, which must not wrap.
    void awardPanelGivesTheResultTheRoom()
    {
        Session s;
        QVERIFY(s.ready());
        MainLayout layout;
        // MainLayout works in twips, so pixel sizes are converted on the way in and the frame's
        // computed rectangle is converted back to pixels.
        layout.arrange(MainLayout::toTwips(1366), MainLayout::toTwips(738), MainLayout::WindowState::Maximised, {});
        BatchPanel panel(s.app.app().session(), s.app.app().context().clock);
        BatchFrame frame(s.app.app().context(), panel);
        panel.setFunction(BatchPanel::Function::WinningList);
        frame.ensureContent();
        // Point sizes are set before the frame is shown, so the width check below measures with
        // the font actually used.
        frame.setResultPoints(layout.batchResultPoints(), layout.awardResultPoints());
        frame.resize(MainLayout::toPixels(layout.batchFrame().width), MainLayout::toPixels(layout.batchFrame().height));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        auto *result = frame.findChild<QPlainTextEdit *>(QStringLiteral("Text9"));
        auto *table = frame.findChild<QTableWidget *>(QStringLiteral("G1"));
        // A start line of the same format as the winning-list head. Its pixel width is what must
        // fit on one line.
        const QString line = QStringLiteral("开始:2026-12-14 16:13:48");
        // The usable width is the viewport minus the document margin on both sides. If it is
        // narrower than the line's advance, the head would wrap.
        const int room = result->viewport()->width() - 2 * int(result->document()->documentMargin());
        QVERIFY2(room >= QFontMetrics(result->font()).horizontalAdvance(line),
                 qPrintable(QStringLiteral("%1 px for the start line").arg(room)));
        for (const char *name : {"Text11", "Text12"}) {
            auto *field = frame.findChild<QLineEdit *>(QLatin1String(name));
            const QList<QLabel *> labels = frame.findChildren<QLabel *>();
            // The field counts as labelled only if a visible QLabel names it as buddy.
            QVERIFY(std::any_of(labels.begin(), labels.end(),
                                [field](QLabel *label) { return label->buddy() == field && label->isVisible(); }));
            QVERIFY(field->width() < result->width() / 2);
            // Beside the table and the result, not under them.
            const QRect at = field->geometry().translated(field->parentWidget()->mapTo(&frame, QPoint()));
            const QRect tableAt = table->geometry().translated(table->parentWidget()->mapTo(&frame, QPoint()));
            const QRect resultAt = result->geometry().translated(result->parentWidget()->mapTo(&frame, QPoint()));
            QVERIFY(tableAt.right() < at.left());
            QVERIFY(at.right() < resultAt.left());
        }

        // At its minimum size every control is whole.
        frame.resize(frame.minimumSizeHint());
        // QTRY_COMPARE waits until the resize has taken effect before the child widths are
        // checked.
        QTRY_COMPARE(frame.size(), frame.minimumSizeHint());
        for (QWidget *control : frame.findChildren<QWidget *>()) {
            // Only visible line edits, buttons and labels with a non-empty size hint are checked;
            // other widgets may legitimately shrink below their hint.
            if (!control->isVisible() || control->minimumSizeHint().isEmpty()
                || !(qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)
                     || qobject_cast<QLabel *>(control)))
                continue;
            // The failure message gives the object name and accessible name, so the clipped
            // control can be found.
            QVERIFY2(control->width() >= control->minimumSizeHint().width(),
                     qPrintable(control->objectName() + QLatin1Char(' ') + control->accessibleName()));
        }
    }

    // The step time follows the checked option however it got checked, and a project saves
    // the option the operator sees.
    void stepTimeFollowsTheCheckedOption()
    {
        Session s;
        QVERIFY(s.ready());
        // With step timings {1, 2, 3, 4, 5}, the step time is the entry at the option's index.
        // Option 4 picks the fifth entry, 5.
        s.frame->panel().setTimings({0, {1, 2, 3, 4, 5}, 0});
        s.frame->ensureContent();
        s.child<QRadioButton>("Option7")->setChecked(true);
        QCOMPARE(s.frame->panel().intervalOption(), 2);
        // The project state records the checked option, so a saved project reopens with the option
        // the operator last saw.
        QCOMPARE(s.frame->panel().projectState().interval, std::optional<int>(2));
        // assistiveToggle must report success, and then the button has to be checked and the panel
        // updated, as after a mouse click.
        QVERIFY(assistiveToggle(s.child<QRadioButton>("Option9")));
        QVERIFY(s.child<QRadioButton>("Option9")->isChecked());
        QCOMPARE(s.frame->panel().intervalOption(), 4);
        QCOMPARE(s.frame->panel().batchRun().stepTime(), 5); // "5秒" of these timings
    }

    void functionSwitch()
    {
        Session s;
        QVERIFY(s.ready());
        s.app.window(QStringLiteral("Form1"))->show();
        QVERIFY(s.child<QWidget>("Text2")->isVisible());
        QVERIFY(!s.child<QWidget>("Text9")->isVisible());
        // "Option13" switches to the winning list: the first loop lists controls that must then be
        // visible, the second those that must be hidden.
        s.click("Option13");
        for (const char *name : {"Text9", "G1", "Text11", "Text12", "Command4", "Text8", "Command15", "Text13", "Bar1"})
            QVERIFY2(s.child<QWidget>(name)->isVisible(), name);
        for (const char *name : {"Text2", "cqgs", "Command3", "Option5", "Option9", "G2", "Text3", "Frame5"})
            QVERIFY2(!s.child<QWidget>(name)->isVisible(), name);
        s.click("Option12");
        QVERIFY(s.child<QWidget>("Text2")->isVisible());
        QVERIFY(!s.child<QWidget>("G1")->isVisible());
        // "Check3" must be hidden even after switching back to the batch function.
        QVERIFY(s.child<QCheckBox>("Check3")->isHidden());

        // An assistive toggle switches as a click does, and tells the main window once.
        QSignalSpy switches(&s.frame->panel(), &BatchPanel::functionChanged);
        QVERIFY(assistiveToggle(s.child<QRadioButton>("Option13")));
        QVERIFY(s.child<QRadioButton>("Option13")->isChecked());
        QCOMPARE(s.frame->panel().function(), BatchPanel::Function::WinningList);
        QVERIFY(s.child<QWidget>("Text9")->isVisible());
        QVERIFY(!s.child<QWidget>("Text2")->isVisible());
        s.click("Option12");
        QCOMPARE(s.frame->panel().function(), BatchPanel::Function::Batch);
        // Two switches counted: the assistive toggle to the winning list and the click back to
        // batch.
        QCOMPARE(switches.size(), 2);
    }

    void awardRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("warning");
        QTest::addRow("no name") << ""
                                 << "1"
                                 << "奖项名、数量不能为空";
        QTest::addRow("no count") << "二等奖"
                                  << ""
                                  << "奖项名、数量不能为空";
        QTest::addRow("count 0") << "二等奖"
                                 << "0"
                                 << "奖项数量不能小于或等于0";
        QTest::addRow("count -1") << "二等奖"
                                  << "-1"
                                  << "奖项数量不能小于或等于0";
        QTest::addRow("count abc") << "二等奖"
                                   << "abc"
                                   << "奖项数量不能小于或等于0";
        QTest::addRow("duplicate") << "Prize"
                                   << "3"
                                   << "奖项名已存在，请删除已存在的奖项或输入其他的名字";
        // Same letters in another case is accepted: the duplicate check compares names
        // case-sensitively, so "PRIZE" becomes a second row.
        QTest::addRow("other letter case") << "PRIZE"
                                           << "3"
                                           << "";
    }
    void awardRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, count);
        QFETCH(QString, warning);
        Session s;
        QVERIFY(s.ready());
        // One valid award "Prize" is added first, so a duplicate can be tried and the row count
        // starts at 1.
        s.click("Option13");
        s.addAward(QStringLiteral("Prize"), QStringLiteral("1"));
        s.addAward(name, count);
        auto *g1 = s.child<QTableWidget>("G1");
        QCOMPARE(g1->horizontalHeaderItem(0)->text(), QStringLiteral("奖项名"));
        QCOMPARE(g1->horizontalHeaderItem(1)->text(), QStringLiteral("数量"));
        if (warning.isEmpty()) {
            QVERIFY(s.app.boxes.warnings.isEmpty());
            QCOMPARE(g1->rowCount(), 2);
            QCOMPARE(g1->item(1, 0)->text(), name);
            QCOMPARE(g1->item(1, 1)->text(), count);
            // An accepted award clears the name field. A refused one leaves the typed name in
            // place so it can be corrected.
            QVERIFY(s.child<QLineEdit>("Text11")->text().isEmpty());
        } else {
            QCOMPARE(s.app.boxes.warnings, QStringList{warning});
            QCOMPARE(g1->rowCount(), 1);
            QCOMPARE(s.child<QLineEdit>("Text11")->text(), name);
        }
    }

    void awardMenu()
    {
        Session s;
        QVERIFY(s.ready());
        s.click("Option13");
        for (const char *name : {"一等奖", "二等奖", "三等奖"})
            s.addAward(QString::fromUtf8(name), QStringLiteral("1"));
        auto *g1 = s.child<QTableWidget>("G1");
        auto *menu = s.frame->findChild<QMenu *>(QStringLiteral("awardMenu"));
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("删除选择的奖项"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("清空奖项"));
        g1->selectRow(1);
        // Row 1 ("二等奖") is selected and deleted, so "三等奖" moves up into row 1.
        menu->actions().at(0)->trigger();
        QCOMPARE(g1->rowCount(), 2);
        QCOMPARE(g1->item(1, 0)->text(), QStringLiteral("三等奖"));
        menu->actions().at(1)->trigger();
        QCOMPARE(g1->rowCount(), 0);
        // Clearing an already empty table must not drop the two columns the header depends on.
        menu->actions().at(1)->trigger();
        QCOMPARE(g1->columnCount(), 2);
    }

    void automaticRun()
    {
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        s.click("Option13");
        s.addAward(QStringLiteral("一等奖"), QStringLiteral("1"));
        s.addAward(QStringLiteral("二等奖"), QStringLiteral("2"));
        s.setText("Text13", QStringLiteral("2"));
        // The rolling time is made tiny so that three rolls finish well within the 10 s wait.
        s.setText("Text8", QStringLiteral("0.005"));
        s.click("Command15");
        // "Command15" opens "Frame5" with "G2" filled from the awards, and it disables the main
        // content while "Frame5" is open.
        QVERIFY(s.child<QWidget>("Frame5")->isVisibleTo(s.frame));
        QVERIFY(!s.frame->findChild<QWidget *>(QStringLiteral("Frame1Content"))->isEnabled());
        QCOMPARE(s.child<QTableWidget>("G2")->rowCount(), 2);
        s.click("Command7");
        QVERIFY(!s.child<QPushButton>("Command15")->isEnabled());
        QVERIFY(!s.child<QPushButton>("cmdGetRandomLine")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(s.app.boxes.informations, QStringList{QStringLiteral("自动抽取中奖名单完毕")}, 10000);

        const QStringList winners = s.entries("List2");
        // Awards of 1 and 2 winners mean three rolls and three names in List2.
        QCOMPARE(winners.size(), 3); // exactly three rolls
        // With two per line, the counter starts again for each award. The single first-prize name
        // still gets four spaces before its line break, and the third name ends the second award's
        // line.
        QCOMPARE(s.frame->panel().winningText(),
                 winningStart + QStringLiteral("\r\n一等奖(1人)\r\n") + winners.at(0)
                     + QStringLiteral("    \r\n二等奖(2人)\r\n") + winners.at(1) + QStringLiteral("    ")
                     + winners.at(2) + QStringLiteral("\r\n") + winningEnd);
        QCOMPARE(s.child<QTableWidget>("G2")->rowCount(), 0);
        QCOMPARE(s.child<QProgressBar>("Bar1")->value(), 100);
        // The automatic run writes no history, while the manual run below logs one line per
        // winner.
        QVERIFY(s.historyLines().isEmpty());
        QVERIFY(s.child<QPushButton>("Command15")->isEnabled());
        QVERIFY(s.child<QPushButton>("cmdGetRandomLine")->isEnabled());
        QVERIFY(!s.child<QWidget>("Frame5")->isVisibleTo(s.frame));
    }

    void automaticRunShorterThanOneStep()
    {
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        s.click("Option13");
        s.addAward(QStringLiteral("奖"), QStringLiteral("1"));
        // The rolling time is shorter than a single step here, and the run must still draw exactly
        // one winner.
        s.setText("Text8", QStringLiteral("0.0004"));
        s.click("Command15");
        s.click("Command7");
        QTRY_COMPARE_WITH_TIMEOUT(s.app.boxes.informations.size(), 1, 10000);
        QCOMPARE(s.entries("List2").size(), 1);
        QVERIFY(s.frame->panel().winningText().contains(QStringLiteral("奖(1人)\r\n") + s.entries("List2").first()));
    }

    void manualRunAndEarlyStop()
    {
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        s.click("Option13");
        s.addAward(QStringLiteral("一等奖"), QStringLiteral("1"));
        s.addAward(QStringLiteral("二等奖"), QStringLiteral("2"));
        s.setText("Text13", QStringLiteral("2"));
        s.click("Command15");
        // "Command6" starts a manual run: "Command15" becomes the stop button, and batch drawing
        // stays disabled until the run ends.
        s.click("Command6");
        QCOMPARE(s.child<QPushButton>("Command15")->text(), QStringLiteral("停止抽取中奖名单"));
        QVERIFY(!s.child<QPushButton>("Command3")->isEnabled());
        // Each "cmdGetRandomLine" then "Command2" pair draws one winner; three pairs use up the 1
        // + 2 awarded places.
        for (int i = 0; i < 3; ++i) {
            s.click("cmdGetRandomLine");
            s.click("Command2");
        }
        QCOMPARE(s.app.boxes.informations, QStringList{QStringLiteral("手动抽取中奖名单完毕")});
        const QStringList winners = s.entries("List2");
        QCOMPARE(winners.size(), 3);
        // The expected manual layout differs from the automatic one: the second award's first name
        // ends its line, and the last name is followed by four spaces.
        QCOMPARE(s.frame->panel().winningText(),
                 winningStart + QStringLiteral("\r\n一等奖(1人)\r\n") + winners.at(0)
                     + QStringLiteral("    \r\n二等奖(2人)\r\n") + winners.at(1) + QStringLiteral("\r\n")
                     + winners.at(2) + QStringLiteral("    ") + winningEnd);
        QCOMPARE(s.historyLines().size(), 3);
        QCOMPARE(s.child<QPushButton>("Command15")->text(), QStringLiteral("开始抽取中奖名单"));

        // Again, stopped after the first winner.
        s.click("Command15");
        s.click("Command6");
        s.click("cmdGetRandomLine");
        s.click("Command2");
        // Clicking "Command15" during a run stops it. The second prize is left in "G2" with its
        // count 2, the bar drops to 0 and no second completion box appears.
        s.click("Command15");
        QCOMPARE(s.child<QPushButton>("Command15")->text(), QStringLiteral("开始抽取中奖名单"));
        QVERIFY(
            s.frame->panel().winningText().endsWith(s.entries("List2").last() + QStringLiteral("    ") + winningEnd));
        auto *g2 = s.child<QTableWidget>("G2");
        QCOMPARE(g2->rowCount(), 1);
        QCOMPARE(g2->item(0, 0)->text(), QStringLiteral("二等奖"));
        QCOMPARE(g2->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(s.child<QProgressBar>("Bar1")->value(), 0);
        QCOMPARE(s.app.boxes.informations.size(), 1);
    }

    void cancelChangesNothing()
    {
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        s.click("Option13");
        s.addAward(QStringLiteral("一等奖"), QStringLiteral("1"));
        s.click("Command15");
        // "Command5" cancels from "Frame5": no winning text, the award table and pool untouched,
        // the main content enabled again and no warning shown.
        s.click("Command5");
        QVERIFY(s.frame->panel().winningText().isEmpty());
        QCOMPARE(s.child<QTableWidget>("G1")->rowCount(), 1);
        QCOMPARE(s.entries("List1").size(), 6);
        QVERIFY(!s.child<QWidget>("Frame5")->isVisibleTo(s.frame));
        QVERIFY(s.frame->findChild<QWidget *>(QStringLiteral("Frame1Content"))->isEnabled());
        QVERIFY(s.app.boxes.warnings.isEmpty());
    }

    void winningListRefusals_data()
    {
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("rollingTime");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("warning");
        QTest::addRow("per line") << "0"
                                  << "1"
                                  << "1"
                                  << "每行个数不能少于0";
        QTest::addRow("more than the pool") << "1"
                                            << "1"
                                            << "7"
                                            << "奖项设置的人数比列表里的人数还多,怎么选哪?请检查一下候选列表的人数";
        QTest::addRow("rolling time 0") << "1"
                                        << "0"
                                        << "1"
                                        << "姓名滚动时间不能小于0,,你甚至可以输入0.1哦";
        QTest::addRow("no awards") << "1"
                                   << "1"
                                   << ""
                                   << "奖项人数为0,选不了啊";
    }
    void winningListRefusals()
    {
        QFETCH(QString, perLine);
        QFETCH(QString, rollingTime);
        QFETCH(QString, count);
        QFETCH(QString, warning);
        Session s;
        QVERIFY(s.ready());
        s.load(sixNames);
        s.click("Option13");
        // The "no awards" row leaves the table empty, which gives the zero-award warning.
        if (!count.isEmpty())
            s.addAward(QStringLiteral("奖"), count);
        s.setText("Text13", perLine);
        s.setText("Text8", rollingTime);
        s.click("Command15");
        QCOMPARE(s.app.boxes.warnings, QStringList{warning});
        QVERIFY(!s.child<QWidget>("Frame5")->isVisibleTo(s.frame));
        // A refused start must leave the winning-list run in its Idle state, with "Frame5" closed.
        QCOMPARE(s.frame->panel().winningListRun().state(), WinningListRun::State::Idle);
    }

    void copy_data()
    {
        QTest::addColumn<bool>("winningList");
        QTest::addRow("batch") << false;
        QTest::addRow("winning list") << true;
    }
    void copy()
    {
        QFETCH(bool, winningList);
        Session s;
        QVERIFY(s.ready());
        // Both texts are set so the test can see that copy and print take the one belonging to the
        // shown function.
        s.frame->panel().setBatchText(QStringLiteral("批量\r\n结果"));
        s.frame->panel().setWinningText(QStringLiteral("中奖\r\n名单"));
        if (winningList)
            s.click("Option13");
        s.click("Clean");
        QCOMPARE(s.app.boxes.informations, QStringList{QStringLiteral("内容已复制到剪贴板")});
        // The copied winning list is wrapped in a head naming the pool, which is empty here
        // because no names were loaded, and in a copy time from the pinned clock. The batch text
        // is copied as it is.
        const QString expected = winningList
            ? QStringLiteral("从  中抽出:\r\n\r\n中奖\r\n名单\r\n\r\n复制时间:2024/5/3 14:07:09")
            : QStringLiteral("批量\r\n结果");
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        s.click("print");
        // Printing receives the bare text of the active function, without the head added for the
        // clipboard.
        QCOMPARE(s.app.dialogs->printed,
                 QStringList{winningList ? QStringLiteral("中奖\r\n名单") : QStringLiteral("批量\r\n结果")});
    }

    void printFailureWarnsAndCancelStaysSilent()
    {
        Session s;
        QVERIFY(s.ready());
        s.frame->panel().setBatchText(QStringLiteral("批量"));
        // A cancelled print dialog must not warn; a failed print must give exactly one warning. In
        // both cases nothing is recorded as printed.
        s.app.dialogs->printOutcome = Dialogs::PrintOutcome::Cancelled;
        s.click("print");
        QVERIFY(s.app.boxes.warnings.isEmpty());
        s.app.dialogs->printOutcome = Dialogs::PrintOutcome::Failed;
        s.click("print");
        QCOMPARE(s.app.boxes.warnings, QStringList{QStringLiteral("打印结果时出现错误,请稍候重试")});
        QVERIFY(s.app.dialogs->printed.isEmpty());
    }

    void save_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("written");
        QTest::addRow("txt without ending") << "结果"
                                            << "stxt"
                                            << "结果.txt";
        QTest::addRow("txt with ending") << "结果.txt"
                                         << "stxt"
                                         << "结果.txt";
        QTest::addRow("doc without ending") << "结果"
                                            << "sdoc"
                                            << "结果.doc";
    }
    void save()
    {
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, written);
        Session s;
        QVERIFY(s.ready());
        auto *menu = s.frame->findChild<QMenu *>(QStringLiteral("saveMenu"));
        s.click("Save");
        // With both texts empty, clicking "Save" shows no menu.
        QVERIFY(!menu->isVisible()); // both texts empty: no menu

        s.frame->panel().setWinningText(QStringLiteral("中奖名单"));
        s.click("Save");
        QVERIFY(menu->isVisible());
        const QDir dir(s.app.dataDir());
        // The fake dialog returns this path. The ending is added only when it is missing, so
        // "结果.txt" is not turned into "结果.txt.txt".
        s.app.dialogs->saveAnswers = {dir.filePath(typed)};
        menu->findChild<QAction *>(action)->trigger();
        menu->hide();
        QCOMPARE(dir.entryList({QStringLiteral("结果*")}, QDir::Files), QStringList{written});
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The menu was shown because the winning text is set, but the batch function is active, so
        // its empty text is saved followed by CRLF.
        QCOMPARE(file.readAll(), QByteArray("\r\n")); // the batch function is on: its empty text
        QVERIFY(s.app.boxes.warnings.isEmpty());
        // The dialog starts among the records, and the operator is told where the file went.
        QCOMPARE(s.app.dialogs->foldersSeen, QStringList{dir.filePath(QStringLiteral("历史记录"))});
        QCOMPARE(s.app.boxes.informations,
                 QStringList{QStringLiteral("抽取结果已保存到:") + QDir::toNativeSeparators(dir.filePath(written))});
    }

    void completedNameIsNotReplacedUnasked()
    {
        Session s;
        QVERIFY(s.ready());
        s.frame->panel().setBatchText(QStringLiteral("新结果"));
        const QDir dir(s.app.dataDir());
        QVERIFY(TextCodec::writeFile(dir.filePath(QStringLiteral("结果.txt")), QStringLiteral("旧结果")));
        // The question boxes answer "no" and then "yes" to the overwrite question. The first save
        // must leave the old content, the second must replace it.
        s.app.boxes.answers = {false, true};
        for (int i = 0; i < 2; ++i) {
            // The typed name has no ending. The overwrite question must be asked for the completed
            // "结果.txt", which already exists, and the question text must name it.
            s.app.dialogs->saveAnswers = {dir.filePath(QStringLiteral("结果"))};
            s.frame->findChild<QAction *>(QStringLiteral("stxt"))->trigger();
            const QString content = TextCodec::readFile(dir.filePath(QStringLiteral("结果.txt"))).text;
            QCOMPARE(content, i == 0 ? QStringLiteral("旧结果") : QStringLiteral("新结果\r\n"));
        }
        QCOMPARE(s.app.boxes.questions.size(), 2);
        QVERIFY(s.app.boxes.questions.first().contains(QStringLiteral("结果.txt")));
    }

    void saveFailureIsReported()
    {
        Session s;
        QVERIFY(s.ready());
        s.frame->panel().setBatchText(QStringLiteral("批量"));
        // The folder does not exist, so writing fails. Exactly one warning must name the file it
        // tried to write.
        s.app.dialogs->saveAnswers = {QDir(s.app.dataDir()).filePath(QStringLiteral("无此文件夹/结果"))};
        s.frame->findChild<QAction *>(QStringLiteral("stxt"))->trigger();
        QCOMPARE(s.app.boxes.warnings.size(), 1);
        QVERIFY(s.app.boxes.warnings.first().contains(QStringLiteral("结果.txt")));
    }
};

// QTEST_MAIN builds the application object tests need and runs every slot of TestBatchFrame.
QTEST_MAIN(TestBatchFrame)
#include "tst_batchframe.moc"
