/*
 * Checks the award table behind the winning list and RemainingAwards, which counts winners down
 * from it. The tests cover which names and counts add() refuses and in what order, and removing
 * and clearing rows. Each test builds its own AwardTable. RemainingAwards takes a snapshot through
 * startFrom() and moves forward with every takeWinner(). Counts stay as the typed text, while
 * their value is read from the leading number and rounded up to whole winners.
 */
#include "AwardTable.h"

#include <QtTest>

class TestAwardTable : public QObject
{
    Q_OBJECT

private slots:
    // Each row is checked against a table that already holds the first prize name and "prize". An
    // empty field is reported before a bad count, and a bad count before a duplicate. Names are
    // compared with letter case, so "Prize" counts as new.
    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("count");
        QTest::addColumn<AwardTable::AddError>("error");
        QTest::addRow("no name") << ""
                                 << "1" << AwardTable::AddError::EmptyField;
        QTest::addRow("no count") << "三等奖"
                                  << "" << AwardTable::AddError::EmptyField;
        QTest::addRow("count 0") << "三等奖"
                                 << "0" << AwardTable::AddError::CountNotPositive;
        QTest::addRow("count -1") << "三等奖"
                                  << "-1" << AwardTable::AddError::CountNotPositive;
        QTest::addRow("count abc") << "三等奖"
                                   << "abc" << AwardTable::AddError::CountNotPositive;
        QTest::addRow("same name, other count") << "一等奖"
                                                << "5" << AwardTable::AddError::NameExists;
        QTest::addRow("empty before duplicate") << "一等奖"
                                                << "" << AwardTable::AddError::EmptyField;
        QTest::addRow("count before duplicate") << "一等奖"
                                                << "0" << AwardTable::AddError::CountNotPositive;
        QTest::addRow("other letter case") << "Prize"
                                           << "2" << AwardTable::AddError::None;
        // Accepted counts are stored exactly as typed, leading zero included.
        QTest::addRow("count as typed") << "三等奖"
                                        << "05" << AwardTable::AddError::None;
    }
    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, count);
        QFETCH(AwardTable::AddError, error);
        AwardTable table;
        QCOMPARE(table.add(QStringLiteral("一等奖"), QStringLiteral("1")), AwardTable::AddError::None);
        QCOMPARE(table.add(QStringLiteral("prize"), QStringLiteral("1")), AwardTable::AddError::None);
        QCOMPARE(table.add(name, count), error);
        // An accepted row is appended as the third. A refused one leaves the two rows and must
        // come with a non-empty warning text.
        if (error == AwardTable::AddError::None) {
            QCOMPARE(table.rowCount(), 3);
            QCOMPARE(table.rows().last().name, name);
            QCOMPARE(table.rows().last().count, count);
        } else {
            QCOMPARE(table.rowCount(), 2);
            QVERIFY(!AwardTable::warningText(error).isEmpty());
        }
    }

    void removeAndClear()
    {
        AwardTable table;
        table.add(QStringLiteral("一等奖"), QStringLiteral("1"));
        table.add(QStringLiteral("二等奖"), QStringLiteral("2"));
        table.add(QStringLiteral("三等奖"), QStringLiteral("3"));
        // An out-of-range index returns false and changes nothing. After the middle row goes, the
        // third moves to index 1 and the total is 1 + 3 = 4.
        QVERIFY(table.removeAt(1));
        QVERIFY(!table.removeAt(5));
        QCOMPARE(table.rows().at(1).name, QStringLiteral("三等奖"));
        QCOMPARE(table.total(), 4.0);
        table.clear();
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.winnersTotal(), 0);
    }

    // Trace: the first award starts with no winner taken. One takeWinner() uses up its single
    // place and moves on to the second award, whose text is still "02". The next call leaves it
    // with a winner taken and "1" to go, so the remaining total is 1.0. A third call empties the
    // list.
    void remainingAwardsRunDownInOrder()
    {
        AwardTable table;
        table.add(QStringLiteral("一等奖"), QStringLiteral("1"));
        table.add(QStringLiteral("二等奖"), QStringLiteral("02"));
        RemainingAwards remaining;
        remaining.startFrom(table);
        QCOMPARE(remaining.rows().size(), 2);
        QVERIFY(!remaining.first()->hasWinner());
        remaining.takeWinner();
        QCOMPARE(remaining.first()->name, QStringLiteral("二等奖"));
        QCOMPARE(remaining.first()->remainingText(), QStringLiteral("02"));
        remaining.takeWinner();
        QVERIFY(remaining.first()->hasWinner());
        QCOMPARE(remaining.first()->remainingText(), QStringLiteral("1"));
        QCOMPARE(remaining.remainingTotal(), 1.0);
        remaining.takeWinner();
        QVERIFY(remaining.isEmpty());
    }

    // A fractional count rounds up to whole winners (0.5 → 1, 1.5 → 2), and a unit after the
    // number is ignored.
    void fractionalCounts_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("winners");
        QTest::addRow("whole") << "3" << 3;
        QTest::addRow("half") << "0.5" << 1;
        QTest::addRow("one and a half") << "1.5" << 2;
        QTest::addRow("with unit") << "2人" << 2;
    }
    void fractionalCounts()
    {
        QFETCH(QString, count);
        QFETCH(int, winners);
        AwardTable table;
        QCOMPARE(table.add(QStringLiteral("奖"), count), AwardTable::AddError::None);
        QCOMPARE(table.winnersTotal(), winners);
        RemainingAwards remaining;
        remaining.startFrom(table);
        int taken = 0;
        // The cap of 100 ends the loop if the list never empties, so the test fails on the count
        // instead of hanging.
        while (!remaining.isEmpty() && taken < 100) {
            remaining.takeWinner();
            ++taken;
        }
        QCOMPARE(taken, winners);
    }

    // setRows() takes rows without add()'s checks, so a "0" row can be restored. startFrom()
    // leaves out rows that give no winner.
    void restoredRowsWithoutWinnersAreSkipped()
    {
        AwardTable table;
        table.setRows({{QStringLiteral("坏"), QStringLiteral("0")}, {QStringLiteral("好"), QStringLiteral("1")}});
        RemainingAwards remaining;
        remaining.startFrom(table);
        QCOMPARE(remaining.rows().size(), 1);
        QCOMPARE(remaining.first()->name, QStringLiteral("好"));
    }
};

QTEST_GUILESS_MAIN(TestAwardTable)
#include "tst_awardtable.moc"
