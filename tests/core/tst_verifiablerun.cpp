/*
 * Tests verifiable draw runs: a commitment is written to the history before a run, the run is
 * opened with a salt, and its picks, returns and voids are recorded. DrawCheck replays the record
 * file and reports the first pick that does not match. The calls go in order commit, open, draws,
 * close, then the check on recordPath. Fixture wires a draw session, a run and an absentee redraw
 * to a pinned clock and seeded random source, with forty names loaded. Other cases cover timed
 * rolls, prize draws, the text format and voiding an absent winner.
 */
#include "AbsenteeRedraw.h"
#include "BatchRun.h"
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawRecord.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "RandomSource.h"
#include "TextCodec.h"
#include "VerifiableRun.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed time keeps the history file name, which comes from the date, the same for every read in
// a test.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 9), QTime(10, 4, 5)); }
};

// arg with width 2 and fill '0' gives "学生01" to "学生40", forty distinct names.
QStringList fortyNames()
{
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names.append(QStringLiteral("学生%1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

struct Fixture
{
    // Members are built in declaration order, not initializer order: dir first, then clock,
    // appearance, random, session, run and absentee. folder() can therefore use dir before the
    // session and run get it. The seed 99 makes the picks repeatable.
    Fixture()
        : random(99)
        , session(random, appearance, clock, folder())
        , run(session, random, clock, folder())
        , absentee(session, clock, folder())
    {
        // The absentee redraw is linked to the run before the names are loaded, so a later void
        // inside a recorded run goes into that run's record.
        absentee.setVerifiableRun(&run);
        session.loadNames(fortyNames(), QStringLiteral("二班.txt"));
    }

    QString folder() const { return dir.filePath(QStringLiteral("历史记录")); }
    // The history file for the pinned date is read and split on CR LF, with empty pieces dropped.
    QStringList historyLines() const
    {
        const QString path = QDir(folder()).filePath(HistoryLog::fileNameFor(clock.now().date()));
        return TextCodec::readFile(path).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString recordText() const { return TextCodec::readFile(run.recordPath()).text; }

    QTemporaryDir dir;
    PinnedClock clock;
    DrawAppearance appearance;
    RandomSource random;
    DrawSession session;
    VerifiableRun run;
    AbsenteeRedraw absentee;
};

} // namespace

class TestVerifiableRun : public QObject
{
    Q_OBJECT

private slots:
    void recordedBatchVerifies();
    void changedPickFailsAtThatPick();
    void timedRollsAreRecorded();
    void commitmentBindsTheList();
    void formatRoundTrips();
    void absenteeRedraw();
    void absenteeRedrawInARecordedRun();
    void prizeRunVerifies();
};

void TestVerifiableRun::recordedBatchVerifies()
{
    Fixture f;
    // commit writes the commitment's readable form to the history before anything is drawn; open
    // then takes the given text as the salt.
    QVERIFY(f.run.commit());
    const QString commitment = f.run.record().commitment;
    QVERIFY(f.historyLines().last().contains(DrawRecord::readable(commitment)));
    QVERIFY(f.run.open(QStringLiteral("观众报的数 4711")));
    BatchRun batch(f.session, f.clock);
    // With a delay and step time of 1 ms, the batches finish well inside the 20 s wait.
    batch.setStepDelay(1);
    batch.setStepTime(1);
    // 50 picks from 40 names: the whole list, then "清除屏蔽名单" and ten more.
    QCOMPARE(batch.start(QStringLiteral("5"), QStringLiteral("40")), BatchRun::StartError::None);
    QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), 20000);
    // The first batch took all forty names, so the shield holds them all and no candidate is left.
    QVERIFY(f.session.pool().candidates().isEmpty());
    QString shown = batch.text();
    // Putting all forty shielded names back is recorded as forty Return events, which the count
    // below confirms.
    f.session.restoreAllShielded();
    QCOMPARE(batch.start(QStringLiteral("5"), QStringLiteral("10")), BatchRun::StartError::None);
    QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), 20000);
    shown += batch.text();
    f.run.close();

    QCOMPARE(f.run.record().pickCount(), 50);
    const DrawCheck check = DrawCheck::runFile(f.run.recordPath());
    QVERIFY2(check.matches, qPrintable(check.message));
    // The record is what the batches showed, and the forty entries went back in between.
    const std::optional<DrawRecord> record = DrawRecord::parse(f.recordText());
    QVERIFY(record);
    int returns = 0;
    for (const DrawRecord::Event &event : record->events) {
        if (event.type == DrawRecord::Event::Type::Pick)
            QVERIFY(shown.contains(event.entry));
        returns += event.type == DrawRecord::Event::Type::Return;
    }
    QCOMPARE(returns, 40);
    // After close, the last history line contains the seed in hex, which together with the record
    // lets the run be replayed.
    QVERIFY(f.historyLines().last().contains(QString::fromLatin1(record->seed.toHex())));
    // Normal draws after the run take the ordinary generator again.
    QVERIFY(!f.random.keyed());
}

void TestVerifiableRun::changedPickFailsAtThatPick()
{
    Fixture f;
    // Auto shield is off, so names are never set aside. Fifty picks from forty names can then
    // repeat, and the record holds picks only, with no returns.
    f.session.setAutoShield(false);
    QVERIFY(f.run.commit());
    QVERIFY(f.run.open(QString()));
    for (int i = 0; i < 50; ++i) {
        f.session.start();
        f.session.confirm();
    }
    f.run.close();
    QVERIFY(DrawCheck::runFile(f.run.recordPath()).matches);

    std::optional<DrawRecord> record = DrawRecord::parse(f.recordText());
    QVERIFY(record);
    // Index 16 is the 17th event and, with no returns, the 17th pick; failedPick counts from 1.
    DrawRecord::Event &changed = record->events[16];
    // The replacement is always a different name from the one recorded.
    changed.entry = changed.entry == u"学生01" ? QStringLiteral("学生02") : QStringLiteral("学生01");
    const DrawCheck check = DrawCheck::runText(record->toText());
    QVERIFY(!check.matches);
    QCOMPARE(check.failedPick, 17);
    QVERIFY(check.message.contains(QStringLiteral("第 17 次")));
}

void TestVerifiableRun::timedRollsAreRecorded()
{
    // The winning-list runs' rolls: whatever ran last on the display, the keystream decides.
    Fixture f;
    QVERIFY(f.run.commit());
    QVERIFY(f.run.open(QStringLiteral("奖项")));
    // Each finished roll must leave its result as the last recorded entry and the last shielded
    // entry, both equal to what the display ended on.
    QSignalSpy finished(&f.session, &DrawSession::timedRollFinished);
    for (int i = 1; i <= 3; ++i) {
        f.session.startTimedRoll(5);
        QTRY_COMPARE(finished.size(), i);
        QCOMPARE(f.run.record().events.last().entry, f.session.display());
        QCOMPARE(f.session.pool().shields().entries().last(), f.session.display());
    }
    f.run.close();
    QCOMPARE(f.run.record().pickCount(), 3);
    const DrawCheck check = DrawCheck::runFile(f.run.recordPath());
    QVERIFY2(check.matches, qPrintable(check.message));
}

void TestVerifiableRun::commitmentBindsTheList()
{
    Fixture f;
    QVERIFY(f.run.commit());
    QVERIFY(f.run.open(QString()));
    for (int i = 0; i < 5; ++i) {
        f.session.start();
        f.session.confirm();
    }
    f.run.close();
    std::optional<DrawRecord> record = DrawRecord::parse(f.recordText());
    QVERIFY(record);
    // Changing one candidate after the run breaks the commitment. The check fails before any pick
    // is replayed, reports failedPick 0 and names the commitment in its message.
    record->candidates[39] = QStringLiteral("冒名顶替");
    const DrawCheck check = DrawCheck::runText(record->toText());
    QVERIFY(!check.matches);
    QCOMPARE(check.failedPick, 0);
    QVERIFY(check.message.contains(QStringLiteral("承诺值")));
}

void TestVerifiableRun::formatRoundTrips()
{
    DrawRecord record;
    record.seed = QByteArray(32, '\x01');
    // The salt, source and candidates contain a backslash, a newline, spaces and a CR, so the text
    // format must escape them for the round trip to return identical text.
    record.salt = QStringLiteral("a\\b\nc");
    record.opened = QStringLiteral("2026-03-09 10:04:05");
    record.source = QStringLiteral("名单 1.txt");
    record.candidates = {QStringLiteral("张 三"), QStringLiteral("李\r四")};
    // The commitment is computed from the seed, kind, auto-shield flag, source and candidate list;
    // kind and autoShield keep their defaults here.
    record.commitment =
        DrawRecord::commitmentOf(record.seed, record.kind, record.autoShield, record.source, record.candidates);
    DrawRecord::Event pick;
    pick.number = 1;
    pick.bound = 2;
    pick.entry = QStringLiteral("张 三");
    record.events.append(pick);
    const std::optional<DrawRecord> back = DrawRecord::parse(record.toText());
    QVERIFY(back);
    QCOMPARE(back->toText(), record.toText());
    QCOMPARE(back->candidates, record.candidates);
    QCOMPARE(back->salt, record.salt);
    QCOMPARE(back->events.value(0).entry, pick.entry);
    QString error;
    // Without its closing "end" line, the text is rejected and the error explains why, so a
    // cut-off record does not parse.
    QVERIFY(!DrawRecord::parse(record.toText().remove(QStringLiteral("end\n")), &error));
    QVERIFY(!error.isEmpty());
}

void TestVerifiableRun::absenteeRedraw()
{
    Fixture f;
    f.session.start();
    f.session.confirm();
    // This draw takes place outside any run; with auto shield on by default, the winner is
    // shielded.
    const DrawSession::Result first = *f.absentee.lastResult();
    QVERIFY(first.shielded);
    QVERIFY(f.absentee.voidLast());

    const QStringList lines = f.historyLines();
    // The history has three lines: the first pick, the void marked 缺席 ending with the absentee's
    // display, and the redraw without the mark.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).contains(QStringLiteral("缺席")));
    QVERIFY(lines.at(1).endsWith(first.display));
    QVERIFY(!lines.at(2).contains(QStringLiteral("缺席")));
    QCOMPARE(lines.filter(QStringLiteral("缺席")).size(), 1);
    // The redraw cannot give the absentee back, who returns to the candidates afterwards.
    const DrawSession::Result second = *f.absentee.lastResult();
    QVERIFY(second.entry != first.entry);
    // Only the redraw's winner stays shielded. The absentee is appended to the end of the
    // candidates, which leaves 39 of the forty.
    QCOMPARE(f.session.pool().shields().entries(), QStringList{second.entry});
    QCOMPARE(f.session.pool().candidates().entries().last(), first.entry);
    QCOMPARE(f.session.pool().candidates().count(), 39);
}

void TestVerifiableRun::absenteeRedrawInARecordedRun()
{
    Fixture f;
    QVERIFY(f.run.commit());
    QVERIFY(f.run.open(QStringLiteral("7")));
    for (int i = 0; i < 3; ++i) {
        f.session.start();
        f.session.confirm();
    }
    QVERIFY(f.absentee.voidLast(QStringLiteral("病假")));
    f.session.start();
    f.session.confirm();
    f.run.close();
    const QString text = f.recordText();
    // The void line gives the number of the voided pick and the reason, and the absentee's return
    // is recorded too. The pick count of 5 includes the redraw: three picks, the redraw and the
    // last draw.
    QVERIFY(text.contains(QStringLiteral("void 3 病假")));
    QVERIFY(text.contains(QStringLiteral("return ")));
    QCOMPARE(f.run.record().pickCount(), 5);
    const DrawCheck check = DrawCheck::runFile(f.run.recordPath());
    QVERIFY2(check.matches, qPrintable(check.message));
}

void TestVerifiableRun::prizeRunVerifies()
{
    Fixture f;
    const QString prizeDir = f.dir.filePath(QStringLiteral("奖品"));
    QDir().mkpath(prizeDir);
    PrizeFolder folder(prizeDir);
    HistoryLog history(f.folder(), f.clock);
    PrizeDraw prizes(folder, f.random, history);
    const QStringList entries{QStringLiteral("台灯.jpg"), QStringLiteral("水杯.jpg"), QStringLiteral("雨伞.jpg"),
                              QStringLiteral("书包.jpg"), QStringLiteral("耳机.jpg")};
    prizes.setEntries(entries);
    // A VerifiableRun can be built over the prize draw instead of the session, and the record then
    // has kind "prize".
    VerifiableRun run(prizes, f.random, f.clock, f.folder());
    QVERIFY(run.commit());
    QVERIFY(run.open(QStringLiteral("抽奖")));
    // The main window's run waits, and its draws meanwhile keep the ordinary generator.
    QVERIFY(f.run.commit());
    QVERIFY(!f.run.open(QString()));
    // A session draw sits between each prize tick and stop. The count rises by one per round, and
    // the last entry is always the shown prize, so the session's draws never enter the prize
    // record.
    for (int i = 1; i <= 8; ++i) {
        QCOMPARE(prizes.start(), PrizeDraw::Error::None);
        prizes.tick();
        f.session.start();
        f.session.confirm();
        prizes.stop();
        QCOMPARE(run.record().pickCount(), i);
        QCOMPARE(run.record().events.last().entry, prizes.shown().entry);
    }
    run.close();
    // Eight draws from five prizes leave the prize list unchanged, so prizes are not removed when
    // drawn.
    QCOMPARE(prizes.prizes().entries(), entries);
    QVERIFY(DrawCheck::runFile(run.recordPath()).matches);

    std::optional<DrawRecord> record = DrawRecord::parse(TextCodec::readFile(run.recordPath()).text);
    QVERIFY(record);
    QCOMPARE(record->kind, QStringLiteral("prize"));
    // Index 5 is the sixth pick, so replaying the parsed record directly with DrawCheck::run must
    // fail at pick 6.
    DrawRecord::Event &changed = record->events[5];
    changed.entry = changed.entry == entries.first() ? entries.last() : entries.first();
    const DrawCheck check = DrawCheck::run(*record);
    QVERIFY(!check.matches);
    QCOMPARE(check.failedPick, 6);
}

QTEST_GUILESS_MAIN(TestVerifiableRun)
#include "tst_verifiablerun.moc"
