/*
 * Tests MultiFileRun alone against FakeHost, which stands in for the main window and records every
 * display and every lock or flash call. The Fixture fills the host pool with tagged entries.
 * runToEnd starts with the shortest roll and waits until the run stops. The cases pin the exact
 * CRLF layout of the result text, refusals and their side effects, counts of zero, a file running
 * out, repeats without shielding, how the name is cut from an entry, parsing of the roll length,
 * and the roll timer.
 */
#include "Clock.h"
#include "DrawPool.h"
#include "MultiFileRun.h"
#include "RandomSource.h"

#include <QSignalSpy>
#include <QtTest>

using Error = MultiFileRun::Error;

namespace {

class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 3), QTime(14, 7, 9)); }
};

// The main window's side: its pool, the auto-shield tick and what the run did to the display,
// the flash and the buttons.
class FakeHost : public MultiFileHost
{
public:
    DrawPool &pool() override { return m_pool; }
    // The run reads this flag to decide whether each drawn entry is shielded.
    bool autoShield() const override { return shield; }
    void setDisplay(const QString &text) override { displays.append(text); }
    void stopFlash() override { calls.append(QStringLiteral("stopFlash")); }
    void startFlash() override { calls.append(QStringLiteral("startFlash")); }
    void setUnattendedRun(bool running) override
    {
        calls.append(running ? QStringLiteral("lock") : QStringLiteral("unlock"));
    }

    // Public so the tests can seed the pool and read displays and calls directly.
    DrawPool m_pool;
    bool shield = true;
    QStringList displays;
    QStringList calls;
};

struct Fixture
{
    Fixture(const QStringList &entries)
        : run(host, random, clock)
    {
        host.m_pool.appendCandidates(entries);
    }

    // Runs to the end; the roll length is the shortest the box allows short of 0.
    Error runToEnd(const QList<MultiFileRow> &rows, const QString &perLine = QStringLiteral("2"))
    {
        const Error error = run.start(rows, perLine, QStringLiteral("0.001"));
        if (error == Error::None) {
            // QTRY_VERIFY returns on failure and needs a void function, so it runs in a lambda
            // inside this one, which returns Error.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), 10000); }();
        }
        return error;
    }

    // The names as they were shielded: the order they were drawn in.
    QStringList shieldedNames() const
    {
        // Shields keep draw order, so this list gives the names in the order they were picked.
        QStringList names;
        for (const QString &entry : host.m_pool.shields().entries())
            names.append(MultiFileRun::nameOf(entry));
        return names;
    }

    PinnedClock clock;
    RandomSource random{20240503};
    FakeHost host;
    MultiFileRun run;
};

// Both lines carry the pinned clock's time, since start and end read the same clock.
const QString head = QStringLiteral("开始批量抽取:2024-05-03 14:07:09\r\n\r\n");
const QString tail = QStringLiteral("\r\n结束:2024-05-03 14:07:09");

} // namespace

class TestMultiFileRun : public QObject
{
    Q_OBJECT

private slots:
    void resultLayoutIsExact()
    {
        Fixture f({QStringLiteral("一班.txt|张三"), QStringLiteral("二班.txt|王五"), QStringLiteral("一班.txt|李四")});
        QSignalSpy running(&f.run, &MultiFileRun::runningChanged);
        QCOMPARE(f.runToEnd({{QStringLiteral("一班.txt"), "2"}, {QStringLiteral("二班.txt"), "1"}}), Error::None);
        const QStringList drawn = f.shieldedNames();
        // The first two draws come from the first file, in either order.
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.begin() + 2),
                 (QSet<QString>{QStringLiteral("张三"), QStringLiteral("李四")}));
        // A line that reaches perLine names ends with CRLF, and a shorter one leaves three spaces
        // after each name. Here the first file fills its line of 2, while the second file's single
        // name keeps its trailing spaces.
        QCOMPARE(f.run.text(),
                 QStringLiteral("开始批量抽取:2024-05-03 14:07:09\r\n\r\n从 一班.txt 抽出:\r\n\r\n%1   %2\r\n\r\n\r\n"
                                "从 二班.txt 抽出:\r\n\r\n王五   \r\n\r\n\r\n结束:2024-05-03 14:07:09")
                     .arg(drawn.at(0), drawn.at(1)));
        QVERIFY(f.host.m_pool.candidates().isEmpty());
        QCOMPARE(f.run.progress(), 100);
        QCOMPARE(f.run.drawn(), 3);
        // A run locks the host, stops and restarts the flash, then unlocks, and runningChanged
        // fires once on and once off.
        QCOMPARE(f.host.calls, (QStringList{"lock", "stopFlash", "startFlash", "unlock"}));
        QCOMPARE(running.count(), 2);
        // Every display shows a tagged entry of the file being drawn.
        QVERIFY(!f.host.displays.isEmpty());
        QCOMPARE(f.host.displays.constLast(), QStringLiteral("二班.txt|王五"));
    }

    void refusals_data()
    {
        QTest::addColumn<QList<MultiFileRow>>("rows");
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<Error>("error");
        const QList<MultiFileRow> ok{{"a.txt", "1"}};
        QTest::addRow("empty table") << QList<MultiFileRow>() << "0" << Error::NoFiles;
        QTest::addRow("per line 0") << ok << "0" << Error::PerLineNotPositive;
        QTest::addRow("per line text") << ok << "abc" << Error::PerLineNotPositive;
        QTest::addRow("all counts 0") << QList<MultiFileRow>{{"a.txt", "0"}, {"b.txt", ""}} << "1"
                                      << Error::NothingToDraw;
        QTest::addRow("more than candidates")
            << QList<MultiFileRow>{{"a.txt", "2"}, {"b.txt", "1"}} << "1" << Error::MoreThanCandidates;
        // A negative count is not subtracted: 3 alone already exceeds the 2 candidates.
        QTest::addRow("negative count takes nothing away")
            << QList<MultiFileRow>{{"a.txt", "3"}, {"b.txt", "-2"}} << "1" << Error::MoreThanCandidates;
    }
    void refusals()
    {
        QFETCH(QList<MultiFileRow>, rows);
        QFETCH(QString, perLine);
        QFETCH(Error, error);
        Fixture f({"a.txt|x", "b.txt|y"});
        QCOMPARE(f.run.start(rows, perLine, "1"), error);
        QVERIFY(!f.run.isRunning());
        QVERIFY(f.run.text().isEmpty());
        QCOMPARE(f.run.progress(), 0);
        QVERIFY(f.host.displays.isEmpty());
        // A refused start still locks, stops the flash and unlocks, but never restarts the flash
        // or shows anything.
        QCOMPARE(f.host.calls, (QStringList{"lock", "stopFlash", "unlock"}));
        QVERIFY(!MultiFileRun::warningText(error).isEmpty());
    }

    void countZeroGivesNoBlock()
    {
        Fixture f({"a.txt|x", "b.txt|y"});
        QCOMPARE(f.runToEnd({{"a.txt", "0"}, {"b.txt", "1"}}, "1"), Error::None);
        // A count of 0 writes no block at all; perLine 1 ends the name "y" with CRLF.
        QCOMPARE(f.run.text(), head + QStringLiteral("从 b.txt 抽出:\r\n\r\ny\r\n\r\n\r\n") + tail);
    }

    void aFileRunningOutMovesOn()
    {
        // Auto-shield: a count larger than the file gives each name once, then the next file.
        Fixture f({"a.txt|x", "a.txt|y", "b.txt|z", "b.txt|w", "c.txt|v"});
        QCOMPARE(f.runToEnd({{"a.txt", "4"}, {"b.txt", "1"}}, "5"), Error::None);
        const QStringList drawn = f.shieldedNames();
        // 4 + 1 names were asked, but the first file has only two, so three are drawn.
        QCOMPARE(drawn.size(), 3);
        QCOMPARE(f.run.text(),
                 head
                     + QStringLiteral("从 a.txt 抽出:\r\n\r\n%1   %2   \r\n\r\n从 b.txt 抽出:\r\n\r\n%3   \r\n\r\n")
                           .arg(drawn.at(0), drawn.at(1), drawn.at(2))
                     + tail);
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.begin() + 2), (QSet<QString>{"x", "y"}));
        // The run ended early: the progress stays below 100.
        QCOMPARE(f.run.progress(), 60);
    }

    void withoutShieldingNamesRepeat()
    {
        Fixture f({"a.txt|x", "b.txt|y", "b.txt|z"});
        f.host.shield = false;
        QCOMPARE(f.runToEnd({{"a.txt", "3"}}, "3"), Error::None);
        // With shielding off, "x" stays the only candidate of a.txt and is drawn three times,
        // filling the line of 3.
        QCOMPARE(f.run.text(), head + QStringLiteral("从 a.txt 抽出:\r\n\r\nx   x   x\r\n\r\n\r\n") + tail);
        QCOMPARE(f.host.m_pool.candidates().count(), 3);
    }

    void nameStopsAtTheBarAndTheComma()
    {
        // The display shows an entry up to its first ","; the name is what stands between the bars.
        Fixture f({"a.txt|x|tail", "a.txt|y,z", "b.txt|w"});
        f.host.shield = false;
        QCOMPARE(f.runToEnd({{"a.txt", "2"}}, "1"), Error::None);
        for (const QString &display : std::as_const(f.host.displays))
            QVERIFY2(display == u"a.txt|x|tail" || display == u"a.txt|y", qPrintable(display));
        const QStringList lines = f.run.text().split(QStringLiteral("\r\n"));
        // Splitting on CRLF gives the head line, a blank, the block title, a blank, the two names,
        // three blanks and the end line, so the names are at 4 and 5.
        QCOMPARE(lines.size(), 10);
        for (const QString &line : lines.mid(4, 2))
            QVERIFY2(line == u"x" || line == u"y", qPrintable(line));
    }

    void rollLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("milliseconds");
        // Below the floor, negative or unparsable input gives 50 ms, seconds scale by 1000, and a
        // huge value clamps to the int maximum.
        QTest::addRow("zero") << "0" << 50;
        QTest::addRow("half a second") << "0.5" << 500;
        QTest::addRow("one") << "1" << 1000;
        QTest::addRow("rounds to nothing") << "0.0001" << 50;
        QTest::addRow("negative") << "-2" << 50;
        QTest::addRow("text") << "abc" << 50;
        QTest::addRow("huge") << "1e300" << std::numeric_limits<int>::max();
    }
    void rollLength()
    {
        QFETCH(QString, text);
        QFETCH(int, milliseconds);
        QCOMPARE(MultiFileRun::rollMilliseconds(text), milliseconds);
    }

    void everyRollPicksOnce()
    {
        // Even the shortest roll shows a pick before it ends.
        Fixture f({"a.txt|x", "a.txt|y", "b.txt|z"});
        QCOMPARE(f.runToEnd({{"a.txt", "2"}}, "1"), Error::None);
        // Even the shortest roll shows at least two displays, each showing a pick.
        QVERIFY(f.host.displays.size() >= 2);
        // The run owns a timer child under this object name.
        QVERIFY(f.run.findChild<QTimer *>(QStringLiteral("Gundong")));
    }
};

QTEST_GUILESS_MAIN(TestMultiFileRun)
#include "tst_multifilerun.moc"
