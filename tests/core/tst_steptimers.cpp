/*
 * Checks that every QTimer owned as a child by the draw session, batch run, winning-list run and
 * multi-box draw is a Qt::PreciseTimer. Each row builds one owner from the shared fixture objects
 * and walks its timer children. The failure message names the owner, the timer and its interval.
 */
#include "AwardTable.h"
#include "BatchRun.h"
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MultiBoxDraw.h"
#include "RandomSource.h"
#include "WinningListRun.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// Every wait the draw gives in milliseconds ("1秒" per batch step, the pause between automatic
// winners, the flash and roll steps) must last at least that long. Qt's default coarse timers may
// fire up to 5 % early, so each of them has to be a precise timer.
class TestStepTimers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each data row, so every row gets a fresh session and history log in
    // the same temporary folder.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_session = std::make_unique<DrawSession>(m_random, m_appearance, m_clock, m_folder.path());
        m_history = std::make_unique<HistoryLog>(m_folder.path(), m_clock);
    }

    // The row's owner holds references to the session or the history, so it is released first, and
    // the session is released last.
    void cleanup()
    {
        m_owner.reset();
        m_history.reset();
        m_session.reset();
    }

    void everyStepTimerIsPrecise_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addRow("draw session") << QStringLiteral("session");
        QTest::addRow("batch draw") << QStringLiteral("batch");
        QTest::addRow("winning list") << QStringLiteral("winning");
        QTest::addRow("multi-box draw") << QStringLiteral("multibox");
    }

    // Only the session row uses an existing object; the other rows build theirs in m_owner so that
    // cleanup can destroy them.
    void everyStepTimerIsPrecise()
    {
        QFETCH(QString, owner);
        QObject *object = nullptr;
        if (owner == u"session") {
            object = m_session.get();
        } else if (owner == u"batch") {
            m_owner = std::make_unique<BatchRun>(*m_session, m_clock);
            object = m_owner.get();
        } else if (owner == u"winning") {
            m_owner = std::make_unique<WinningListRun>(*m_session, m_clock, m_awards);
            object = m_owner.get();
        } else {
            m_owner = std::make_unique<MultiBoxDraw>(m_random, *m_history);
            object = m_owner.get();
        }
        const QList<QTimer *> timers = object->findChildren<QTimer *>();
        // An owner with no timer children fails the row instead of passing with nothing checked.
        QVERIFY(!timers.isEmpty());
        for (const QTimer *timer : timers) {
            // For example, "batch step 1000 ms", built from whatever objectName and interval the
            // timer has.
            const QByteArray which = owner.toUtf8() + ' ' + timer->objectName().toUtf8() + ' '
                + QByteArray::number(timer->interval()) + " ms";
            QVERIFY2(timer->timerType() == Qt::PreciseTimer, which.constData());
        }
    }

private:
    // The members are built in this order and destroyed in reverse, so the objects the session and
    // history refer to outlive them.
    QTemporaryDir m_folder;
    RandomSource m_random{7};
    DrawAppearance m_appearance;
    Clock m_clock;
    AwardTable m_awards;
    std::unique_ptr<DrawSession> m_session;
    std::unique_ptr<HistoryLog> m_history;
    std::unique_ptr<QObject> m_owner;
};

QTEST_GUILESS_MAIN(TestStepTimers)
#include "tst_steptimers.moc"
