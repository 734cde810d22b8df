/*
 * Runs the main window's roll. start makes a first pick and starts a precise timer whose ticks
 * pick a uniformly random candidate at most once per frame. confirm stops the roll and reports the
 * entry last shown, and a timed variant rolls for a set time and then ends by itself. The pick is
 * held as a row of the pool's candidate model, and that model's insert, remove and reset signals
 * shift or drop the row so it keeps naming the entry that was shown. When the random source is
 * keyed for this pool, the fixed result is taken from the keystream at the end.
 */
#include "DrawCycle.h"

#include "DrawPool.h"
#include "RandomSource.h"

DrawCycle::DrawCycle(DrawPool &pool, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
    , m_random(random)
{
    // A child, so views and tests find the pace by name.
    m_rollTimer.setParent(this);
    m_rollTimer.setObjectName(QStringLiteral("rollTimer"));
    m_rollTimer.setTimerType(Qt::PreciseTimer);
    m_rollTimer.setInterval(m_frameMilliseconds);
    m_timedEndTimer.setSingleShot(true);
    m_timedEndTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_rollTimer, &QTimer::timeout, this, &DrawCycle::frameTick);
    connect(&m_timedEndTimer, &QTimer::timeout, this, &DrawCycle::endTimedRoll);

    EntryListModel &candidates = m_pool.candidates();
    // Rows removed or inserted before the picked row shift it, so currentPosition and confirm
    // still refer to the entry last shown; the shown entry's own removal, or a reset, drops the
    // row to -1.
    connect(&candidates, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { trackRemoval(first, last); });
    connect(&candidates, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { trackInsertion(first, last); });
    connect(&candidates, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pickRow = -1; });
}

void DrawCycle::setDisplay(const QString &text)
{
    m_display = text;
    // Every call counts as a change, even when the text is the same.
    ++m_displaySerial;
    emit displayChanged();
}

bool DrawCycle::start()
{
    // Nothing to pick: any roll stops, the dashes are shown and only Start stays enabled.
    if (m_pool.candidates().isEmpty()) {
        stopRolling();
        setDisplay(QStringLiteral("------"));
        setButtons(true, false);
        return false;
    }
    // Buttons are set before the first pick, so a listener of displayChanged already sees the
    // rolling button state.
    setButtons(false, true);
    firstPick();
    return true;
}

void DrawCycle::setFrameInterval(int milliseconds)
{
    // Example: a 144 Hz screen gives 6 or 7 ms and passes unchanged; 2 becomes 4 and 250 becomes
    // 100.
    m_frameMilliseconds = qBound(4, milliseconds, 100);
    m_rollTimer.setInterval(m_frameMilliseconds);
}

void DrawCycle::setFrameClock(const FrameClock *clock)
{
    // A null clock falls back to the cycle's own clock, so m_frameClock is never null.
    m_frameClock = clock ? clock : &m_ownClock;
}

void DrawCycle::firstPick()
{
    step();
    // The first pick is made at once, and the next one falls due one frame later by the frame
    // clock, not by the timer's own schedule.
    m_nextPickDue = m_frameClock->milliseconds() + m_frameMilliseconds;
    m_rollTimer.start();
}

void DrawCycle::frameTick()
{
    // Example: with 16 ms frames and a pick due at 1000, a tick read at 999 still picks, while one
    // read at 998 is skipped.
    const qint64 now = m_frameClock->milliseconds();
    // The timer and the clock count whole milliseconds from different instants: one of slack
    // keeps a tick that is on time from looking a hair early.
    if (now + 1 < m_nextPickDue)
        return;
    // The next pick is due one frame after the previous due time, not after this tick, so timer
    // jitter does not drift the pace; a tick at 1003 for a pick due at 1000 sets the next one due
    // at 1016.
    m_nextPickDue += m_frameMilliseconds;
    // After a stall the pace starts afresh rather than catching up with a burst of picks.
    if (m_nextPickDue <= now)
        m_nextPickDue = now + m_frameMilliseconds;
    step();
}

DrawCycle::Result DrawCycle::confirm()
{
    Result result;
    // Confirm acts only in the rolling state, where Start is disabled and Confirm enabled; in any
    // other state it returns an undrawn result and changes nothing.
    if (m_startEnabled || !m_confirmEnabled)
        return result;

    // The buttons can still show the rolling state after stopRolling, which a kind switch calls;
    // then the timer is idle, and the cycle just returns to idle with nothing fixed.
    const bool interrupted = !rolling();
    m_rollTimer.stop();
    setButtons(true, false);
    if (interrupted)
        return result;

    result.drawn = true;
    EntryListModel &candidates = m_pool.candidates();
    // With a source keyed for this pool, the keystream's pick replaces the last shown one, so the
    // fixed entry is the one a replay gets.
    if (m_random.keyedFor(&m_pool))
        takeKeyedPick();
    if (m_display.isEmpty()) {
        // Nothing on the display: the first candidate stands in, as the draw always did.
        if (!candidates.isEmpty()) {
            // Row 0 is fixed, shown through the mask, and shielded when auto-shield is on.
            result.entry = candidates.at(0);
            setDisplay(m_mask.apply(result.entry));
            if (m_autoShield)
                result.shielded = m_pool.shieldAt(0);
        }
    } else if (m_pickRow >= 0) {
        // m_pickRow is -1 when the shown entry left the list or the list was reset during the
        // roll; then the display stays, but the entry is empty and nothing is shielded.
        result.entry = candidates.at(m_pickRow);
        if (m_autoShield)
            result.shielded = m_pool.shieldAt(m_pickRow);
    }
    // Read after any keyed pick or masking, so the result holds what the display shows.
    result.display = m_display;
    return result;
}

void DrawCycle::step()
{
    const EntryListModel &candidates = m_pool.candidates();
    const int n = candidates.count();
    // An empty list clears the display once; later steps on an empty list emit nothing.
    if (n == 0) {
        m_pickRow = -1;
        if (!m_display.isEmpty())
            setDisplay(QString());
        return;
    }
    m_pickRow = m_random.index(n);
    const QString &entry = candidates.at(m_pickRow);
    // With no mask positions the entry is shown unchanged and apply is not called.
    m_display = m_mask.positions().isEmpty() ? entry : m_mask.apply(entry);
    // The serial is bumped and the signal emitted here directly, with the same effect as
    // setDisplay.
    ++m_displaySerial;
    emit displayChanged();
}

void DrawCycle::takeKeyedPick()
{
    // The roll was only for show: the keystream alone decides, so the result can be replayed.
    const EntryListModel &candidates = m_pool.candidates();
    if (candidates.isEmpty())
        return;
    // The keyed pick replaces m_pickRow, so confirm and auto-shield act on the keyed entry.
    m_pickRow = m_random.pick(candidates.count());
    const QString &entry = candidates.at(m_pickRow);
    setDisplay(m_mask.positions().isEmpty() ? entry : m_mask.apply(entry));
}

void DrawCycle::enterIdle()
{
    // Both timers stop, and only Start stays enabled.
    stopRolling();
    setButtons(true, false);
}

void DrawCycle::stopRolling()
{
    m_rollTimer.stop();
    m_timedEndTimer.stop();
    // With the flag cleared, rolling() and timedRollRunning() both report false once the timers
    // stop.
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
    // The ordinary roll stops first, and both buttons are disabled so the operator can neither
    // confirm nor restart; the timed flag keeps rolling() false while the roll timer runs.
    m_rollTimer.stop();
    setButtons(false, false);
    m_timedRunning = true;
    firstPick();
    // A negative time counts as zero: the single shot then fires on a later pass of the event
    // loop, after firstPick has already made one pick.
    m_timedEndTimer.start(qMax(0, milliseconds));
}

void DrawCycle::setButtons(bool startEnabled, bool confirmEnabled)
{
    // Emits only when at least one of the two states really changes.
    if (m_startEnabled == startEnabled && m_confirmEnabled == confirmEnabled)
        return;
    m_startEnabled = startEnabled;
    m_confirmEnabled = confirmEnabled;
    emit buttonsChanged();
}

void DrawCycle::endTimedRoll()
{
    m_rollTimer.stop();
    m_timedRunning = false;
    // The keyed pick, if any, replaces the last shown one before shielding, so the shielded entry
    // is the one a replay gets.
    if (m_random.keyedFor(&m_pool))
        takeKeyedPick();
    // m_pickRow is -1 when the shown entry left the list during the roll; then nothing is
    // shielded.
    if (m_autoShield && m_pickRow >= 0)
        m_pool.shieldAt(m_pickRow);
    // Start is enabled again before timedRollFinished, so its handlers see the idle state.
    setButtons(true, false);
    emit timedRollFinished();
}

void DrawCycle::trackRemoval(int first, int last)
{
    // Rows removed after the pick leave it in place.
    if (m_pickRow < first)
        return;
    // Example: with the pick at row 5, removing rows 2..3 moves it to row 3, and removing rows
    // 4..6 drops it to -1.
    m_pickRow = m_pickRow <= last ? -1 : m_pickRow - (last - first + 1);
}

void DrawCycle::trackInsertion(int first, int last)
{
    // Example: with the pick at row 5, inserting rows 5..7 moves it to row 8, since the new rows
    // come before it.
    if (m_pickRow >= first)
        m_pickRow += last - first + 1;
}
