/*
 * Tests MultiFileDraw driving the main window's DrawSession in the several-files kind. The Fixture
 * builds the session and the draw over one seeded random source and a pinned clock. handOver
 * passes tagged "file|name" entries plus one row per file, each with a count of "0". typeCount
 * edits the count column through the table model. The cases cover a kind switch emptying the pool,
 * a hand-over filling the table and pool, a run locking the session and the table until it ends,
 * and refused starts that leave Start enabled.
 */
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawSession.h"
#include "MultiFileDraw.h"
#include "RandomSource.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 3), QTime(14, 7, 9)); }
};

// The main window's session in the several-files kind, with the frame's draw over it.
struct Fixture
{
    // Members are built in declaration order, so dir exists when the session's history folder path
    // is formed.
    Fixture()
        : random(20240503)
        , session(random, appearance, clock, dir.filePath(QStringLiteral("历史记录")))
        , draw(session, random, clock)
    {
        session.switchKind(DrawSession::Kind::SeveralFiles);
    }

    void handOver()
    {
        // Both counts start at "0", so a start right after this is refused as having nothing to
        // draw.
        QVERIFY(draw.handOver(
            {"一班.txt|张三", "一班.txt|李四", "二班.txt|王五"},
            {{QStringLiteral("一班.txt"), QStringLiteral("0")}, {QStringLiteral("二班.txt"), QStringLiteral("0")}},
            QStringLiteral("多个文件")));
    }
    void typeCount(int row, const QString &count)
    {
        QVERIFY(draw.table().setData(draw.table().index(row, MultiFileTable::CountColumn), count));
    }

    QTemporaryDir dir;
    PinnedClock clock;
    DrawAppearance appearance;
    RandomSource random;
    DrawSession session;
    MultiFileDraw draw;
};

} // namespace

class TestMultiFileDraw : public QObject
{
    Q_OBJECT

private slots:
    void kindEmptiesThePoolAndLogsAsText()
    {
        Fixture f;
        f.session.switchKind(DrawSession::Kind::Text);
        f.session.receiveNames({"甲"}, QStringLiteral("名单.txt"));
        // Switching back to several files drops the names received under the text kind.
        f.session.switchKind(DrawSession::Kind::SeveralFiles);
        QVERIFY(f.session.pool().candidates().isEmpty());
        // The static line needs no session: the source name is followed by the drawn entry, tag
        // and all.
        QCOMPARE(DrawSession::historyLine(DrawSession::Kind::SeveralFiles, QStringLiteral("多个文件"), QString(),
                                          QStringLiteral("一班.txt|张三")),
                 QStringLiteral("  从 多个文件 抽到: 一班.txt|张三"));
    }

    void handOverFillsTableAndPool()
    {
        Fixture f;
        QVERIFY(!f.draw.canStart());
        f.handOver();
        QCOMPARE(f.session.pool().candidates().count(), 3);
        QCOMPARE(f.session.nameSource(), QStringLiteral("多个文件"));
        QCOMPARE(f.draw.table().rowCount(), 2);
        QVERIFY(f.draw.canStart());
        // Only the count is typed in place.
        const QModelIndex file = f.draw.table().index(0, MultiFileTable::FileColumn);
        QVERIFY(!(f.draw.table().flags(file) & Qt::ItemIsEditable));
        // The file column rejects setData, so a file name can change only through a new hand-over.
        QVERIFY(!f.draw.table().setData(file, QStringLiteral("别的.txt")));
        f.typeCount(0, QStringLiteral("2"));
        QCOMPARE(f.draw.table().rows().at(0).count, QStringLiteral("2"));
    }

    void runOwnsTheDraw()
    {
        Fixture f;
        f.handOver();
        f.typeCount(0, QStringLiteral("2"));
        f.typeCount(1, QStringLiteral("1"));
        f.draw.setRollingTimeText(QStringLiteral("0"));
        QCOMPARE(f.draw.start(), MultiFileRun::Error::None);
        QVERIFY(f.draw.run().isRunning());
        QVERIFY(f.session.unattended());
        QVERIFY(!f.draw.canStart());
        QVERIFY(!f.session.canStart());
        QVERIFY(!(f.draw.table().flags(f.draw.table().index(0, MultiFileTable::CountColumn)) & Qt::ItemIsEditable));
        // An import or an edit of the lists meanwhile is refused.
        QVERIFY(!f.draw.handOver({"三班.txt|钱八"}, {{QStringLiteral("三班.txt"), QStringLiteral("0")}},
                                 QStringLiteral("多个文件")));
        QVERIFY(!f.session.shieldAt(0));
        QCOMPARE(f.draw.table().rowCount(), 2);

        QTRY_VERIFY_WITH_TIMEOUT(!f.draw.run().isRunning(), 10000);
        QVERIFY(!f.session.unattended());
        QVERIFY(f.draw.canStart());
        QVERIFY(f.session.canStart());
        QVERIFY(!f.session.canConfirm());
        // Counts 2 and 1 take all three candidates, and the display ends on the third shield, the
        // last one drawn.
        QVERIFY(f.session.pool().candidates().isEmpty());
        QCOMPARE(f.session.display(), f.session.pool().shields().at(2));
        QVERIFY(f.session.flashing());
        // No history: the run is not a Confirm.
        QVERIFY(QDir(f.dir.filePath(QStringLiteral("历史记录"))).entryList(QDir::Files).isEmpty());
    }

    void refusedStartLeavesStartEnabled()
    {
        Fixture f;
        f.handOver();
        // Counts are still "0" from the hand-over, and the refusal leaves the session unlocked.
        QCOMPARE(f.draw.start(), MultiFileRun::Error::NothingToDraw);
        QVERIFY(!f.session.unattended());
        QVERIFY(f.draw.canStart());
        f.typeCount(0, QStringLiteral("3"));
        f.typeCount(1, QStringLiteral("1"));
        // 3 + 1 = 4 names asked of 3 candidates.
        QCOMPARE(f.draw.start(), MultiFileRun::Error::MoreThanCandidates);
        QVERIFY(f.draw.canStart());
    }
};

QTEST_GUILESS_MAIN(TestMultiFileDraw)
#include "tst_multifiledraw.moc"
