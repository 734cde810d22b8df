/*
 * Checks that restoring a captured multi-box state whose auto-shield and masking ticks are unset
 * applies the box count, candidates and shields, leaves both ticks as they were on the draw, and
 * that a fresh capture then reads those ticks back.
 */
#include "Clock.h"
#include "HistoryLog.h"
#include "MultiBoxDraw.h"
#include "MultiBoxProject.h"
#include "RandomSource.h"

#include <QTemporaryDir>
#include <QtTest>

using Error = MultiBoxDraw::Error;

class TestMultiBoxProject : public QObject
{
    Q_OBJECT

private slots:
    void unreadableTicksKeepTheirState()
    {
        QTemporaryDir dir;
        Clock clock;
        HistoryLog history(dir.path(), clock);
        RandomSource random(1);
        MultiBoxDraw draw(random, history);
        draw.setAutoShield(true);
        draw.setMasking(true);

        Project::MultiBoxPart state = MultiBoxProject::capture(draw);
        // Empty optionals mean unreadable ticks: restore must report no error and keep both
        // switches on, as set above.
        state.autoShield.reset();
        state.masking.reset();
        state.boxCount = QStringLiteral("3");
        state.candidates = QStringList{"a", "b"};
        state.shields = QStringList{"c"};
        QCOMPARE(MultiBoxProject::restore(draw, state), QList<Error>());
        QVERIFY(draw.autoShield());
        QVERIFY(draw.masking());
        QCOMPARE(draw.boxCount(), 3);
        QCOMPARE(draw.pool().candidates().entries(), (QStringList{"a", "b"}));
        QCOMPARE(draw.pool().shields().entries(), QStringList{"c"});

        // The draw still holds both ticks on, so the expected part gets them before the whole
        // state is compared.
        state.autoShield = true;
        state.masking = true;
        QCOMPARE(MultiBoxProject::capture(draw), state);
    }
};

QTEST_GUILESS_MAIN(TestMultiBoxProject)
#include "tst_multiboxproject.moc"
