/*
 * Tests the verifiable multi-box run: a Fixture wires a pinned clock, a seeded random source, a
 * history log, a MultiBoxDraw with imported names, four boxes, three draws and auto-shield on, and
 * a VerifiableRun over them. Each test follows commit, open with a salt, a number of stops, then
 * close. The record file that the run writes is parsed and checked with DrawCheck. The cases cover
 * verifying under a salt, doubled names, a main window drawing from the same random source, and
 * hand edits of the lists. They also cover tampering with one pick or with the committed fields,
 * and the locks on the draw count and on the shared keystream.
 */
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawRecord.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MultiBoxDraw.h"
#include "RandomSource.h"
#include "TextCodec.h"
#include "VerifiableRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using Error = MultiBoxDraw::Error;
using Field = MultiBoxDraw::Field;

namespace {

class PinnedClock : public Clock
{
public:
    // One fixed moment, so historyLines looks in the same dated file the log wrote to.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 9), QTime(14, 0, 1)); }
};

QStringList thirtyNames()
{
    QStringList names;
    // Zero-padded to two digits: i = 7 gives the suffix "07", so all thirty names have the same
    // length and sort in order.
    for (int i = 1; i <= 30; ++i)
        names.append(QStringLiteral("学生%1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

struct Fixture
{
    // Members are built in declaration order (dir, clock, random, history, draw, run), so folder()
    // can read dir inside this initializer list.
    explicit Fixture(const QStringList &names = thirtyNames())
        : history(folder(), clock)
        , draw(random, history)
        , run(draw, random, clock, folder())
    {
        draw.importNames(names, QStringLiteral("三班.txt"));
        // The box count is applied before the draw count of 3 is typed, leaving each stop three
        // picks over four boxes.
        draw.setFieldText(Field::BoxCount, QStringLiteral("4"));
        draw.applyBoxCount();
        draw.setFieldText(Field::DrawCount, QStringLiteral("3"));
        draw.setAutoShield(true);
    }

    QString folder() const { return dir.filePath(QStringLiteral("历史记录")); }
    QStringList historyLines() const
    {
        // The log file is found by its date name under the history folder; reading it again gives
        // the lines written so far.
        const QString path = QDir(folder()).filePath(HistoryLog::fileNameFor(clock.now().date()));
        return TextCodec::splitLines(TextCodec::readFile(path).text);
    }
    QString recordText() const { return TextCodec::readFile(run.recordPath()).text; }

    // One "开始抽取" ... "停止抽取", with a few roll ticks for show.
    void oneStop()
    {
        QCOMPARE(draw.start(), Error::None);
        for (int i = 0; i < 3; ++i)
            draw.tick();
        draw.stop();
    }

    QTemporaryDir dir;
    PinnedClock clock;
    RandomSource random{314};
    HistoryLog history;
    MultiBoxDraw draw;
    VerifiableRun run;
};

QList<DrawRecord::Event> ofType(const DrawRecord &record, DrawRecord::Event::Type type)
{
    QList<DrawRecord::Event> events;
    for (const DrawRecord::Event &event : record.events) {
        if (event.type == type)
            events.append(event);
    }
    return events;
}

// A recorded run of five stops, three names each.
DrawRecord fiveStops(Fixture &f)
{
    // QVERIFY returns from the enclosing function on failure and needs a void one, so the checks
    // run inside a lambda while the helper still returns a record.
    [&] {
        QVERIFY(f.run.commit());
        QVERIFY(f.run.open(QStringLiteral("2718")));
        for (int i = 0; i < 5; ++i)
            f.oneStop();
        f.run.close();
    }();
    // A record that fails to parse becomes an empty one, so later checks fail instead of
    // dereferencing nothing.
    return DrawRecord::parse(f.recordText()).value_or(DrawRecord());
}

} // namespace

class TestMultiBoxRun : public QObject
{
    Q_OBJECT

private slots:
    void recordedRunVerifies_data();
    void recordedRunVerifies();
    void changedNameFailsAtThatPick_data();
    void changedNameFailsAtThatPick();
    void changedCommitmentFails_data();
    void changedCommitmentFails();
    void runHoldsDrawCountAndKeystream();
};

void TestMultiBoxRun::recordedRunVerifies_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("salt");
    QTest::addColumn<bool>("mainDraws");
    QTest::addColumn<bool>("handEdits");

    // Forty entries: the first ten names appear again, padded with blanks on both sides.
    QStringList twins = thirtyNames();
    // Auto-shield goes by the name without its blanks: every copy leaves with the one drawn.
    for (int i = 0; i < 10; ++i)
        twins.append(QStringLiteral(" 学生%1 ").arg(i + 1, 2, 10, QLatin1Char('0')));
    QTest::addRow("plain") << thirtyNames() << QString() << false << false;
    QTest::addRow("salt and names twice") << twins << QStringLiteral("观众报的数 42") << false << false;
    QTest::addRow("main window draws meanwhile") << thirtyNames() << QStringLiteral("7") << true << false;
    QTest::addRow("shields restored, one shielded by hand") << thirtyNames() << QString() << false << true;
}

void TestMultiBoxRun::recordedRunVerifies()
{
    QFETCH(QStringList, names);
    QFETCH(QString, salt);
    QFETCH(bool, mainDraws);
    QFETCH(bool, handEdits);
    Fixture f(names);
    DrawAppearance appearance;
    // The main window's session shares f.random, so its draws between stops interleave with the
    // run's use of the source.
    DrawSession main(f.random, appearance, f.clock, f.dir.filePath(QStringLiteral("主窗口")));
    main.loadNames(thirtyNames(), QStringLiteral("主窗口.txt"));

    QVERIFY(f.run.commit());
    // Committing writes the readable commitment into the newest history line before any pick is
    // made.
    QVERIFY(f.historyLines().last().contains(DrawRecord::readable(f.run.record().commitment)));
    QVERIFY(f.run.open(salt));
    for (int stop = 1; stop <= 5; ++stop) {
        f.oneStop();
        // The boxes show what the record says the stop picked, and those names left the list.
        const QList<DrawRecord::Event> picks = ofType(f.run.record(), DrawRecord::Event::Type::Pick);
        // Picks accumulate across stops: after stop 2 there are 6, and this stop's own are at
        // indices 3, 4 and 5.
        QCOMPARE(picks.size(), 3 * stop);
        for (int j = 0; j < 3; ++j) {
            const QString entry = picks.at(3 * (stop - 1) + j).entry;
            QCOMPARE(f.draw.boxes().at(j).text, entry);
            // Compared trimmed, so a padded twin of a drawn name must also have left the
            // candidates.
            for (const QString &left : f.draw.pool().candidates().entries())
                QVERIFY(left.trimmed() != entry.trimmed());
        }
        if (mainDraws) {
            main.start();
            main.confirm();
        }
        // Restoring all shields after stop 2 shows up in the record as Return events, checked
        // below.
        if (handEdits && stop == 2)
            f.draw.pool().restoreAll();
        if (handEdits && stop == 3)
            f.draw.pool().shieldAt(4);
    }
    f.run.close();
    // Closing the run takes the key off the random source.
    QVERIFY(!f.random.keyed());

    const std::optional<DrawRecord> record = DrawRecord::parse(f.recordText());
    QVERIFY(record);
    QCOMPARE(record->kind, DrawRecord::multiBoxKind());
    QCOMPARE(record->draws, 3);
    QVERIFY(record->autoShield);
    QCOMPARE(ofType(*record, DrawRecord::Event::Type::Stop).size(), 5);
    // Five stops of three picks each gives 15.
    QCOMPARE(record->pickCount(), 15);
    QCOMPARE(ofType(*record, DrawRecord::Event::Type::Return).isEmpty(), !handEdits);
    const DrawCheck check = DrawCheck::runFile(f.run.recordPath());
    QVERIFY2(check.matches, qPrintable(check.message));
    // After close the newest history line carries the seed in hex, letting anyone rerun the
    // record.
    QVERIFY(f.historyLines().last().contains(QString::fromLatin1(record->seed.toHex())));
}

void TestMultiBoxRun::changedNameFailsAtThatPick_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<bool>("dropped");
    // Picks are numbered across the whole run from 1: the second of the third stop is (3 - 1) * 3
    // + 2 = 8.
    QTest::addRow("first of the first stop") << 1 << false;
    QTest::addRow("second of the third stop") << 8 << false;
    QTest::addRow("last") << 15 << false;
    QTest::addRow("second of the third stop left out") << 8 << true;
    QTest::addRow("last left out") << 15 << true;
}

void TestMultiBoxRun::changedNameFailsAtThatPick()
{
    QFETCH(int, pick);
    QFETCH(bool, dropped);
    Fixture f;
    DrawRecord record = fiveStops(f);
    // The untouched record verifies first, so the failure below comes from the edit alone.
    QVERIFY(DrawCheck::run(record).matches);
    for (qsizetype i = 0; i < record.events.size(); ++i) {
        DrawRecord::Event &event = record.events[i];
        if (event.type != DrawRecord::Event::Type::Pick || event.number != pick)
            continue;
        if (dropped)
            record.events.removeAt(i);
        else
            event.entry = event.entry == u"学生01" ? QStringLiteral("学生02") : QStringLiteral("学生01");
        break;
    }
    const DrawCheck check = DrawCheck::runText(record.toText());
    QVERIFY(!check.matches);
    QCOMPARE(check.failedPick, pick);
    // Only a changed name gets the pick number in the message; a dropped pick is checked by
    // failedPick alone.
    if (!dropped)
        QVERIFY2(check.message.contains(QStringLiteral("总第 %1 次").arg(pick)), qPrintable(check.message));
}

void TestMultiBoxRun::changedCommitmentFails_data()
{
    QTest::addColumn<QString>("change");
    QTest::addRow("a name on the list") << "candidate";
    QTest::addRow("the draw count") << "draws";
    QTest::addRow("auto-shield") << "autoshield";
}

void TestMultiBoxRun::changedCommitmentFails()
{
    QFETCH(QString, change);
    Fixture f;
    DrawRecord record = fiveStops(f);
    if (change == u"candidate")
        record.candidates[29] = QStringLiteral("冒名顶替");
    else if (change == u"draws")
        record.draws = 2;
    else
        record.autoShield = !record.autoShield;
    const DrawCheck check = DrawCheck::runText(record.toText());
    QVERIFY(!check.matches);
    // A failedPick of 0 marks a mismatch in the commitment itself, before any pick is compared.
    QCOMPARE(check.failedPick, 0);
    QVERIFY(check.message.contains(QStringLiteral("承诺值")));
}

void TestMultiBoxRun::runHoldsDrawCountAndKeystream()
{
    Fixture f;
    DrawAppearance appearance;
    DrawSession main(f.random, appearance, f.clock, f.folder());
    main.loadNames(thirtyNames(), QStringLiteral("主窗口.txt"));
    // A second run over the main session, sharing the same random source, clock and folder.
    VerifiableRun mainRun(main, f.random, f.clock, f.folder());

    QVERIFY(f.run.commit());
    f.draw.setFieldText(Field::DrawCount, QStringLiteral("2"));
    // Once committed, the draw refuses a changed draw count; typing back 3 lets the run open.
    QCOMPARE(f.draw.start(), Error::DrawCountLocked);
    f.draw.setFieldText(Field::DrawCount, QStringLiteral("3"));
    QVERIFY(f.run.open(QString()));
    // One keystream, one run: the main window's waits for this one to end.
    QVERIFY(mainRun.commit());
    // Committing a second run is allowed, but opening it is refused while this run holds the
    // keystream.
    QVERIFY(!mainRun.open(QString()));
    QVERIFY(mainRun.lastError().contains(QStringLiteral("另一个")));
    f.oneStop();
    f.run.close();
    QVERIFY(mainRun.open(QString()));
    main.start();
    main.confirm();
    mainRun.close();
    QVERIFY(DrawCheck::runFile(mainRun.recordPath()).matches);
    QVERIFY(DrawCheck::runFile(f.run.recordPath()).matches);

    f.draw.setFieldText(Field::DrawCount, QStringLiteral("2"));
    // After close the lock is gone and a draw count of 2 starts.
    QCOMPARE(f.draw.start(), Error::None);
}

QTEST_GUILESS_MAIN(TestMultiBoxRun)
#include "tst_multiboxrun.moc"
