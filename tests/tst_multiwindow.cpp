/*
 * Tests MultiWindow, the multi-box draw window, on its own through a Harness built on
 * TestServices: seeded random, fixed clock, a HistoryLog and MultiBoxDraw wired to them, fake tune
 * players and scripted dialogs, with the window created last from these. Tests type into settings
 * fields by object name and press their confirm buttons, hand names over through receiveNames or
 * an ImportWindow, then check box labels and layout, the pool's candidate and shield lists,
 * recorded warnings, history lines for the fixed day, tune commands, and project capture and
 * restore through MultiBoxProject. Some tests step the draw with tick() directly instead of
 * waiting on its timer.
 */
#include "HistoryLog.h"
#include "ImportWindow.h"
#include "MultiBoxProject.h"
#include "MultiWindow.h"
#include "NameImport.h"
#include "NameLibrary.h"
#include "NameReceiver.h"
#include "TestApp.h"
#include "TestServices.h"
#include "TextCodec.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The day the harness clock is set to and the only day historyLines reads.
const QDate kDay(2026, 1, 5);

// Keeps the last names and source it got and counts calls, so a test can show that a later
// hand-over never reached it.
class RecordingReceiver : public NameReceiver
{
public:
    void receiveNames(const QStringList &names, const QString &source) override
    {
        this->names = names;
        this->source = source;
        ++calls;
    }
    QStringList names;
    QString source;
    int calls = 0;
};

// The shared services, with scripted dialogs and the main window's two tune players as fakes.
struct Harness : TestServices
{
    // Members start in declaration order: dialogs through scriptDialogs(), then history and draw
    // from the base's paths, clock and random, then both tunes.
    Harness()
        : TestServices(20260105)
        , history(paths.historyFolder(), clock)
        , draw(context.random, history)
        , rollingTune(nullptr)
        , finishTune(nullptr)
    {
        // The history and name folders exist before any line or file is written.
        QDir().mkpath(paths.historyFolder());
        QDir().mkpath(paths.nameFolder());
        // Every history stamp reads this time, e.g. "9:03:07" in historyLineKeepsTheEmptyBoxes.
        clock.value = QDateTime(kDay, QTime(9, 3, 7));
        // The window is created only after everything handed to it exists.
        window = std::make_unique<MultiWindow>(context, draw, rollingTune, finishTune);
    }

    MultiWindow &w() { return *window; }

    // A project's multi-box part, restored as the program does it: the draw first, then each
    // refused apply as its warning.
    void load(const Project::MultiBoxPart &part)
    {
        // restore returns the refused applies in order; each becomes one warning, which is how an
        // empty part gives four.
        for (const MultiBoxDraw::Error error : MultiBoxProject::restore(draw, part))
            context.messages.warning(MultiBoxDraw::warningText(error));
    }

    template<typename T>
    T *child(const QString &name) const
    {
        // A missing child logs its name and returns null.
        T *found = window->findChild<T *>(name);
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }

    // Types into a settings field as the operator does and presses its "确定" when it has one.
    void setField(const QString &field, const QString &text, const QString &button = QString())
    {
        auto *edit = child<QLineEdit>(field);
        // Selecting first makes the typed text replace the old; keyClicks goes through the field's
        // key filter, unlike setText.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // An empty button name leaves the field applied without a confirm press.
        if (!button.isEmpty())
            child<QPushButton>(button)->click();
    }

    // Boxes are labels named "box0", "box1" and so on by index.
    QLabel *box(int index) const { return child<QLabel>(QStringLiteral("box%1").arg(index)); }

    QStringList historyLines() const { return historyLinesOn(kDay); }

    ScriptedDialogs *dialogs = scriptDialogs();
    HistoryLog history;
    MultiBoxDraw draw;
    FakeTunePlayer rollingTune;
    FakeTunePlayer finishTune;
    std::unique_ptr<MultiWindow> window;
};

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (const QLabel *label : labels)
        out.append(label->text());
    return out;
}

} // namespace

class TestMultiWindow : public QObject
{
    Q_OBJECT

private slots:
    void everyControlIsNamed()
    {
        Harness h;
        QCOMPARE(h.w().objectName(), QStringLiteral("Multi"));
        // houxuan and pingbi are the candidate and shield lists; mfile shows the source and starts
        // hidden.
        for (const char *name : {"houxuan", "pingbi", "mfile"})
            QVERIFY2(h.w().findChild<QWidget *>(QLatin1String(name)), name);
        QVERIFY(!h.child<QLineEdit>("mfile")->isVisibleTo(&h.w()));
        const QList<QWidget *> controls = h.w().findChildren<QWidget *>();
        for (QWidget *control : controls) {
            // Each line edit, button and list view must carry an accessible name, reported by
            // object name if not.
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)
                || qobject_cast<QListView *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        QCOMPARE(h.child<QRadioButton>("optCandidates")->text(), QStringLiteral("候选(0)"));
        QCOMPARE(h.child<QRadioButton>("optShields")->text(), QStringLiteral("屏蔽(0)"));
        QVERIFY(h.child<QRadioButton>("optMultiText")->isChecked());
        QVERIFY(!h.child<QPushButton>("cmdStop")->isEnabled());
        // One box at start, blank: two spaces for each of the 3 characters.
        QCOMPARE(h.w().findChildren<QLabel *>(QRegularExpression("^box\\d+$")).size(), 1);
        QCOMPARE(h.box(0)->text(), QString(6, u' '));
    }

    void sevenBoxesThreeARow()
    {
        Harness h;
        // Box count 7 and 3 per row, each applied with its confirm button; neither may warn.
        h.setField("txtBoxCount", "7", "cmdBoxCount");
        h.setField("txtPerRow", "3", "cmdPerRow");
        QVERIFY(h.boxes.warnings.isEmpty());
        const QList<QLabel *> boxes = h.w().findChildren<QLabel *>(QRegularExpression("^box\\d+$"));
        QCOMPARE(boxes.size(), 7);
        const QSize size = h.w().boxSize();
        QVERIFY(size.width() > 0 && size.height() > 0);
        // 120 twips are 8 pixels: rows of 3, 3 and 1, every row starting at the left edge.
        const int gap = 8;
        for (int i = 0; i < 7; ++i) {
            const int row = i / 3;
            const int col = i % 3;
            QCOMPARE(h.box(i)->size(), size);
            // E.g. box 4 is row 1, column 1: x = 8 + (width + 8), y = 16 + height.
            QCOMPARE(h.box(i)->pos(), QPoint(gap + col * (size.width() + gap), gap * (row + 1) + row * size.height()));
        }
    }

    void fiveCandidatesWithCountFiveRefused()
    {
        Harness h;
        h.w().receiveNames({"甲", "乙", "丙", "丁", "戊"}, QStringLiteral("一班.txt"));
        h.setField("txtBoxCount", "5", "cmdBoxCount");
        h.setField("txtDrawCount", "5");
        h.child<QPushButton>("cmdStart")->click();
        // A draw count equal to the candidate count is refused and the draw does not start.
        QCOMPARE(h.boxes.warnings, QStringList{QStringLiteral("为了公平抽取,抽取个数要至少比候选姓名数量少一个")});
        QVERIFY(!h.w().draw().isRolling());
        QVERIFY(h.child<QPushButton>("cmdStart")->isEnabled());

        // Four of five is accepted without a second warning.
        h.setField("txtDrawCount", "4");
        h.child<QPushButton>("cmdStart")->click();
        QCOMPARE(h.boxes.warnings.size(), 1);
        QVERIFY(h.w().draw().isRolling());
        // The roll timer fills the first four boxes with four different names.
        QTRY_VERIFY(!h.box(0)->text().isEmpty());
        const QStringList shown = texts({h.box(0), h.box(1), h.box(2), h.box(3)});
        // Four boxes hold four distinct names and box 4 stays empty, since only four are drawn.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 4);
        QCOMPARE(h.box(4)->text(), QString());
        h.child<QPushButton>("cmdStop")->click();
    }

    void nameTwiceIsShieldedTwice()
    {
        Harness h;
        h.w().receiveNames({"张三", "李四", "张三", "王五"}, QStringLiteral("一班.txt"));
        // Turns auto-shield on, so stopping shields what was drawn.
        h.child<QCheckBox>("chkAutoShield")->click();
        h.child<QPushButton>("cmdStart")->click();
        // Steps the seeded draw until box 0 shows 张三, at most 1000 ticks.
        for (int i = 0; i < 1000 && h.box(0)->text() != QStringLiteral("张三"); ++i)
            h.w().draw().tick();
        QCOMPARE(h.box(0)->text(), QStringLiteral("张三"));
        h.child<QPushButton>("cmdStop")->click();
        // Stopping on 张三 shields both copies of the name, leaving two candidates and two shields.
        QCOMPARE(h.w().draw().pool().candidates().entries(), (QStringList{"李四", "王五"}));
        QCOMPARE(h.w().draw().pool().shields().entries(), (QStringList{"张三", "张三"}));
        // The option labels may update after the stop, so these wait.
        QTRY_COMPARE(h.child<QRadioButton>("optCandidates")->text(), QStringLiteral("候选(2)"));
        QTRY_COMPARE(h.child<QRadioButton>("optShields")->text(), QStringLiteral("屏蔽(2)"));
    }

    void historyLineKeepsTheEmptyBoxes()
    {
        Harness h;
        h.w().receiveNames({"甲", "乙", "丙", "丁", "戊"}, QStringLiteral("一班.txt"));
        h.setField("txtBoxCount", "4", "cmdBoxCount");
        h.setField("txtDrawCount", "2");
        h.child<QPushButton>("cmdStart")->click();
        // One tick fills the two drawn boxes; the other two stay empty.
        h.w().draw().tick();
        const QStringList drawn = texts({h.box(0), h.box(1)});
        h.child<QPushButton>("cmdStop")->click();
        // Two names in four boxes: one space between them and two more after them.
        QCOMPARE(h.historyLines(),
                 QStringList{QStringLiteral("2026/1/5 9:03:07  从 一班.txt 中多文本抽取抽到: ") + drawn.join(u' ')
                             + QStringLiteral("  ")});
    }

    void multiImportLeavesTheOtherReceiverAlone()
    {
        Harness h;
        QVERIFY(TextCodec::writeFile(QDir(h.paths.nameFolder()).filePath("一班.txt"), QStringLiteral("甲\r\n乙\r\n")));
        QVERIFY(TextCodec::writeFile(QDir(h.paths.nameFolder()).filePath("二班.txt"),
                                     QStringLiteral("丙\r\n丁\r\n戊\r\n")));
        // A separate import chain over the same name folder, shared by both hand-overs.
        NameLibrary library(h.paths.nameFolder());
        NameImport reading(library, h.context.random);
        ImportWindow import(h.context, reading);
        RecordingReceiver main;
        auto handOver = [&](NameReceiver &receiver, const QString &file) {
            import.showFor(receiver);
            auto *files = import.findChild<QListWidget *>("List1");
            files->findItems(file, Qt::MatchExactly).first()->setSelected(true);
            findByText<QPushButton>(&import, QStringLiteral("导入已读取的姓名"))->click();
        };
        handOver(main, QStringLiteral("一班.txt"));
        QCOMPARE(main.source, QStringLiteral("一班.txt"));

        // The second hand-over fills the window's pool, draw source and mfile, while main keeps
        // its one call.
        handOver(h.w(), QStringLiteral("二班.txt"));
        QCOMPARE(h.w().draw().pool().candidates().entries(), (QStringList{"丙", "丁", "戊"}));
        QCOMPARE(h.w().draw().source(), QStringLiteral("二班.txt"));
        QCOMPARE(h.child<QLineEdit>("mfile")->text(), QStringLiteral("二班.txt"));
        QCOMPARE(main.calls, 1);
        QCOMPARE(main.source, QStringLiteral("一班.txt"));
        QCOMPARE(main.names, (QStringList{"甲", "乙"}));
    }

    void doubleClicksDuringARoll()
    {
        Harness h;
        // The window is shown and exposed so mouse events reach the list's viewport.
        h.w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.w()));
        h.w().receiveNames({"甲", "乙", "丙", "丁"}, QString());
        h.setField("txtBoxCount", "3", "cmdBoxCount");
        h.setField("txtDrawCount", "3");
        h.child<QPushButton>("cmdStart")->click();
        QVERIFY(h.w().draw().isRolling());
        auto *list = h.child<QListView>("houxuan");
        for (int i = 0; i < 3; ++i) {
            // The first row's rect is taken anew each pass because the list shrinks.
            const QRect first = list->visualRect(list->model()->index(0, 0));
            // The first press of a double-click arrives as a click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
            // Each double-click takes the first candidate out, so four become one after three
            // passes.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
        }
        QCOMPARE(h.w().draw().pool().candidates().count(), 1);
        const QString last = h.w().draw().pool().candidates().at(0);
        // One candidate for three boxes: the roll goes on with the first box filled.
        QTRY_COMPARE(h.box(0)->text(), last);
        QCOMPARE(texts({h.box(1), h.box(2)}), (QStringList{"", ""}));
        h.child<QPushButton>("cmdStop")->click();
        QVERIFY(!h.w().draw().isRolling());
        QCOMPARE(h.historyLines().size(), 1);
        // Boxes are [last, "", ""], joined by spaces: the name followed by two spaces.
        QVERIFY(h.historyLines().constFirst().endsWith(QStringLiteral(": ") + last + QStringLiteral("  ")));
    }

    void rollAndStopFromTheKeyboard()
    {
        Harness h;
        // Music on, so the fake tune players record commands.
        h.appearance.setMusicOn(true);
        h.w().receiveNames({"甲", "乙", "丙"}, QString());
        // The settings fields take digits and Backspace only.
        auto *count = h.child<QLineEdit>("txtDrawCount");
        count->selectAll();
        // Letters are dropped, so "a2b" leaves "2"; Backspace then clears it for "1".
        QTest::keyClicks(count, "a2b");
        QCOMPARE(count->text(), QStringLiteral("2"));
        QTest::keyClick(count, Qt::Key_Backspace);
        QTest::keyClicks(count, "1");
        QCOMPARE(h.w().draw().fieldText(MultiBoxDraw::Field::DrawCount), QStringLiteral("1"));

        auto *start = h.child<QPushButton>("cmdStart");
        auto *stop = h.child<QPushButton>("cmdStop");
        // Space on the focused button presses it.
        QTest::keyClick(start, Qt::Key_Space);
        QVERIFY(h.w().draw().isRolling());
        QVERIFY(!start->isEnabled() && stop->isEnabled() && !count->isEnabled());
        QVERIFY(!h.child<QPushButton>("cmdFontSize")->isEnabled());
        // Starting stops the finish tune and plays the rolling tune, and locks the settings.
        QCOMPARE(h.finishTune.commands, QStringList{"stop"});
        QCOMPARE(h.rollingTune.commands, QStringList{"play"});

        QTest::keyClick(stop, Qt::Key_Space);
        QVERIFY(!h.w().draw().isRolling());
        QVERIFY(h.w().draw().isFlashing());
        QVERIFY(start->isEnabled() && !stop->isEnabled() && count->isEnabled());
        QCOMPARE(h.rollingTune.commands, (QStringList{"play", "stop"}));
        // Stopping stops the rolling tune, then stops, rewinds and plays the finish tune.
        QCOMPARE(h.finishTune.commands, (QStringList{"stop", "rewind", "play"}));
        // The first flash turns the fixed boxes to the stop colour.
        QTRY_COMPARE(h.box(0)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    }

    void rightButtonOnTheShieldListRestoresAll()
    {
        Harness h;
        h.w().receiveNames({"甲", "乙", "丙"}, QString());
        // Shielding index 2 then index 0 shields 丙 then 甲, leaving 乙 as the only candidate.
        h.w().draw().pool().shieldAt(2);
        h.w().draw().pool().shieldAt(0);
        auto *shields = h.child<QListView>("pingbi");
        const QPoint at(5, 5);
        // The right-button event restores at once, appending shields in their order: 乙, 丙, 甲.
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, shields->viewport()->mapToGlobal(at));
        QApplication::sendEvent(shields->viewport(), &press);
        QCOMPARE(h.w().draw().pool().candidates().entries(), (QStringList{"乙", "丙", "甲"}));
        QVERIFY(h.w().draw().pool().shields().isEmpty());
        auto *menu = h.child<QMenu>("mnuShieldList");
        // The menu opens after the restore, with one action.
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("清除屏蔽名单"));
        menu->close();
    }

    void projectWithoutItsKeysWarnsFourTimes()
    {
        Harness h;
        h.w().receiveNames({"甲", "乙"}, QStringLiteral("一班.txt"));
        h.setField("txtBoxCount", "3", "cmdBoxCount");
        const QSize before = h.w().boxSize();
        // An empty part has no values, so four settings are refused, each with its own warning.
        h.load(Project::MultiBoxPart{});
        QCOMPARE(h.boxes.warnings,
                 (QStringList{"抽取框数量不能小于或等于0,请重新输入", "字号不能小于或等于0,请重新输入",
                              "抽取框字数不能小于或等于0,请重新输入", "不能小于或等于0,请重新输入"}));
        // Refused settings leave the box count and size as they were, yet the pool, source and box
        // count field are emptied from the part.
        QCOMPARE(h.w().draw().boxCount(), 3);
        QCOMPARE(h.w().boxSize(), before);
        QVERIFY(h.w().draw().pool().candidates().isEmpty());
        QVERIFY(h.w().draw().pool().shields().isEmpty());
        QCOMPARE(h.child<QLineEdit>("txtBoxCount")->text(), QString());
        QCOMPARE(h.child<QLineEdit>("mfile")->text(), QString());
    }

    void projectRoundTrip()
    {
        Harness h;
        h.w().receiveNames({"甲", "乙", "丙"}, QStringLiteral("一班.txt"));
        // Shielding index 1 takes 乙, leaving 甲 and 丙 as candidates.
        h.w().draw().pool().shieldAt(1);
        h.child<QCheckBox>("chkProtect")->click();
        h.setField("txtPositions", "1.3");
        h.setField("txtBoxCount", "4", "cmdBoxCount");
        h.setField("txtFontSize", "20");
        const Project::MultiBoxPart saved = MultiBoxProject::capture(h.draw);
        QCOMPARE(saved.source, QStringLiteral("一班.txt"));
        QCOMPARE(saved.autoShield, false);
        QCOMPARE(saved.masking, true);
        QCOMPARE(saved.maskPositions, QStringLiteral("1.3"));
        // Characters, per-row and draw count were not touched and save as 3, 2 and 1.
        QCOMPARE((QStringList{saved.boxCount, saved.fontSize, saved.characters, saved.perRow, saved.drawCount}),
                 (QStringList{"4", "20", "3", "2", "1"}));
        QCOMPARE(saved.candidates, (QStringList{"甲", "丙"}));
        QCOMPARE(saved.shields, QStringList{"乙"});

        Harness other;
        other.load(saved);
        QVERIFY(other.boxes.warnings.isEmpty());
        // Capturing the restored draw gives the same part back.
        QCOMPARE(MultiBoxProject::capture(other.draw), saved);
        QCOMPARE(other.w().draw().boxCount(), 4);
        QCOMPARE(other.w().draw().appliedFontSize(), 20);
        QVERIFY(other.child<QCheckBox>("chkProtect")->isChecked());
        QCOMPARE(other.child<QLineEdit>("txtPositions")->text(), QStringLiteral("1.3"));
    }

    void resizingStretchesTheBoxArea()
    {
        Harness h;
        h.w().show();
        h.child<QLineEdit>("txtTitle")->setText(QStringLiteral("期末抽奖"));
        h.w().resize(780, 560);
        auto *area = h.child<QWidget>("boxArea");
        // 375 twips right and 735 twips below stay free.
        QCOMPARE(area->geometry().right() + 1, 780 - 25);
        QCOMPARE(area->geometry().bottom() + 1, 560 - 49);
        auto *title = h.child<QLabel>("lblTitle");
        QCOMPARE(title->text(), QStringLiteral("期末抽奖"));
        // The title is centred over the box area to within one pixel.
        QVERIFY(qAbs(title->geometry().center().x() - area->geometry().center().x()) <= 1);
    }

    void titleColourAndKindOptions()
    {
        Harness h;
        // The scripted colour answer has red in its low byte, so 0x0000FF shows as pure red.
        h.dialogs->colorAnswers = {quint32(0x0000FF)};
        h.child<QPushButton>("cmdTitleColour")->click();
        QCOMPARE(h.child<QLabel>("lblTitle")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        h.w().showme();
        // Choosing optQuestion hides the window, emits mainKindRequested once with Question and
        // puts the option back on optMultiText.
        QSignalSpy kinds(&h.w(), &MultiWindow::mainKindRequested);
        h.child<QRadioButton>("optQuestion")->click();
        QVERIFY(!h.w().isVisible());
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(kinds.first().first().value<MultiWindow::MainKind>(), MultiWindow::MainKind::Question);
        QVERIFY(h.child<QRadioButton>("optMultiText")->isChecked());
        QSignalSpy prize(&h.w(), &MultiWindow::prizeWindowRequested);
        h.w().showme();
        // The prize option, toggled as assistive technology does it, asks for the prize window
        // once, reselects optMultiText and hides this window.
        QVERIFY(assistiveToggle(h.child<QRadioButton>("optPrize"))); // as a screen reader chooses it
        QCOMPARE(prize.count(), 1);
        QVERIFY(h.child<QRadioButton>("optMultiText")->isChecked());
        QVERIFY(!h.w().isVisible());
    }
};

QTEST_MAIN(TestMultiWindow)
#include "tst_multiwindow.moc"
