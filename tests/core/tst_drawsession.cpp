/*
 * Exercises DrawSession through its public calls: loading names, number ranges and question
 * records, rolling with start(), fixing a result with confirm(), and what follows from that. The
 * checked effects are shielding, history lines, emitted signals, the question panel and score,
 * privacy masking, locking and snapshot round trips. Each test builds a Fixture that ties one
 * session to a pinned clock and a fresh temporary history folder, with spies on warning and
 * resultFixed, so log contents and results can be compared exactly. Kind switches, unattended runs
 * and CandidateLock drive the same session to check which actions it refuses and which state each
 * kind keeps.
 */
#include "CandidateLock.h"
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "PasswordHash.h"
#include "RandomSource.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Clock whose now() never moves. Every history line then starts with the same timestamp (head),
// and historyLines() finds the day's file from the same date the session used.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7)); }
};

// One session against a fresh history folder, with its warnings and results recorded.
struct Fixture
{
    // Members are built in declaration order. dir, clock, appearance and random exist before
    // session takes them and the folder path, and the spies come last because they attach to the
    // session. Reordering the fields would hand the session unbuilt objects.
    Fixture()
        : random(20260105)
        , session(random, appearance, clock, dir.filePath(QStringLiteral("历史记录")))
        , warnings(&session, &DrawSession::warning)
        , results(&session, &DrawSession::resultFixed)
    { }

    // Reads back the file the session wrote for the clock's date through TextCodec, splits on CRLF
    // and drops empty pieces. A trailing line break therefore adds no entry, and empty text gives
    // an empty list.
    QStringList historyLines() const
    {
        const QString path =
            QDir(dir.filePath(QStringLiteral("历史记录"))).filePath(HistoryLog::fileNameFor(clock.now().date()));
        return TextCodec::readFile(path).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Declared first, so it is destroyed last and the folder outlives the session that writes into
    // it.
    QTemporaryDir dir;
    PinnedClock clock;
    DrawAppearance appearance;
    RandomSource random;
    DrawSession session;
    QSignalSpy warnings;
    QSignalSpy results;
};

// The prefix each expected history line starts with: the pinned time in the form the log writes
// it.
const QString head = QStringLiteral("2026/1/5 9:03:07");

} // namespace

class TestDrawSession : public QObject
{
    Q_OBJECT

private slots:
    // Runs rollAndConfirm once with auto-shield on and once with it off.
    void rollAndConfirm_data()
    {
        QTest::addColumn<bool>("autoShield");
        QTest::addRow("auto-shield on") << true;
        QTest::addRow("auto-shield off") << false;
    }
    // Trace with three names. start emits rollStarted once and shows one candidate in the rolling
    // colour. confirm emits one Result whose display and entry both equal what was shown. With
    // auto-shield the entry moves to shields and leaves 2 of 3; without it, 3 remain. Either way
    // exactly one history line is written and no warning is raised.
    void rollAndConfirm()
    {
        QFETCH(bool, autoShield);
        Fixture f;
        DrawSession &s = f.session;
        // Before any list is loaded there is nothing to draw, so starting is not offered.
        QVERIFY(!s.canStart());
        s.setAutoShield(autoShield);
        s.loadNames({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")},
                    QStringLiteral("一班.txt"));
        QVERIFY(s.canStart());
        QSignalSpy started(&s, &DrawSession::rollStarted);
        s.start();
        QCOMPARE(started.size(), 1);
        QVERIFY(s.canConfirm());
        QCOMPARE(s.displayColor(), f.appearance.rollingColor());
        const QString shown = s.display();
        QVERIFY(s.pool().candidates().entries().contains(shown));

        s.confirm();
        QVERIFY(s.canStart());
        QCOMPARE(f.results.size(), 1);
        const auto result = f.results.first().first().value<DrawSession::Result>();
        QCOMPARE(result.display, shown);
        QCOMPARE(result.entry, shown);
        QCOMPARE(result.shielded, autoShield);
        QCOMPARE(s.pool().shields().entries(), autoShield ? QStringList{shown} : QStringList());
        QCOMPARE(s.pool().candidates().count(), autoShield ? 2 : 3);
        QCOMPARE(f.historyLines(), QStringList{head + QStringLiteral("  从 一班.txt 抽到: ") + shown});
        QVERIFY(f.warnings.isEmpty());
    }

    // Expected lines for the value "7" under each kind, given both a name source and a question
    // source.
    void historyLine_data()
    {
        QTest::addColumn<DrawSession::Kind>("kind");
        QTest::addColumn<QString>("line");
        QTest::addRow("text") << DrawSession::Kind::Text << QStringLiteral("  从 一班.txt 抽到: 7");
        QTest::addRow("number") << DrawSession::Kind::Number << QStringLiteral("  抽到数字  :7");
        QTest::addRow("question") << DrawSession::Kind::Question << QStringLiteral("  从 题库.doc 中抽到题目: 7");
    }
    // historyLine is static and picks its wording by kind. Text quotes the name source, Question
    // quotes the question source, and Number quotes neither.
    void historyLine()
    {
        QFETCH(DrawSession::Kind, kind);
        QFETCH(QString, line);
        QCOMPARE(
            DrawSession::historyLine(kind, QStringLiteral("一班.txt"), QStringLiteral("题库.doc"), QStringLiteral("7")),
            line);
    }

    // A range of 5 to 5 with step 1 yields the single candidate "5", and drawing it logs a number
    // line. A step of 0 is then refused with ZeroStep and one warning. The previous pool, with "5"
    // already shielded, is left as it was.
    void numberRangeIsLoggedAsNumbers()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.switchKind(DrawSession::Kind::Number);
        // A fresh Number kind has an empty pool until a range is loaded.
        QVERIFY(!s.canStart());
        s.setRangeFields(QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("1"));
        QCOMPARE(s.loadRange(), NumberRange::Error::None);
        s.start();
        s.confirm();
        QCOMPARE(f.historyLines(), QStringList{head + QStringLiteral("  抽到数字  :5")});

        s.setRangeFields(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("0"));
        QCOMPARE(s.loadRange(), NumberRange::Error::ZeroStep);
        QCOMPARE(f.warnings.size(), 1);
        QCOMPARE(s.pool().shields().entries(), QStringList{QStringLiteral("5")}); // unchanged
    }

    // With an empty pool, start still emits startPressed but warns with emptyPoolMessage and never
    // rolls. The display keeps the "------" placeholder, start stays available and confirm does
    // not.
    void startWithAnEmptyPoolWarns()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({}, QStringLiteral("空.txt"));
        QSignalSpy pressed(&s, &DrawSession::startPressed);
        QSignalSpy started(&s, &DrawSession::rollStarted);
        s.start();
        QCOMPARE(f.warnings.size(), 1);
        QCOMPARE(f.warnings.first().first().toString(), DrawSession::emptyPoolMessage());
        QCOMPARE(pressed.size(), 1);
        QVERIFY(started.isEmpty());
        QCOMPARE(s.display(), QStringLiteral("------"));
        QVERIFY(s.canStart());
        QVERIFY(!s.canConfirm());
    }

    // Both names are shielded by hand during the roll. QTRY polls for up to 10 seconds until a
    // roll step blanks the display. confirm then stops the roll, but emits no result and writes no
    // history.
    void nothingLeftToFixIsNotLogged()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({QStringLiteral("甲"), QStringLiteral("乙")}, QStringLiteral("一班.txt"));
        s.start();
        // Shielding row 0 removes it from the candidates, so the second call shields the name that
        // was in row 1.
        QVERIFY(s.shieldAt(0));
        QVERIFY(s.shieldAt(0));
        // The next roll step finds the list empty and clears the display.
        QTRY_COMPARE_WITH_TIMEOUT(s.display(), QString(), 10000);
        QSignalSpy stopped(&s, &DrawSession::rollStopped);
        s.confirm();
        QCOMPARE(stopped.size(), 1);
        QVERIFY(f.results.isEmpty());
        QVERIFY(f.historyLines().isEmpty());
        QVERIFY(s.canStart());
        QCOMPARE(s.pool().shields().count(), 2);
    }

    // Switching kind mid-roll emits rollStopped and kindChanged once each. The Question kind
    // starts with an empty pool and the placeholder, so neither start nor confirm is offered, and
    // a later confirm produces nothing.
    void kindSwitchEndsTheRollAndEmptiesThePool()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({QStringLiteral("甲"), QStringLiteral("乙")}, QStringLiteral("一班.txt"));
        s.start();
        QSignalSpy stopped(&s, &DrawSession::rollStopped);
        QSignalSpy kinds(&s, &DrawSession::kindChanged);
        s.switchKind(DrawSession::Kind::Question);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(kinds.size(), 1);
        QCOMPARE(s.kind(), DrawSession::Kind::Question);
        QVERIFY(s.pool().candidates().isEmpty());
        QCOMPARE(s.display(), QStringLiteral("------"));
        QVERIFY(!s.canStart());
        QVERIFY(!s.canConfirm());
        s.confirm();
        QVERIFY(f.results.isEmpty());
        QVERIFY(f.historyLines().isEmpty());
    }

    // Each kind keeps its own candidates and shields across switches. Text keeps 甲, 乙, 丙 with 乙
    // shielded, and Number keeps 1 to 1000000 with 1 shielded. Returning to a kind restores its
    // lists and source, resets the display and emits poolReplaced once naming the producer.
    void kindSwitchBringsBackEachKindsLists()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, QStringLiteral("一班.txt"));
        QVERIFY(s.shieldAt(1));
        s.switchKind(DrawSession::Kind::Number);
        QVERIFY(s.pool().candidates().isEmpty());
        QVERIFY(s.pool().shields().isEmpty());
        s.setRangeFields(QStringLiteral("1"), QStringLiteral("1000000"), QStringLiteral("1"));
        QCOMPARE(s.loadRange(), NumberRange::Error::None);
        QVERIFY(s.shieldAt(0));
        s.switchKind(DrawSession::Kind::Question);
        // Records are split on "~". The first field becomes the candidate, and after confirm the
        // second fills the panel text.
        s.loadQuestions({QStringLiteral("1~一加一~5~30~二~")}, QStringLiteral("题库.doc"));

        QSignalSpy replaced(&s, &DrawSession::poolReplaced);
        s.switchKind(DrawSession::Kind::Text);
        QCOMPARE(s.pool().candidates().entries(), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
        QCOMPARE(s.pool().shields().entries(), QStringList{QStringLiteral("乙")});
        QCOMPARE(s.nameSource(), QStringLiteral("一班.txt"));
        QCOMPARE(s.display(), QStringLiteral("------"));
        QVERIFY(s.canStart());
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.at(0).at(0).value<DrawSession::Producer>(), DrawSession::Producer::Names);

        s.switchKind(DrawSession::Kind::Number);
        // 1000000 numbers minus the shielded "1" leaves 999999, starting at "2".
        QCOMPARE(s.pool().candidates().count(), 999999);
        QCOMPARE(s.pool().candidates().at(0), QStringLiteral("2"));
        QCOMPARE(s.pool().shields().entries(), QStringList{QStringLiteral("1")});
        QVERIFY(s.canStart());

        s.switchKind(DrawSession::Kind::Question);
        QCOMPARE(s.pool().candidates().entries(), QStringList{QStringLiteral("1")});
        QCOMPARE(s.questionRecords(), QStringList{QStringLiteral("1~一加一~5~30~二~")});
        QVERIFY(s.canStart());
        s.start();
        s.confirm();
        QCOMPARE(f.results.size(), 1);
        QCOMPARE(s.questionPanel().text, QStringLiteral("一加一"));

        // A kind never filled comes back empty, and a project's load forgets what was put aside.
        s.switchKind(DrawSession::Kind::SeveralFiles);
        QVERIFY(s.pool().candidates().isEmpty());
        DrawSession::Snapshot project;
        project.kind = DrawSession::Kind::Number;
        // Applying a project snapshot discards the lists each kind had put aside, so switching
        // back to Text finds nothing.
        QVERIFY(s.apply(project));
        s.switchKind(DrawSession::Kind::Text);
        QVERIFY(s.pool().candidates().isEmpty());
        QVERIFY(s.pool().shields().isEmpty());
    }

    // Runs the test once reloading names and once reloading a range.
    void aNewListClearsTheOldResult_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addRow("names") << false;
        QTest::addRow("number range") << true;
    }
    // A confirmed result stays on the display and flashes. Loading either a new name list or a new
    // range resets the display to the placeholder and stops the flashing.
    void aNewListClearsTheOldResult()
    {
        QFETCH(bool, range);
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({QStringLiteral("甲")}, QStringLiteral("一班.txt"));
        s.start();
        s.confirm();
        QCOMPARE(s.display(), QStringLiteral("甲"));
        QVERIFY(s.flashing());
        if (range) {
            s.setRangeFields(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1"));
            s.loadRange();
        } else {
            s.loadNames({QStringLiteral("乙")}, QStringLiteral("二班.txt"));
        }
        QCOMPARE(s.display(), QStringLiteral("------"));
        QVERIFY(!s.flashing());
    }

    // Entries made only of whitespace are dropped: a tab, U+3000 ideographic space, or a no-break
    // space followed by a space. Entries with a visible character are kept, including their
    // surrounding whitespace.
    void namesThatShowNothingAreNotDrawn()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({QStringLiteral("\t"), QStringLiteral("甲\t"), QStringLiteral("\u3000"), QStringLiteral("\u00A0 "),
                     QStringLiteral("\u3000乙")},
                    QStringLiteral("一班.txt"));
        // What shows stays exactly as written: history and exports quote it.
        QCOMPARE(s.pool().candidates().entries(), (QStringList{QStringLiteral("甲\t"), QStringLiteral("\u3000乙")}));
    }

    // Ticking privacy emits privacyPromptRequested once. The positions "1.3" mask the first and
    // third characters, so 张三丰 shows as *三*. The shield list keeps the real name while history
    // logs the masked form. A number draw is shown unmasked.
    void privacyMasksTextOnly()
    {
        Fixture f;
        DrawSession &s = f.session;
        QSignalSpy prompts(&s, &DrawSession::privacyPromptRequested);
        s.loadNames({QStringLiteral("张三丰")}, QStringLiteral("一班.txt"));
        s.setPrivacyProtection(true);
        QCOMPARE(prompts.size(), 1);
        s.confirmMaskPositions(QStringLiteral("1.3"));
        QVERIFY(s.privacyProtection());
        s.start();
        QCOMPARE(s.display(), QStringLiteral("*三*"));
        s.confirm();
        QCOMPARE(s.pool().shields().entries(), QStringList{QStringLiteral("张三丰")});
        QCOMPARE(f.historyLines(), QStringList{head + QStringLiteral("  从 一班.txt 抽到: *三*")});

        s.switchKind(DrawSession::Kind::Number);
        s.setRangeFields(QStringLiteral("123"), QStringLiteral("123"), QStringLiteral("1"));
        s.loadRange();
        s.start();
        QCOMPARE(s.display(), QStringLiteral("123"));

        // Leaving the prompt with no positions unticks the box; a suppressed tick asks nothing.
        s.confirmMaskPositions(QString());
        QVERIFY(!s.privacyProtection());
        s.setPrivacyPromptSuppressed(true);
        s.setPrivacyProtection(true);
        // The suppressed tick raised no new prompt, so the count stays at 1.
        QCOMPARE(prompts.size(), 1);
        // Suppression covers a single tick; it reads false once that tick has been taken.
        QVERIFY(!s.privacyPromptSuppressed());
    }

    // CandidateLock couples Settings and the session. lock() marks the session locked and stores
    // "True". The hand edits shieldAt and unshieldAt are refused, but a confirmed draw still
    // shields, and restoreAllShielded still returns the entry (2 back to 3 candidates).
    void lockRefusesHandEditsOnly()
    {
        Fixture f;
        DrawSession &s = f.session;
        Settings settings(f.dir.filePath(QStringLiteral("qelvo.cgj")));
        QVERIFY(settings.write(SettingsSchema::Key::LockPassword, QStringLiteral("老密码")));
        CandidateLock lock(settings, s);
        s.loadNames({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, QStringLiteral("一班.txt"));
        lock.lock();
        QVERIFY(s.locked());
        QCOMPARE(settings.read(SettingsSchema::Key::LockState), QStringLiteral("True"));
        QVERIFY(!s.shieldAt(0));
        s.start();
        s.confirm();
        QCOMPARE(s.pool().shields().count(), 1); // drawing still shields
        QVERIFY(!s.unshieldAt(0));
        s.restoreAllShielded();
        QCOMPARE(s.pool().candidates().count(), 3);

        // A prefix of the password is rejected and leaves the lock on. The exact password unlocks
        // and stores "False".
        QVERIFY(!lock.unlock(QStringLiteral("老密")));
        QVERIFY(s.locked());
        QVERIFY(lock.unlock(QStringLiteral("老密码")));
        QVERIFY(!s.locked());
        QCOMPARE(settings.read(SettingsSchema::Key::LockState), QStringLiteral("False"));
        // The password kept as typed is now kept as its hash.
        const QString stored = settings.read(SettingsSchema::Key::LockPassword);
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify(QStringLiteral("老密码"), stored));

        // A stored lower-case "true" still locks the session when applyStored reads it back.
        QVERIFY(settings.write(SettingsSchema::Key::LockState, QStringLiteral("true")));
        CandidateLock(settings, s).applyStored();
        QVERIFY(s.locked());
    }

    // In an unattended run canStart is false. start, loadNames and switchKind are ignored: nothing
    // rolls and the two-name pool stays. Only pressStart and pressConfirm drive the draw. Ending
    // the run offers start again.
    void unattendedRunOwnsTheDraw()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.loadNames({QStringLiteral("甲"), QStringLiteral("乙")}, QStringLiteral("一班.txt"));
        s.setUnattendedRun(true);
        QVERIFY(!s.canStart());
        s.start();
        s.loadNames({QStringLiteral("外人")}, QStringLiteral("外.txt"));
        s.switchKind(DrawSession::Kind::Number);
        QVERIFY(!s.rolling());
        QCOMPARE(s.pool().candidates().count(), 2);
        s.pressStart();
        QVERIFY(s.rolling());
        s.pressConfirm();
        QCOMPARE(f.results.size(), 1);
        s.setUnattendedRun(false);
        QVERIFY(s.canStart());
    }

    // Two records share the number 1, so both candidates read "1". While rolling, the panel shows
    // "待定" and hides the question. After confirm it shows the later record, scoring 2.5.
    void questionsFillThePanelAndKeepTheScore()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.switchKind(DrawSession::Kind::Question);
        s.beginQuestionImport();
        s.loadQuestions({QStringLiteral("1~一加一~5~30~二~常识"), QStringLiteral("1~重复的一~2.5~60~答~解")},
                        QStringLiteral("题库.doc"));
        QCOMPARE(s.pool().candidates().entries(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        s.start();
        QCOMPARE(s.questionPanel().number, QStringLiteral("待定"));
        QVERIFY(!s.questionPanel().questionShown);
        s.confirm();
        const DrawSession::QuestionPanel &q = s.questionPanel();
        QCOMPARE(q.number, QStringLiteral("1"));
        QCOMPARE(q.text, QStringLiteral("重复的一")); // the last record of that number
        QCOMPARE(q.score, QStringLiteral("2.5"));
        QCOMPARE(q.plusCaption, QStringLiteral("+2.5"));
        QVERIFY(q.questionShown);
        QCOMPARE(f.historyLines(), QStringList{head + QStringLiteral("  从 题库.doc 中抽到题目: 1")});
        s.questions().addScore();
        s.questions().addScore();
        s.questions().subtractScore();
        // Two additions and one subtraction of 2.5 give a total of 2.5.
        QCOMPARE(s.totalScore(), QStringLiteral("2.5"));
        s.questions().toggleAnswer();
        QVERIFY(s.questionPanel().answerShown);
        s.start();
        // A new roll hides the answer again but keeps the running total.
        QVERIFY(!s.questionPanel().answerShown);
        QCOMPARE(s.totalScore(), QStringLiteral("2.5"));
    }

    // The score field is read as a number and kept as a plain decimal. Three additions of 0.1
    // total exactly 0.3, and 1e20 is written out in full. "05分" reads as 5, so two additions give
    // 10. Text with no number counts as 0.
    void scoresStayPlainDecimals_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<int>("additions");
        QTest::addColumn<QString>("plusCaption");
        QTest::addColumn<QString>("total");
        QTest::addRow("tenths") << "0.1" << 3 << "+0.1"
                                << "0.3";
        QTest::addRow("large") << "1e20" << 1 << "+100000000000000000000"
                               << "100000000000000000000";
        QTest::addRow("whole") << "05分" << 2 << "+5"
                               << "10";
        QTest::addRow("no number") << "待定" << 1 << "+0"
                                   << "0";
    }

    void scoresStayPlainDecimals()
    {
        QFETCH(QString, score);
        QFETCH(int, additions);
        QFETCH(QString, plusCaption);
        QFETCH(QString, total);
        Fixture f;
        DrawSession &s = f.session;
        s.switchKind(DrawSession::Kind::Question);
        // Builds one record whose third field is the score under test.
        s.loadQuestions({QStringLiteral("1~题~") + score + QStringLiteral("~30~答~解")}, QStringLiteral("题库.doc"));
        s.start();
        s.confirm();
        QCOMPARE(s.questionPanel().plusCaption, plusCaption);
        for (int i = 0; i < additions; ++i)
            s.questions().addScore();
        QCOMPARE(s.totalScore(), total);
    }

    // Loads a million numbers. The confirmed draw is shielded and logged. shieldAt(499999) shields
    // the entry at that row, and shields keep their order: drawn first, then by hand. The snapshot
    // holds the 999998 candidates left. Applying it to a second fixture reproduces both lists
    // exactly.
    void aMillionNumberRangeConfirmsShieldsAndSaves()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.switchKind(DrawSession::Kind::Number);
        s.setRangeFields(QStringLiteral("1"), QStringLiteral("1000000"), QStringLiteral("1"));
        QCOMPARE(s.loadRange(), NumberRange::Error::None);
        QCOMPARE(s.pool().candidates().count(), 1'000'000);
        s.start();
        const QString shown = s.display();
        s.confirm();
        QCOMPARE(f.results.size(), 1);
        const auto fixed = f.results.at(0).at(0).value<DrawSession::Result>();
        QCOMPARE(fixed.display, shown);
        QCOMPARE(fixed.entry, shown);
        QVERIFY(fixed.shielded);
        QCOMPARE(s.pool().shields().entries(), QStringList{shown});
        QCOMPARE(f.historyLines(), QStringList{head + QStringLiteral("  抽到数字  :") + shown});

        // A double-click on the 500,000th row takes the number shown there.
        const QString byHand = s.pool().candidates().at(499'999);
        QVERIFY(s.shieldAt(499'999));
        QCOMPARE(s.pool().shields().entries(), QStringList({shown, byHand}));

        const DrawSession::Snapshot taken = s.snapshot();
        QCOMPARE(taken.candidates.size(), 999'998);
        QVERIFY(!taken.candidates.contains(shown));
        QVERIFY(!taken.candidates.contains(byHand));
        QCOMPARE(taken.shields, QStringList({shown, byHand}));

        Fixture other;
        QVERIFY(other.session.apply(taken));
        QCOMPARE(other.session.pool().candidates().entries(), taken.candidates);
        QCOMPARE(other.session.pool().shields().entries(), taken.shields);
    }

    // Applies a fully filled snapshot. Its privacy tick raises no prompt and leaves no suppression
    // set. Every field comes back unchanged from snapshot().
    void snapshotRoundTrip()
    {
        Fixture f;
        DrawSession::Snapshot stored;
        stored.kind = DrawSession::Kind::Text;
        stored.autoShield = false;
        stored.privacyProtection = true;
        stored.maskPositions = QStringLiteral("2");
        stored.candidates = {QStringLiteral("甲"), QStringLiteral("乙")};
        stored.shields = {QStringLiteral("丙")};
        stored.nameSource = QStringLiteral("一班.txt");
        stored.questionSource = QStringLiteral("题库.doc");
        stored.questionRecords = {QStringLiteral("1~题~1~10~答~解")};
        stored.totalScore = QStringLiteral("7");
        stored.rangeStart = QStringLiteral("3");
        stored.rangeEnd = QStringLiteral("9");
        stored.rangeStep = QStringLiteral("2");
        stored.display = QStringLiteral("丙");
        QSignalSpy prompts(&f.session, &DrawSession::privacyPromptRequested);
        QVERIFY(f.session.apply(stored));
        QVERIFY(prompts.isEmpty()); // the load's own tick asks nothing
        QVERIFY(!f.session.privacyPromptSuppressed());
        QVERIFY(f.session.canStart());

        const DrawSession::Snapshot taken = f.session.snapshot();
        QCOMPARE(taken.kind, stored.kind);
        QCOMPARE(taken.autoShield, stored.autoShield);
        QCOMPARE(taken.privacyProtection, stored.privacyProtection);
        QCOMPARE(taken.maskPositions, stored.maskPositions);
        QCOMPARE(taken.candidates, stored.candidates);
        QCOMPARE(taken.shields, stored.shields);
        QCOMPARE(taken.nameSource, stored.nameSource);
        QCOMPARE(taken.questionSource, stored.questionSource);
        QCOMPARE(taken.questionRecords, stored.questionRecords);
        QCOMPARE(taken.totalScore, stored.totalScore);
        QCOMPARE(taken.rangeStart, stored.rangeStart);
        QCOMPARE(taken.rangeEnd, stored.rangeEnd);
        QCOMPARE(taken.rangeStep, stored.rangeStep);
        QCOMPARE(taken.display, stored.display);

        f.session.start();
        // The roll draws only from candidates, never from the shielded or stored display value 丙.
        QVERIFY(f.session.display() == QStringLiteral("甲") || f.session.display() == QStringLiteral("乙"));
    }

    // With a flash interval of 1, displayColorChanged after a result first reports the flash
    // colour, then the rolling colour again. Each wait allows up to 10 seconds.
    void flashAlternatesAfterAResult()
    {
        Fixture f;
        DrawSession &s = f.session;
        s.setFlashInterval(1);
        s.loadNames({QStringLiteral("甲")}, QStringLiteral("一班.txt"));
        s.start();
        s.confirm();
        QSignalSpy colours(&s, &DrawSession::displayColorChanged);
        QVERIFY(colours.wait(10000));
        QCOMPARE(colours.first().first().value<quint32>(), f.appearance.flashColor());
        QVERIFY(colours.wait(10000));
        QCOMPARE(colours.last().first().value<quint32>(), f.appearance.rollingColor());
    }
};

// Runs the tests under a non-GUI application whose event loop the timed roll and flash steps and
// QSignalSpy::wait rely on.
QTEST_GUILESS_MAIN(TestDrawSession)
#include "tst_drawsession.moc"
