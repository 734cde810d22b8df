/*
 * Tests the typed-number reader, the per-line layout and the two unattended runs, BatchRun and
 * WinningListRun. They run against a fake draw pool and a pinned clock, so every result text can
 * be compared whole. FakeDraw picks candidates in list order and, with auto-shield on, moves each
 * fixed one to its shield list, so the expected winners follow from the candidate list. BatchRun
 * and the automatic WinningListRun advance on timers, so those tests wait with QTRY macros that
 * keep the event loop turning. Timed rolls call back into the run through FakeDraw::run, which
 * each automatic test sets first, while manual runs are driven by pressing Start and Confirm on
 * the fake and then calling afterStart() and afterConfirm().
 */
#include "BatchRun.h"
#include "Clock.h"
#include "TypedNumber.h"
#include "UnattendedDraw.h"
#include "WinningListRun.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Every call returns the same moment, so the start and end stamps in a result text are known in
// advance.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return value; }
    QDateTime value{QDate(2024, 5, 3), QTime(14, 7, 9)};
};

// A pool with the single draw cycle's observable behaviour: Start picks at once, Confirm fixes
// the entry on display, auto-shield moves it to the shield list.
class FakeDraw : public UnattendedDraw
{
public:
    // Each press is counted. On an empty pool the display shows dashes and nothing rolls, so a
    // later Confirm is ignored.
    void pressStart() override
    {
        ++starts;
        if (candidates.isEmpty()) {
            display = QStringLiteral("------");
            m_rolling = false;
            return;
        }
        m_rolling = true;
        pick();
    }
    // Only a rolling pool can be confirmed, so confirms counts the entries actually fixed.
    void pressConfirm() override
    {
        if (!m_rolling)
            return;
        m_rolling = false;
        ++confirms;
        fix();
    }
    bool rolling() const override { return m_rolling; }
    QString displayText() const override { return display; }
    int candidateCount() const override { return int(candidates.size()); }
    QString nameSource() const override { return source; }
    void stopFlash() override { ++flashStops; }
    // The roll ends after the given milliseconds with a pick and a fix, then reports to run, which
    // is also the timer's context. run must therefore be set before any timed roll.
    void startTimedRoll(int milliseconds) override
    {
        rollLengths.append(milliseconds);
        QTimer::singleShot(milliseconds, run, [this] {
            pick();
            fix();
            run->timedRollFinished();
        });
    }
    // Each switch is appended, so a run that turned unattended mode on once and off once shows
    // exactly {true, false}.
    void setUnattendedRun(bool running) override { unattended.append(running); }

    QStringList candidates;
    QStringList shielded;
    QString display;
    QString source = QStringLiteral("一班.txt");
    bool autoShield = true;
    int starts = 0;
    int confirms = 0;
    int flashStops = 0;
    QList<int> rollLengths;
    QList<bool> unattended;
    WinningListRun *run = nullptr;

private:
    // Walks the list with a counter modulo its size. After a fix the counter returns to 0, so with
    // auto-shield the next pick is the new first entry: from {a, b, c}, a is fixed and removed,
    // then b shows.
    void pick()
    {
        m_position = m_next++ % int(candidates.size());
        display = candidates.at(m_position);
    }
    // Nothing moves when the picked position lies past the end, as when entries were removed after
    // the pick.
    void fix()
    {
        if (autoShield && m_position < candidates.size()) {
            shielded.append(candidates.takeAt(m_position));
            m_next = 0;
        }
    }
    bool m_rolling = false;
    int m_next = 0;
    int m_position = 0;
};

// These are BatchRun's stamp lines, slash-separated with unpadded month and day. WinningListRun
// writes the same moment with dashes and padding.
const QString startLine = QStringLiteral("开始:2024/5/3 14:07:09\r\n\r\n");
const QString endLine = QStringLiteral("\r\n\r\n结束:2024/5/3 14:07:09");

} // namespace

class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    // The reader takes the number at the start after blanks: an optional sign, digits, a fraction
    // and a complete exponent. The rest is ignored, and text with no number reads as 0. For
    // example, "1e" stops before the lone e and gives 1.
    void typedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("leading zero") << "05" << 5.0;
        QTest::addRow("fraction") << "2.5" << 2.5;
        QTest::addRow("trailing text") << " 3人" << 3.0;
        QTest::addRow("negative") << "-1" << -1.0;
        QTest::addRow("letters") << "abc" << 0.0;
        QTest::addRow("empty") << "" << 0.0;
        QTest::addRow("dot only") << "." << 0.0;
        QTest::addRow("incomplete exponent") << "1e" << 1.0;
        QTest::addRow("leading dot") << ".5" << 0.5;
        QTest::addRow("digits then letters") << "12abc" << 12.0;
        QTest::addRow("blanks, sign, fraction") << "  -3.5x" << -3.5;
        QTest::addRow("exponent") << "1e3" << 1000.0;
        QTest::addRow("plus") << "+7" << 7.0;
    }
    void typedNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(TypedNumber::value(text), value);
    }

    // In these layouts items are separated by four spaces, and a line ends after the item whose
    // running count first reaches a multiple of perLine. For 2.5 that is after the third item (3 ≥
    // 2.5) and the fifth (5 ≥ 5). For 3 the fifth item only gets its separator.
    void perLineRule_data()
    {
        QTest::addColumn<double>("perLine");
        QTest::addColumn<QString>("layout");
        QTest::addRow("one") << 1.0 << "a\r\nb\r\nc\r\nd\r\ne\r\n";
        QTest::addRow("three") << 3.0 << "a    b    c\r\nd    e    ";
        QTest::addRow("two and a half") << 2.5 << "a    b    c\r\nd    e\r\n";
    }
    void perLineRule()
    {
        QFETCH(double, perLine);
        QFETCH(QString, layout);
        PerLineLayout rule;
        rule.begin(perLine);
        QString text;
        for (const char *result : {"a", "b", "c", "d", "e"})
            text += rule.place(result);
        QCOMPARE(text, layout);
    }

    // Three per line and five draws from six names: the pool gives them in order and auto-shield
    // leaves only the sixth. Each draw is one Start and one Confirm, and a zero step delay with
    // one-millisecond steps lets the run finish quickly.
    void batchLayoutIsExact()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"张三", "李四", "王五", "赵六", "钱七", "孙八"};
        BatchRun run(draw, clock);
        run.setStepDelay(0);
        run.setStepTime(1);
        QSignalSpy ended(&run, &BatchRun::runningChanged);
        QCOMPARE(run.start(QStringLiteral("3"), QStringLiteral("5")), BatchRun::StartError::None);
        QVERIFY(run.isRunning());
        // The run advances on timers, so the test polls while the event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), 5000);
        QCOMPARE(run.text(),
                 startLine + "从 一班.txt 抽取出:\r\n\r\n张三    李四    王五\r\n赵六    钱七    " + endLine);
        QCOMPARE(run.drawn(), 5);
        QCOMPARE(run.progress(), 100);
        QCOMPARE(draw.starts, 5);
        QCOMPARE(draw.confirms, 5);
        QCOMPARE(draw.candidates, QStringList{"孙八"});
        QCOMPARE(draw.unattended, (QList<bool>{true, false}));
    }

    // The per-line value must be at least 1, so 0.5 and unreadable text are refused. A count that
    // reads as 0 or less gives CountZero, and 4 exceeds the three candidates.
    void batchRefusals_data()
    {
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("count");
        QTest::addColumn<BatchRun::StartError>("error");
        QTest::addRow("per line 0") << "0"
                                    << "2" << BatchRun::StartError::PerLineTooSmall;
        QTest::addRow("per line 0.5") << "0.5"
                                      << "2" << BatchRun::StartError::PerLineTooSmall;
        QTest::addRow("per line text") << "abc"
                                       << "2" << BatchRun::StartError::PerLineTooSmall;
        QTest::addRow("count 0") << "1"
                                 << "0" << BatchRun::StartError::CountZero;
        QTest::addRow("count empty") << "1"
                                     << "" << BatchRun::StartError::CountZero;
        QTest::addRow("count pasted negative") << "1"
                                               << "-3" << BatchRun::StartError::CountZero;
        QTest::addRow("count too large") << "1"
                                         << "4" << BatchRun::StartError::CountTooLarge;
    }
    void batchRefusals()
    {
        QFETCH(QString, perLine);
        QFETCH(QString, count);
        QFETCH(BatchRun::StartError, error);
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b", "c"};
        BatchRun run(draw, clock);
        run.setText(QStringLiteral("earlier result"));
        QCOMPARE(run.start(perLine, count), error);
        QVERIFY(!run.isRunning());
        QVERIFY(!BatchRun::warningText(error).isEmpty());
        // The per-line check comes before the result box is emptied; the count checks after.
        QCOMPARE(run.text().isEmpty(), error != BatchRun::StartError::PerLineTooSmall);
        // A refused start never touches the pool or unattended mode.
        QCOMPARE(draw.starts, 0);
        QVERIFY(draw.unattended.isEmpty());
    }

    // Three draws are asked for, but one entry disappears after the start. The run stops at two,
    // still writes its end stamp and turns unattended mode back off.
    void batchEndsCleanlyWhenThePoolRunsDry()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b", "c"};
        BatchRun run(draw, clock);
        run.setStepDelay(0);
        run.setStepTime(1);
        QCOMPARE(run.start(QStringLiteral("1"), QStringLiteral("3")), BatchRun::StartError::None);
        draw.candidates.removeLast(); // as if another window took an entry during the run
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), 5000);
        QCOMPARE(run.drawn(), 2);
        QVERIFY(run.text().endsWith(endLine));
        QCOMPARE(draw.unattended, (QList<bool>{true, false}));
    }

    // Two awards with 1 and 2 winners, two per line and a 0.002-second roll. begin() stops the
    // flashing and waits in Choosing. runAutomatic() then uses one 2 ms timed roll per winner,
    // three in all, with the headings written between them and the per-line count starting over
    // under each heading.
    void automaticRunReproducesTheLayout()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"张三", "李四", "王五", "赵六"};
        AwardTable awards;
        awards.add(QStringLiteral("一等奖"), QStringLiteral("1"));
        awards.add(QStringLiteral("二等奖"), QStringLiteral("2"));
        WinningListRun run(draw, clock, awards);
        draw.run = &run;
        run.setPause(0);
        QSignalSpy finished(&run, &WinningListRun::finished);
        QCOMPARE(run.begin(QStringLiteral("2"), QStringLiteral("0.002")), WinningListRun::Error::None);
        QCOMPARE(run.state(), WinningListRun::State::Choosing);
        QCOMPARE(draw.flashStops, 1);
        QCOMPARE(run.runAutomatic(QStringLiteral("0.002")), WinningListRun::Error::None);
        // The finished signal carries the closing message as its first argument.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("自动抽取中奖名单完毕"));
        QCOMPARE(run.text(),
                 QStringLiteral("开始:2024-05-03 14:07:09\r\n\r\n从 一班.txt 抽出中奖名单:\r\n"
                                "\r\n一等奖(1人)\r\n张三    \r\n二等奖(2人)\r\n李四    王五\r\n"
                                "\r\n结束:2024-05-03 14:07:09"));
        QCOMPARE(draw.rollLengths, (QList<int>{2, 2, 2}));
        QVERIFY(run.remaining().isEmpty());
        QCOMPARE(run.progress(), 100.0);
        QCOMPARE(run.state(), WinningListRun::State::Idle);
        QCOMPARE(draw.unattended, (QList<bool>{true, false}));
        QCOMPARE(draw.starts, 0); // no Start, Confirm, tunes or history: only timed rolls
    }

    // A 0.0004-second roll becomes 0 ms, and the run still completes its single draw, shielding
    // the first candidate.
    void automaticRunWithRollShorterThanAStepStillEnds()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b"};
        AwardTable awards;
        awards.add(QStringLiteral("奖"), QStringLiteral("1"));
        WinningListRun run(draw, clock, awards);
        draw.run = &run;
        run.setPause(0);
        QSignalSpy finished(&run, &WinningListRun::finished);
        QCOMPARE(run.begin(QStringLiteral("1"), QStringLiteral("0.0004")), WinningListRun::Error::None);
        QCOMPARE(run.runAutomatic(QStringLiteral("0.0004")), WinningListRun::Error::None);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(draw.rollLengths, QList<int>{0});
        QCOMPARE(draw.shielded, QStringList{"a"});
    }

    // Counts 1.5 and 0.5 round up to two winners and one winner, so there are three rolls in all.
    // The headings keep the typed text.
    void fractionalCountsEndTheRun()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b", "c", "d"};
        AwardTable awards;
        awards.add(QStringLiteral("一等奖"), QStringLiteral("1.5"));
        awards.add(QStringLiteral("二等奖"), QStringLiteral("0.5"));
        WinningListRun run(draw, clock, awards);
        draw.run = &run;
        run.setPause(0);
        QSignalSpy finished(&run, &WinningListRun::finished);
        QCOMPARE(run.begin(QStringLiteral("5"), QStringLiteral("0.001")), WinningListRun::Error::None);
        QCOMPARE(run.runAutomatic(QStringLiteral("0.001")), WinningListRun::Error::None);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(draw.rollLengths.size(), 3);
        QVERIFY(run.text().contains(QStringLiteral("\r\n一等奖(1.5人)\r\na    b    \r\n二等奖(0.5人)\r\nc    \r\n")));
    }

    // Here the operator presses Start and Confirm and the run only reacts. The per-line counter is
    // not reset at a heading, so the first prize's winner is item one and the line breaks after
    // item two, the first winner under the second heading.
    void manualRunKeepsTheCounterAcrossHeadings()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"张三", "李四", "王五", "赵六"};
        AwardTable awards;
        awards.add(QStringLiteral("一等奖"), QStringLiteral("1"));
        awards.add(QStringLiteral("二等奖"), QStringLiteral("2"));
        WinningListRun run(draw, clock, awards);
        QSignalSpy finished(&run, &WinningListRun::finished);
        QCOMPARE(run.begin(QStringLiteral("2"), QStringLiteral("1")), WinningListRun::Error::None);
        run.runManual();
        QCOMPARE(run.state(), WinningListRun::State::Manual);
        QList<double> progress;
        for (int i = 0; i < 3; ++i) {
            draw.pressStart();
            run.afterStart();
            draw.pressConfirm();
            run.afterConfirm();
            progress.append(run.progress());
        }
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("手动抽取中奖名单完毕"));
        QCOMPARE(run.text(),
                 QStringLiteral("开始:2024-05-03 14:07:09\r\n\r\n从 一班.txt 抽出中奖名单:\r\n"
                                "\r\n一等奖(1人)\r\n张三    \r\n二等奖(2人)\r\n李四\r\n王五    "
                                "\r\n结束:2024-05-03 14:07:09"));
        // After one of three winners, progress is 100 − 100·2/3, about 33.3, which is the share
        // already drawn.
        QCOMPARE(progress.first(), 100 - 100.0 * 2 / 3);
        QCOMPARE(progress.last(), 100.0);
        QCOMPARE(run.state(), WinningListRun::State::Idle);
        QVERIFY(draw.unattended.isEmpty()); // the operator drives a manual run
    }

    // With the pool emptied, two refused Start presses each reach afterStart(), yet the award
    // heading appears only once, and stopManual() still ends the run.
    void manualHeadingIsWrittenOnceWhenStartIsRefused()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a"};
        AwardTable awards;
        awards.add(QStringLiteral("奖"), QStringLiteral("1"));
        WinningListRun run(draw, clock, awards);
        QCOMPARE(run.begin(QStringLiteral("1"), QStringLiteral("1")), WinningListRun::Error::None);
        run.runManual();
        draw.candidates.clear(); // emptied by hand during the run
        for (int i = 0; i < 2; ++i) {
            draw.pressStart();
            run.afterStart();
        }
        QCOMPARE(run.text().count(QStringLiteral("奖(1人)")), 1);
        QCOMPARE(run.stopManual(QStringLiteral("1")), WinningListRun::Error::None);
        QCOMPARE(run.state(), WinningListRun::State::Idle);
    }

    // One of three winners is drawn before stopping. A per-line value of 0 is refused and the run
    // stays Manual. A valid stop then ends it, closes the text and keeps the untouched second
    // award, still at 2, in remaining().
    void earlyStopLeavesTheUndrawnAwards()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b", "c", "d"};
        AwardTable awards;
        awards.add(QStringLiteral("一等奖"), QStringLiteral("1"));
        awards.add(QStringLiteral("二等奖"), QStringLiteral("2"));
        WinningListRun run(draw, clock, awards);
        QCOMPARE(run.begin(QStringLiteral("1"), QStringLiteral("1")), WinningListRun::Error::None);
        run.runManual();
        draw.pressStart();
        run.afterStart();
        draw.pressConfirm();
        run.afterConfirm();
        QCOMPARE(run.stopManual(QStringLiteral("0")), WinningListRun::Error::PerLineTooSmall);
        QCOMPARE(run.state(), WinningListRun::State::Manual);
        QCOMPARE(run.stopManual(QStringLiteral("1")), WinningListRun::Error::None);
        QCOMPARE(run.state(), WinningListRun::State::Idle);
        QCOMPARE(run.progress(), 0.0);
        QVERIFY(run.text().endsWith(QStringLiteral("\r\na\r\n\r\n结束:2024-05-03 14:07:09")));
        QCOMPARE(run.remaining().rows().size(), 1);
        QCOMPARE(run.remaining().rows().first().name, QStringLiteral("二等奖"));
        QCOMPARE(run.remaining().rows().first().remainingText(), QStringLiteral("2"));
    }

    // Refusal cases: per line below 1, 2 + 2 winners for three candidates, a roll time of 0, and
    // an empty award table. A 0.1-second roll passes and converts to 100 ms.
    void winningListRefusals_data()
    {
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("rollingTime");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<WinningListRun::Error>("error");
        QTest::addRow("per line") << "0"
                                  << "1" << QStringList{"1"} << WinningListRun::Error::PerLineTooSmall;
        QTest::addRow("too many") << "1"
                                  << "1" << QStringList{"2", "2"} << WinningListRun::Error::TooManyWinners;
        QTest::addRow("rolling 0") << "1"
                                   << "0" << QStringList{"1"} << WinningListRun::Error::RollingTimeNotPositive;
        QTest::addRow("no awards") << "1"
                                   << "1" << QStringList{} << WinningListRun::Error::NoWinners;
        QTest::addRow("rolling 0.1") << "1"
                                     << "0.1" << QStringList{"3"} << WinningListRun::Error::None;
    }
    void winningListRefusals()
    {
        QFETCH(QString, perLine);
        QFETCH(QString, rollingTime);
        QFETCH(QStringList, counts);
        QFETCH(WinningListRun::Error, error);
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b", "c"};
        AwardTable awards;
        for (int i = 0; i < counts.size(); ++i)
            awards.add(QStringLiteral("奖%1").arg(i), counts.at(i));
        WinningListRun run(draw, clock, awards);
        QCOMPARE(run.begin(perLine, rollingTime), error);
        // Only an accepted begin() leaves Idle for Choosing.
        QCOMPARE(run.state(),
                 error == WinningListRun::Error::None ? WinningListRun::State::Choosing : WinningListRun::State::Idle);
        if (error == WinningListRun::Error::None)
            QCOMPARE(WinningListRun::rollMilliseconds(TypedNumber::value(rollingTime)), 100);
    }

    // Cancelling from Choosing returns to Idle without writing text, changing the awards, pressing
    // Start or rolling.
    void cancelChangesNothing()
    {
        PinnedClock clock;
        FakeDraw draw;
        draw.candidates = {"a", "b"};
        AwardTable awards;
        awards.add(QStringLiteral("奖"), QStringLiteral("1"));
        WinningListRun run(draw, clock, awards);
        QCOMPARE(run.begin(QStringLiteral("1"), QStringLiteral("1")), WinningListRun::Error::None);
        run.cancel();
        QCOMPARE(run.state(), WinningListRun::State::Idle);
        QVERIFY(run.text().isEmpty());
        QCOMPARE(awards.rowCount(), 1);
        QCOMPARE(draw.starts, 0);
        QVERIFY(draw.rollLengths.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
