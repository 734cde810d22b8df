#include "DrawPool.h"

#include <QSignalSpy>
#include <QtTest>

class TestDrawPool : public QObject
{
    Q_OBJECT

private slots:
    void entriesKeepInsertionOrderAndDuplicates()
    {
        DrawPool pool;
        pool.appendCandidate(QStringLiteral("乙"));
        pool.appendCandidates({QStringLiteral("甲"), QStringLiteral("乙")});
        QCOMPARE(pool.candidates().entries(), QStringList({QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(pool.candidates().rowCount(), 3);
        QCOMPARE(pool.candidates().data(pool.candidates().index(1)).toString(), QStringLiteral("甲"));
    }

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
};

QTEST_GUILESS_MAIN(TestDrawPool)
#include "tst_drawpool.moc"
