/*
 * Exercises DrawPool, which keeps two ordered lists, candidates and shields, each exposed as a Qt
 * item model. shieldAt and unshieldAt move one row to the end of the other list, and restoreAll
 * appends every shield back in shield order. replace and replaceWithRange refill the lists with
 * one model reset each. Signal counts are checked so views get one notice per batch. Number ranges
 * and long text lists must read, move and restore exactly like a plain list of the same texts.
 */
#include "DrawPool.h"

#include <QSignalSpy>
#include <QtTest>

class TestDrawPool : public QObject
{
    Q_OBJECT

private slots:
    // Duplicates stay as separate rows, and a batch append lands after earlier single appends.
    // entries, rowCount and the model's data all see the same three rows.
    void entriesKeepInsertionOrderAndDuplicates()
    {
        DrawPool pool;
        pool.appendCandidate(QStringLiteral("乙"));
        pool.appendCandidates({QStringLiteral("甲"), QStringLiteral("乙")});
        QCOMPARE(pool.candidates().entries(),
                 QStringList({QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(pool.candidates().rowCount(), 3);
        QCOMPARE(pool.candidates().data(pool.candidates().index(1)).toString(), QStringLiteral("甲"));
    }

    // Rows index the list being moved from: shieldAt(1) takes b, then shieldAt(0) takes a from the
    // remaining a, c. unshieldAt(0) returns b, the first shield, to the end of the candidates.
    void shieldAndUnshieldMoveToTheEnd()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b", "c"});
        QVERIFY(pool.shieldAt(1));
        QVERIFY(pool.shieldAt(0));
        QCOMPARE(pool.candidates().entries(), QStringList({"c"}));
        QCOMPARE(pool.shields().entries(), QStringList({"b", "a"}));
        QVERIFY(pool.unshieldAt(0));
        QCOMPARE(pool.candidates().entries(), QStringList({"c", "b"}));
        QCOMPARE(pool.shields().entries(), QStringList({"a"}));
    }

    // After the setup each list holds one row, so both −1 and 2 are outside the candidates and the
    // shields and must be refused with nothing moved.
    void movesOutOfRangeChangeNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addRow("negative") << -1;
        QTest::addRow("past the end") << 2;
    }

    void movesOutOfRangeChangeNothing()
    {
        QFETCH(int, row);
        DrawPool pool;
        pool.appendCandidates({"a", "b"});
        pool.shieldAt(0);
        QVERIFY(!pool.shieldAt(row));
        QVERIFY(!pool.unshieldAt(row));
        QCOMPARE(pool.candidates().entries(), QStringList({"b"}));
        QCOMPARE(pool.shields().entries(), QStringList({"a"}));
    }

    // c is shielded before a, so restoreAll appends c then a after the remaining b and d.
    void restoreAllAppendsInShieldOrder()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b", "c", "d"});
        pool.shieldAt(2); // c
        pool.shieldAt(0); // a
        pool.restoreAll();
        QCOMPARE(pool.candidates().entries(), QStringList({"b", "d", "c", "a"}));
        QVERIFY(pool.shields().isEmpty());
    }

    // An empty restore emits no rowsInserted, so views are never told of a zero-row insert.
    void restoringAnEmptyShieldListDoesNothing()
    {
        DrawPool pool;
        pool.appendCandidates({"a"});
        QSignalSpy inserted(&pool.candidates(), &QAbstractItemModel::rowsInserted);
        pool.restoreAll();
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(pool.candidates().entries(), QStringList({"a"}));
    }

    void clearEmptiesBothLists()
    {
        DrawPool pool;
        pool.appendCandidates({"a", "b"});
        pool.shieldAt(0);
        pool.clear();
        QVERIFY(pool.candidates().isEmpty());
        QVERIFY(pool.shields().isEmpty());
    }

    // The million names arrive as one batch. Shielding the very last index, 999,999, must still
    // reach the right entry.
    void holdsAMillionEntries()
    {
        // Far beyond the old 32,767 limit of a list box.
        QStringList names;
        names.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            names.append(QString::number(i));
        DrawPool pool;
        QSignalSpy inserted(&pool.candidates(), &QAbstractItemModel::rowsInserted);
        pool.appendCandidates(names);
        QCOMPARE(inserted.count(), 1); // one notice for the whole batch, not one per entry
        QCOMPARE(pool.candidates().count(), 1'000'000);
        QVERIFY(pool.shieldAt(999'999));
        QCOMPARE(pool.shields().entries(), QStringList({"999999"}));
        QCOMPARE(pool.candidates().count(), 999'999);
    }

    // Each list of rows is applied in order against the list as it stands after earlier moves. For
    // example, {4, 4, 3} shields the fifth value, then the one that slid into its place, then its
    // left neighbour. The all row removes each of the ten in turn.
    void rangeBehavesAsItsWrittenOutList_data()
    {
        QTest::addColumn<QList<int>>("shieldRows");
        QTest::addRow("first") << QList<int>{0};
        QTest::addRow("last") << QList<int>{9};
        QTest::addRow("middle, then its neighbours") << QList<int>{4, 4, 3};
        QTest::addRow("every other one") << QList<int>{1, 2, 3, 4, 5};
        QTest::addRow("all") << QList<int>{9, 0, 4, 0, 5, 0, 0, 1, 0, 0};
    }

    void rangeBehavesAsItsWrittenOutList()
    {
        // The same moves on a range and on the same numbers as separate texts end the same.
        QFETCH(QList<int>, shieldRows);
        DrawPool range;
        // Ten values starting at −5 and stepping by 3, that is −5, −2, 1 and so on up to 22, the
        // same numbers the loop below writes out as text.
        range.replaceWithRange(-5, 3, 10);
        DrawPool texts;
        QStringList written;
        for (int i = 0; i < 10; ++i)
            written.append(QString::number(-5 + 3 * i));
        texts.replace(written);
        QCOMPARE(range.candidates().entries(), written);
        // Before and after each move, the range and the text pool must show the same row and the
        // same whole list.
        for (int row : shieldRows) {
            QCOMPARE(range.candidates().at(row), texts.candidates().at(row));
            QVERIFY(range.shieldAt(row));
            QVERIFY(texts.shieldAt(row));
            QCOMPARE(range.candidates().entries(), texts.candidates().entries());
        }
        QCOMPARE(range.shields().entries(), texts.shields().entries());
        // After an unshield and an append, every row's model data must match as well, including
        // the value moved back from the shields.
        QVERIFY(range.unshieldAt(0));
        QVERIFY(texts.unshieldAt(0));
        range.appendCandidate(QStringLiteral("x"));
        texts.appendCandidate(QStringLiteral("x"));
        for (int row = 0; row < range.candidates().count(); ++row)
            QCOMPARE(range.candidates().data(range.candidates().index(row)),
                     texts.candidates().data(texts.candidates().index(row)));
        range.restoreAll();
        texts.restoreAll();
        QCOMPARE(range.candidates().entries(), texts.candidates().entries());
        QVERIFY(range.shields().isEmpty());
    }

    // The sizes cluster around 4096, the rows the shield loop below tests on both sides of. The
    // last row also appends a long batch.
    void longTextListsBehaveAsOneList_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("appended");
        QTest::addRow("one short list") << 10 << 3;
        QTest::addRow("just over a run") << 4097 << 1;
        QTest::addRow("several runs, then a long batch") << 10'000 << 9000;
    }

    void longTextListsBehaveAsOneList()
    {
        // However the entries are held inside, rows, moves and appends read as on one list.
        QFETCH(int, size);
        QFETCH(int, appended);
        QStringList expected;
        for (int i = 0; i < size; ++i)
            expected.append(QStringLiteral("名%1").arg(i));
        DrawPool pool;
        pool.replace(expected);
        QStringList shielded;
        // Rows past the current size are skipped, so the 10-entry list shields only 9, 0, 5 and 3.
        // Each shield is mirrored on expected with takeAt so both shrink the same way, and 4095
        // appears twice so the entry that slid into it is taken too.
        for (int row : {size - 1, 0, size / 2, 4095, 4096, 4095, size / 3}) {
            if (row >= expected.size())
                continue;
            QCOMPARE(pool.candidates().at(row), expected.at(row));
            QVERIFY(pool.shieldAt(row));
            shielded.append(expected.takeAt(row));
        }
        QStringList more;
        for (int i = 0; i < appended; ++i)
            more.append(QStringLiteral("新%1").arg(i));
        pool.appendCandidates(more);
        pool.appendCandidate(QStringLiteral("末"));
        expected << more << QStringLiteral("末");
        QCOMPARE(pool.candidates().entries(), expected);
        QCOMPARE(pool.shields().entries(), shielded);
        // Spot-checks every 97th row through the model's data path rather than through entries.
        for (int row = 0; row < expected.size(); row += 97)
            QCOMPARE(pool.candidates().data(pool.candidates().index(row)).toString(), expected.at(row));
        pool.restoreAll();
        // restoreAll appends the shields in shield order, so the final list is the survivors, then
        // the appended names, then the shields.
        QCOMPARE(pool.candidates().entries(), expected + shielded);
    }

    // A range from 1 to a million loads with one reset and no row inserts. Shielding index 500,000
    // (value 500001) and then index 0 (value 1) leaves 2 first. Rows 499,998 and 499,999 then sit
    // on either side of the gap, reading 500000 and 500002.
    void aMillionNumberRangeStaysCompact()
    {
        DrawPool pool;
        QSignalSpy reset(&pool.candidates(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&pool.candidates(), &QAbstractItemModel::rowsInserted);
        pool.replaceWithRange(1, 1, 1'000'000);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(pool.candidates().count(), 1'000'000);
        QCOMPARE(pool.candidates().at(999'999), QStringLiteral("1000000"));
        QVERIFY(pool.shieldAt(500'000));
        QVERIFY(pool.shieldAt(0));
        QCOMPARE(pool.shields().entries(), QStringList({"500001", "1"}));
        QCOMPARE(pool.candidates().count(), 999'998);
        QCOMPARE(pool.candidates().at(0), QStringLiteral("2"));
        QCOMPARE(pool.candidates().at(499'998), QStringLiteral("500000"));
        QCOMPARE(pool.candidates().at(499'999), QStringLiteral("500002"));
        const QStringList all = pool.candidates().entries();
        QCOMPARE(all.size(), 999'998);
        QCOMPARE(all.last(), QStringLiteral("1000000"));
    }

    // Passing a shield list to replace fills both models, with one reset and no inserts each even
    // for 30,000 names. The old candidate is dropped.
    void replacingFillsBothListsInOneResetEach()
    {
        DrawPool pool;
        pool.appendCandidates({"old"});
        QSignalSpy candidatesReset(&pool.candidates(), &QAbstractItemModel::modelReset);
        QSignalSpy candidatesInserted(&pool.candidates(), &QAbstractItemModel::rowsInserted);
        QSignalSpy shieldsReset(&pool.shields(), &QAbstractItemModel::modelReset);
        QSignalSpy shieldsInserted(&pool.shields(), &QAbstractItemModel::rowsInserted);
        QStringList names;
        for (int i = 0; i < 30'000; ++i)
            names.append(QStringLiteral("名%1").arg(i));
        pool.replace(names, {QStringLiteral("屏")});
        QCOMPARE(candidatesReset.count(), 1);
        QCOMPARE(candidatesInserted.count(), 0);
        QCOMPARE(shieldsReset.count(), 1);
        QCOMPARE(shieldsInserted.count(), 0);
        QCOMPARE(pool.candidates().entries(), names);
        QCOMPARE(pool.shields().entries(), QStringList({QStringLiteral("屏")}));
    }
};

QTEST_GUILESS_MAIN(TestDrawPool)
#include "tst_drawpool.moc"
