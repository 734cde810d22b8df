/*
 * Exercises DrawCycle, which rolls over a DrawPool's candidates and fixes one pick per confirm.
 * Each test builds a pool and a seeded RandomSource, then calls enterIdle before start. It then
 * drives picks with step, the roll timer or frameTick, and ends with confirm, stopRolling or a
 * timed roll. Confirm shields the shown entry even after the pool is edited mid-roll, because
 * currentPosition follows the edits. Masking changes only the shown text. SteppedClock replaces
 * real time so frame pacing can be checked exactly.
 */
#include "DrawCycle.h"
#include "DrawPool.h"
#include "Masking.h"
#include "RandomSource.h"

#include <QSignalSpy>
#include <QtTest>

#include <map>

namespace {
// Time that moves only when the test says so.
class SteppedClock : public FrameClock
{
public:
    // Returns whatever the test last stored in now, so frame pacing only sees time the test
    // advances.
    qint64 milliseconds() const override { return now; }
    // Starts at zero, and picksOncePerFrame moves it forward by hand before each frameTick.
    qint64 now = 0;
};
} // namespace

class TestDrawCycle : public QObject
{
    Q_OBJECT

private slots:
    // The statistic sums (count − 20000)² / 20000 over the ten entries, since 200,000 / 10 =
    // 20,000. For example, an entry shown 20,300 times adds 4.5.
    void picksAreUniform()
    {
        // Chi-square over 10 entries and 200,000 picks; 27.88 is the 0.1 % bound for 9 degrees.
        constexpr int entries = 10;
        constexpr int picks = 200'000;
        DrawPool pool;
        for (int i = 0; i < entries; ++i)
            pool.appendCandidate(QString::number(i));
        RandomSource random(20260105);
        DrawCycle cycle(pool, random);
        cycle.setAutoShield(false);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        std::map<QString, int> counts;
        for (int i = 0; i < picks; ++i) {
            cycle.step();
            ++counts[cycle.display()];
        }
        // The loop below sums only entries present in the map, so an entry never shown would drop
        // out of the statistic instead of adding 20,000 to it.
        QCOMPARE(int(counts.size()), entries);
        const double expected = double(picks) / entries;
        double chiSquare = 0;
        for (const auto &[text, count] : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        QVERIFY2(chiSquare < 27.88, qPrintable(QString::number(chiSquare)));
    }

    // Positions are 1-based character numbers separated by dots. Zero, empty pieces, non-digits,
    // numbers past the end and overflowing numbers are skipped, and a repeated position masks
    // once. Counting is by code point, so in the BMP row position 2 is the second character even
    // though it starts at UTF-16 unit 3, and the whole pair becomes one star.
    void mask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("masked");
        QTest::addRow("first and third") << QStringLiteral("张三丰") << "1.3" << QStringLiteral("*三*");
        QTest::addRow("beyond the name") << QStringLiteral("李四") << "5" << QStringLiteral("李四");
        QTest::addRow("zero skipped") << "abc"
                                      << "0.2"
                                      << "a*c";
        QTest::addRow("empty and letters skipped") << "abcd"
                                                   << "1..x.4"
                                                   << "*bc*";
        QTest::addRow("blank mask") << "abc"
                                    << "  "
                                    << "abc";
        QTest::addRow("same position twice") << "abc"
                                             << "2.2"
                                             << "a*c";
        // This has 23 digits, more than any 64-bit integer holds, so the row expects the text
        // unchanged rather than a wrapped-around position.
        QTest::addRow("huge position") << "abc"
                                       << "99999999999999999999999"
                                       << "abc";
        // U+20000 and U+20001 are one character each, two UTF-16 units each.
        QTest::addRow("outside the BMP") << QString::fromUcs4(U"\U00020000\U00020001\u4E09") << "2"
                                         << QString::fromUcs4(U"\U00020000*\u4E09");
        // Position 3 is b, because the leading pair counts as one character. Counting by UTF-16
        // units would mask a instead.
        QTest::addRow("after a surrogate pair")
            << QString::fromUcs4(U"\U0001F600ab") << "3" << QString::fromUcs4(U"\U0001F600a*");
    }

    void mask()
    {
        QFETCH(QString, text);
        QFETCH(QString, positions);
        QFETCH(QString, masked);
        QCOMPARE(maskText(text, positions), masked);
    }

    // The mask affects only display and the result's display. result.entry and the shield list
    // keep the stored text, because confirm moves the stored entry and not the shown one.
    void maskingNeverTouchesStoredEntries()
    {
        DrawPool pool;
        pool.appendCandidate(QStringLiteral("张三丰"));
        RandomSource random(1);
        DrawCycle cycle(pool, random);
        cycle.setMask(PrivacyMask(QStringLiteral("1.3")));
        cycle.enterIdle();
        QVERIFY(cycle.start());
        QCOMPARE(cycle.display(), QStringLiteral("*三*"));
        const DrawCycle::Result result = cycle.confirm();
        QVERIFY(result.drawn);
        QCOMPARE(result.display, QStringLiteral("*三*"));
        QCOMPARE(result.entry, QStringLiteral("张三丰"));
        QCOMPARE(pool.shields().entries(), QStringList({QStringLiteral("张三丰")}));
    }

    // currentPosition is 1-based into candidates. The pool edits below must shift it so that it
    // still points at the shown text: shielding row 0 moves it up by one, and an append lands
    // after it. Confirm must then shield exactly what was on screen.
    void confirmFollowsTheShownEntryThroughEdits()
    {
        DrawPool pool;
        for (int i = 0; i < 10; ++i)
            pool.appendCandidate(QStringLiteral("e%1").arg(i));
        RandomSource random(7);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        // Roll until something other than the first entry shows, then take an earlier one away.
        while (cycle.currentPosition() == 1)
            cycle.step();
        // The loop above made sure the shown entry is not e0, which shieldAt(0) removes next, so
        // the shown entry survives the edit.
        const QString shown = cycle.display();
        pool.shieldAt(0);
        pool.appendCandidate(QStringLiteral("late"));
        QCOMPARE(pool.candidates().at(cycle.currentPosition() - 1), shown);
        const DrawCycle::Result result = cycle.confirm();
        QCOMPARE(result.display, shown);
        // Shields are in move order: e0 from shieldAt, then the confirmed entry.
        QCOMPARE(pool.shields().entries(), QStringList({QStringLiteral("e0"), shown}));
        QVERIFY(!pool.candidates().entries().contains(shown));
    }

    // Shielding the shown entry by hand drops currentPosition to 0. Confirm still reports the draw
    // and its text, but shields nothing more, so the other two candidates stay.
    void confirmShieldsNothingElseWhenTheShownEntryLeft()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b", "c"});
        RandomSource random(3);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        const QString shown = cycle.display();
        pool.shieldAt(cycle.currentPosition() - 1); // the operator double-clicks it away
        QCOMPARE(cycle.currentPosition(), 0);
        const DrawCycle::Result result = cycle.confirm();
        QVERIFY(result.drawn);
        QCOMPARE(result.display, shown);
        QVERIFY(!result.shielded);
        QCOMPARE(pool.shields().entries(), QStringList({shown}));
        QCOMPARE(pool.candidates().count(), 2);
    }

    // With both entries shielded mid-roll, step finds nothing to pick and shows an empty string.
    // Confirm still reports a draw with that empty display and leaves the two shields as they are.
    void stepOnAnEmptiedListDoesNotFail()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b"});
        RandomSource random(5);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        pool.shieldAt(0);
        pool.shieldAt(0);
        cycle.step();
        QCOMPARE(cycle.display(), QString());
        const DrawCycle::Result result = cycle.confirm();
        QVERIFY(result.drawn);
        QCOMPARE(result.display, QString());
        QCOMPARE(pool.shields().count(), 2);
    }

    void emptyDisplayTakesTheFirstCandidate()
    {
        DrawPool pool;
        pool.appendCandidates({"first", QString(), "b"});
        RandomSource random(11);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        // Row 1 is an empty string, so this loop stops once that row is picked. The result must
        // still name first and not the empty entry that was on screen.
        while (!cycle.display().isEmpty())
            cycle.step();
        // An empty display is filled from the first candidate, which is the one fixed.
        const DrawCycle::Result result = cycle.confirm();
        QCOMPARE(result.display, QStringLiteral("first"));
        QCOMPARE(pool.shields().entries(), QStringList({"first"}));
    }

    // Start on an empty pool returns false and puts the idle placeholder back, overwriting the
    // text set by setDisplay. Start stays enabled and Confirm stays disabled.
    void startWithAnEmptyListStaysIdle()
    {
        DrawPool pool;
        RandomSource random(1);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        cycle.setDisplay(QStringLiteral("x"));
        QVERIFY(!cycle.start());
        QCOMPARE(cycle.display(), QStringLiteral("------"));
        QVERIFY(cycle.startEnabled());
        QVERIFY(!cycle.confirmEnabled());
        QVERIFY(!cycle.rolling());
    }

    // Confirm before any start reports drawn as false and leaves the single candidate in place.
    void confirmWithoutARollIsIgnored()
    {
        DrawPool pool;
        pool.appendCandidates({"a"});
        RandomSource random(1);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(!cycle.confirm().drawn);
        QCOMPARE(pool.candidates().count(), 1);
    }

    // stopRolling ends the roll without fixing a pick. A later confirm, even on a cleared pool,
    // reports nothing drawn, restores the idle button states and shields nothing.
    void confirmAfterAnInterruptedRollFixesNothing()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b"});
        RandomSource random(1);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        cycle.stopRolling();
        pool.clear();
        const DrawCycle::Result result = cycle.confirm();
        QVERIFY(!result.drawn);
        QVERIFY(cycle.startEnabled());
        QVERIFY(!cycle.confirmEnabled());
        QVERIFY(pool.shields().isEmpty());
    }

    // This uses the real roll timer. displaySerial counts display changes, so more than five
    // within two seconds shows that steps run without the test calling step. Confirm then stops
    // the roll.
    void rollStepsRunOnTheTimer()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b", "c"});
        RandomSource random(1);
        DrawCycle cycle(pool, random);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        const quint64 first = cycle.displaySerial();
        QTRY_VERIFY_WITH_TIMEOUT(cycle.displaySerial() > first + 5, 2000);
        QVERIFY(cycle.rolling());
        cycle.confirm();
        QVERIFY(!cycle.rolling());
    }

    // frame is the frame interval in milliseconds and tickEvery is how often the test calls
    // frameTick. The late row ticks slower than a frame, so ticks rather than frames limit the
    // picks there.
    void picksOncePerFrame_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("tickEvery");
        QTest::addRow("60 Hz, ticks on time") << 16 << 16;
        QTest::addRow("60 Hz, ticks every millisecond") << 16 << 1;
        QTest::addRow("120 Hz, ticks every millisecond") << 8 << 1;
        QTest::addRow("60 Hz, ticks late") << 16 << 17;
    }

    // Checks that picks follow elapsed frames and not the number of ticks, that a long stall
    // yields a single pick, and that confirm fixes the last pick.
    void picksOncePerFrame()
    {
        QFETCH(int, frame);
        QFETCH(int, tickEvery);
        DrawPool pool;
        pool.appendCandidates({"a", "b", "c"});
        RandomSource random(1);
        DrawCycle cycle(pool, random);
        SteppedClock clock;
        cycle.setFrameClock(&clock);
        cycle.setFrameInterval(frame);
        cycle.enterIdle();
        QVERIFY(cycle.start());
        // The roll timer is found by its object name. Its interval must equal the frame interval
        // and it must be a Qt::PreciseTimer, because a coarse timer may fire up to 5 % off its
        // interval.
        const auto *timer = cycle.findChild<QTimer *>(QStringLiteral("rollTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), frame);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);

        const quint64 first = cycle.displaySerial();
        constexpr int second = 1000;
        // Simulates one second of ticks. With 16 ms frames and 1 ms ticks there are 1000 ticks but
        // only 62 frames, so picks must fall between 61 and 63. With 17 ms ticks there are 58
        // ticks, so picks must fall between 57 and 63.
        for (clock.now = tickEvery; clock.now <= second; clock.now += tickEvery)
            cycle.frameTick();
        const qint64 picks = qint64(cycle.displaySerial() - first);
        const qint64 frames = second / frame;
        const qint64 ticks = second / tickEvery;
        QVERIFY2(picks >= qMin(ticks, frames) - 1 && picks <= frames + 1, qPrintable(QString::number(picks)));

        // A stalled event loop gets one pick when it wakes, not a burst to catch up.
        clock.now += 500;
        // All five ticks share one clock reading, so after the first pick the other four see no
        // time passed since that pick.
        const quint64 beforeBurst = cycle.displaySerial();
        for (int i = 0; i < 5; ++i)
            cycle.frameTick();
        QCOMPARE(cycle.displaySerial(), beforeBurst + 1);

        // What Confirm fixes is the last pick, the one on the display.
        const QString shown = cycle.display();
        const DrawCycle::Result result = cycle.confirm();
        QCOMPARE(result.display, shown);
        QCOMPARE(result.entry, shown);
        QCOMPARE(pool.shields().entries(), QStringList({shown}));
    }

    // Zero milliseconds is shorter than one step, yet the roll must still end with a pick from the
    // pool shown.
    void timedRoll_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("autoShield");
        QTest::addRow("shorter than a step") << 0 << true;
        QTest::addRow("50 ms") << 50 << true;
        QTest::addRow("without auto-shield") << 20 << false;
    }

    // A timed roll needs no start call. While it runs, both Start and Confirm are disabled. When
    // timedRollFinished arrives, Start is enabled again and Confirm stays disabled. With
    // auto-shield on, the final pick has already moved to the shields, leaving three candidates.
    void timedRoll()
    {
        QFETCH(int, milliseconds);
        QFETCH(bool, autoShield);
        DrawPool pool;
        pool.appendCandidates({"a", "b", "c", "d"});
        RandomSource random(9);
        DrawCycle cycle(pool, random);
        cycle.setAutoShield(autoShield);
        cycle.enterIdle();
        // The spy exists before startTimedRoll, so even a zero-length roll's signal is caught by
        // wait.
        QSignalSpy finished(&cycle, &DrawCycle::timedRollFinished);
        cycle.startTimedRoll(milliseconds);
        QVERIFY(cycle.timedRollRunning());
        QVERIFY(!cycle.startEnabled());
        QVERIFY(!cycle.confirmEnabled());
        QVERIFY(finished.wait(2000));
        QVERIFY(!cycle.timedRollRunning());
        QVERIFY(cycle.startEnabled());
        QVERIFY(!cycle.confirmEnabled());
        QVERIFY(QStringList({"a", "b", "c", "d"}).contains(cycle.display()));
        if (autoShield) {
            QCOMPARE(pool.shields().entries(), QStringList({cycle.display()}));
            QCOMPARE(pool.candidates().count(), 3);
        } else {
            QVERIFY(pool.shields().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestDrawCycle)
#include "tst_drawcycle.moc"
