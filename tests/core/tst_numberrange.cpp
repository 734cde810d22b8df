/*
 * Checks NumberRange, which turns three typed texts (start, end and step) into the numbers from
 * start towards end, along with its refusal rules, its rounding and its key filter. build returns
 * a Result with an error code, a count and the entries, and a refused range must carry a count of
 * zero. The one-million-entry limit and the half-to-even rounding of fractional inputs decide most
 * of the expected lists below.
 */
#include "NumberRange.h"

#include <QtTest>

class TestNumberRange : public QObject
{
    Q_OBJECT

private slots:
    void build_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("entries");
        QTest::addRow("1 to 10") << "1"
                                 << "10"
                                 << "1" << QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
        QTest::addRow("step 3") << "1"
                                << "10"
                                << "3" << QStringList({"1", "4", "7", "10"});
        // From 1 in steps of 4 gives 1, 5, 9; the next value, 13, is past 10, so the range stops
        // short of the end value.
        QTest::addRow("step 4") << "1"
                                << "10"
                                << "4" << QStringList({"1", "5", "9"});
        QTest::addRow("downwards") << "10"
                                   << "1"
                                   << "-3" << QStringList({"10", "7", "4", "1"});
        QTest::addRow("single") << "5"
                                << "5"
                                << "1" << QStringList({"5"});
        // A step pointing away from the end gives an empty list, not an error.
        QTest::addRow("wrong way up") << "10"
                                      << "1"
                                      << "1" << QStringList();
        QTest::addRow("wrong way down") << "1"
                                        << "10"
                                        << "-1" << QStringList();
        // Fractional steps round half to even, so 2.5 becomes 2 and gives 1, 3, 5, 7, and 1.5 also
        // becomes 2.
        QTest::addRow("step 2.5 is 2") << "1"
                                       << "7"
                                       << "2.5" << QStringList({"1", "3", "5", "7"});
        QTest::addRow("step 1.5 is 2") << "1"
                                       << "5"
                                       << "1.5" << QStringList({"1", "3", "5"});
        // The start is rounded too: 0.5 becomes 0, which gives 0 and 1.
        QTest::addRow("start 0.5 is 0") << "0.5"
                                        << "1"
                                        << "1" << QStringList({"0", "1"});
        // Only the leading number of each text is read and any trailing letters are ignored; a
        // text with no leading number, as in the next row, reads as 0.
        QTest::addRow("leading numbers") << "2abc"
                                         << "4x"
                                         << "1y" << QStringList({"2", "3", "4"});
        QTest::addRow("non-numeric start") << "abc"
                                           << "1"
                                           << "1" << QStringList({"0", "1"});
        QTest::addRow("negative numbers") << "-3"
                                          << "-1"
                                          << "1" << QStringList({"-3", "-2", "-1"});
        // Values pass the 16-bit limits without wrapping.
        QTest::addRow("past 32767") << "32766"
                                    << "32769"
                                    << "1" << QStringList({"32766", "32767", "32768", "32769"});
        // From -32767 in steps of -2 gives -32767, -32769; -32771 would pass -32770, so it is left
        // out.
        QTest::addRow("past -32768") << "-32767"
                                     << "-32770"
                                     << "-2" << QStringList({"-32767", "-32769"});
        // A step far larger than the span still yields the start.
        QTest::addRow("huge step") << "0"
                                   << "10"
                                   << "100000" << QStringList({"0"});
        // 1e30 is clamped to 2^53, which is 9007199254740992, the same limit roundHalfEven applies
        // to huge values.
        QTest::addRow("beyond 64 bits") << "1e30"
                                        << "1e30"
                                        << "1" << QStringList({"9007199254740992"});
    }

    void build()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, step);
        QFETCH(QStringList, entries);
        const NumberRange::Result result = NumberRange::build(start, end, step);
        QCOMPARE(result.error, NumberRange::Error::None);
        QCOMPARE(result.entries(), entries);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("step");
        QTest::addColumn<NumberRange::Error>("error");
        QTest::addRow("step 0") << "1"
                                << "10"
                                << "0" << NumberRange::Error::ZeroStep;
        // An empty step text reads as 0 and is refused as a zero step.
        QTest::addRow("empty step") << "1"
                                    << "10"
                                    << "" << NumberRange::Error::ZeroStep;
        QTest::addRow("step 0.4") << "1"
                                  << "10"
                                  << "0.4" << NumberRange::Error::ZeroStep;
        // 0.5 rounds half to even down to 0, so it is refused just like 0.4.
        QTest::addRow("step 0.5 rounds to 0") << "1"
                                              << "10"
                                              << "0.5" << NumberRange::Error::ZeroStep;
        // 1 to 1000001 would give 1,000,001 entries, one more than the allowed 1,000,000.
        QTest::addRow("one past the limit") << "1"
                                            << "1000001"
                                            << "1" << NumberRange::Error::TooMany;
        QTest::addRow("enormous") << "-9e15"
                                  << "9e15"
                                  << "1" << NumberRange::Error::TooMany;
    }

    void refused()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, step);
        QFETCH(NumberRange::Error, error);
        const NumberRange::Result result = NumberRange::build(start, end, step);
        QCOMPARE(result.error, error);
        QCOMPARE(result.count, 0);
    }

    void buildsUpToTheLimit()
    {
        // This overload takes numbers directly; exactly one million entries is still allowed, and
        // the last one is read back through at.
        const NumberRange::Result result = NumberRange::build(1, 1'000'000, 1);
        QCOMPARE(result.error, NumberRange::Error::None);
        QCOMPARE(result.count, 1'000'000);
        QCOMPARE(result.at(result.count - 1), QStringLiteral("1000000"));
    }

    void messages()
    {
        QCOMPARE(NumberRange::zeroStepMessage(), QStringLiteral("步长不能为0"));
        // Only checks that the too-many message names the limit, not its full wording.
        QVERIFY(NumberRange::tooManyMessage().contains(QStringLiteral("1000000")));
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        // Halves go to the even neighbour in both directions: 0.5 and -0.5 to 0, 1.5 and 2.5 to 2,
        // -1.5 and -2.5 to -2.
        QTest::addRow("0.5") << 0.5 << qint64(0);
        QTest::addRow("1.5") << 1.5 << qint64(2);
        QTest::addRow("2.5") << 2.5 << qint64(2);
        QTest::addRow("-0.5") << -0.5 << qint64(0);
        QTest::addRow("-1.5") << -1.5 << qint64(-2);
        QTest::addRow("-2.5") << -2.5 << qint64(-2);
        QTest::addRow("2.4") << 2.4 << qint64(2);
        QTest::addRow("2.6") << 2.6 << qint64(3);
        // Magnitudes beyond 2^53 are clamped to plus or minus 2^53.
        QTest::addRow("huge") << 1e300 << (qint64(1) << 53);
        QTest::addRow("huge negative") << -1e300 << -(qint64(1) << 53);
    }

    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(NumberRange::roundHalfEven(value), rounded);
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowed");
        // Only ASCII digits, backspace and keys that produce no text, such as cursor keys, pass;
        // signs, points, spaces, full-width digits and control characters such as the one Ctrl+V
        // gives are refused.
        QTest::addRow("digit") << "7" << true;
        QTest::addRow("backspace") << "\b" << true;
        QTest::addRow("cursor key") << "" << true;
        QTest::addRow("letter") << "a" << false;
        QTest::addRow("minus") << "-" << false;
        QTest::addRow("point") << "." << false;
        QTest::addRow("blank") << " " << false;
        QTest::addRow("full-width digit") << QStringLiteral("１") << false;
        QTest::addRow("ctrl+v") << "\x16" << false;
    }

    void keyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(bool, allowed);
        QCOMPARE(NumberRange::keyAllowed(typed), allowed);
    }
};

QTEST_GUILESS_MAIN(TestNumberRange)
#include "tst_numberrange.moc"
