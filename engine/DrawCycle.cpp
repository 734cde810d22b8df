#include "DrawCycle.h"

#include "DrawPool.h"
#include "RandomSource.h"

DrawCycle::DrawCycle(DrawPool &pool, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
    , m_random(random)
{
    for (QTimer *timer : {&m_rollTimer, &m_timedStepTimer}) {
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(stepMilliseconds);
    }
    m_timedEndTimer.setSingleShot(true);
    m_timedEndTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_rollTimer, &QTimer::timeout, this, &DrawCycle::step);
    connect(&m_timedStepTimer, &QTimer::timeout, this, &DrawCycle::step);
    connect(&m_timedEndTimer, &QTimer::timeout, this, &DrawCycle::endTimedRoll);

    EntryListModel &candidates = m_pool.candidates();
    connect(&candidates, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { trackRemoval(first, last); });
    connect(&candidates, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { trackInsertion(first, last); });
    connect(&candidates, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pickRow = -1; });
}

void DrawCycle::setDisplay(const QString &text)
{
    m_display = text;
    ++m_displaySerial;
    emit displayChanged();
}

bool DrawCycle::start()
{
    if (m_pool.candidates().isEmpty()) {
        stopRolling();
        setDisplay(QStringLiteral("------"));
        setButtons(true, false);
        return false;
    }
    setButtons(false, true);
    step();
    m_rollTimer.start();
    return true;
}

DrawCycle::Result DrawCycle::confirm()
{
    Result result;
    if (m_startEnabled || !m_confirmEnabled)
        return result;

    const bool interrupted = !m_rollTimer.isActive();
    m_rollTimer.stop();
    setButtons(true, false);
    if (interrupted)
        return result;

    result.drawn = true;
    EntryListModel &candidates = m_pool.candidates();
    if (m_random.keyed())
        takeKeyedPick();
    if (m_display.isEmpty()) {
        // Nothing on the display: the first candidate stands in, as the draw always did.
        if (!candidates.isEmpty()) {
            result.entry = candidates.at(0);
            setDisplay(m_mask.apply(result.entry));
            if (m_autoShield)
                result.shielded = m_pool.shieldAt(0);
        }
    } else if (m_pickRow >= 0) {
        result.entry = candidates.at(m_pickRow);
        if (m_autoShield)
            result.shielded = m_pool.shieldAt(m_pickRow);
    }
    result.display = m_display;
    return result;
}

void DrawCycle::step()
{
    const EntryListModel &candidates = m_pool.candidates();
    const int n = candidates.count();
    if (n == 0) {
        m_pickRow = -1;
        if (!m_display.isEmpty())
            setDisplay(QString());
        return;
    }
    m_pickRow = m_random.index(n);
    const QString &entry = candidates.at(m_pickRow);
    m_display = m_mask.positions().isEmpty() ? entry : m_mask.apply(entry);
    ++m_displaySerial;
    emit displayChanged();
}

void DrawCycle::takeKeyedPick()
{
    // The roll was only for show: the keystream alone decides, so the result can be replayed.
    const EntryListModel &candidates = m_pool.candidates();
    if (candidates.isEmpty())
        return;
    m_pickRow = m_random.pick(candidates.count());
    const QString &entry = candidates.at(m_pickRow);
    setDisplay(m_mask.positions().isEmpty() ? entry : m_mask.apply(entry));
}

void DrawCycle::enterIdle()
{
    stopRolling();
    setButtons(true, false);
}

void DrawCycle::stopRolling()
{
    m_rollTimer.stop();
    m_timedStepTimer.stop();
    m_timedEndTimer.stop();
    m_timedRunning = false;
}

void DrawCycle::setStartEnabled(bool enabled)
{
    setButtons(enabled, m_confirmEnabled);
}

void DrawCycle::setConfirmEnabled(bool enabled)
{
    setButtons(m_startEnabled, enabled);
}

void DrawCycle::startTimedRoll(int milliseconds)
{
    m_rollTimer.stop();
    setButtons(false, false);
    m_timedRunning = true;
    step();
    m_timedStepTimer.start();
    m_timedEndTimer.start(qMax(0, milliseconds));
}

void DrawCycle::setButtons(bool startEnabled, bool confirmEnabled)
{
    if (m_startEnabled == startEnabled && m_confirmEnabled == confirmEnabled)
        return;
    m_startEnabled = startEnabled;
    m_confirmEnabled = confirmEnabled;
    emit buttonsChanged();
}

void DrawCycle::endTimedRoll()
{
    m_timedStepTimer.stop();
    m_timedRunning = false;
    if (m_random.keyed())
        takeKeyedPick();
    if (m_autoShield && m_pickRow >= 0)
        m_pool.shieldAt(m_pickRow);
    setButtons(true, false);
    emit timedRollFinished();
}

void DrawCycle::trackRemoval(int first, int last)
{
    if (m_pickRow < first)
        return;
    m_pickRow = m_pickRow <= last ? -1 : m_pickRow - (last - first + 1);
}

void DrawCycle::trackInsertion(int first, int last)
{
    if (m_pickRow >= first)
        m_pickRow += last - first + 1;
}
