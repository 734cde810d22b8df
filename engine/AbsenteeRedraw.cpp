/*
 * Remembers the session's last fixed result so it can be voided as absent. Voiding writes a
 * history line, notes the void in the verifiable run when one is set, emits voided, then starts
 * and confirms a fresh draw and lifts the absentee's shield. Starting a roll, replacing the pool
 * or changing the kind drops the remembered result.
 */
#include "AbsenteeRedraw.h"

#include "HistoryLog.h"
#include "VerifiableRun.h"

AbsenteeRedraw::AbsenteeRedraw(DrawSession &session, const Clock &clock, const QString &historyFolder, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(clock)
    , m_historyFolder(historyFolder)
{
    connect(&m_session, &DrawSession::resultFixed, this,
            [this](const DrawSession::Result &result) { m_last = result; });
    // Whatever replaces the display or the pool leaves no result to void.
    connect(&m_session, &DrawSession::rollStarted, this, [this] { m_last.reset(); });
    connect(&m_session, &DrawSession::poolReplaced, this, [this] { m_last.reset(); });
    connect(&m_session, &DrawSession::kindChanged, this, [this] { m_last.reset(); });
}

bool AbsenteeRedraw::canVoid() const
{
    // Only while the session could start again and still shows exactly that result.
    return m_last && m_session.canStart() && m_session.display() == m_last->display;
}

QString AbsenteeRedraw::historyLine(const QString &display, const QString &reason)
{
    QString line = QStringLiteral("  缺席,本次作废: ") + display;
    if (!reason.isEmpty())
        line += QStringLiteral("  原因: ") + reason;
    return line;
}

bool AbsenteeRedraw::voidLast(const QString &reason)
{
    if (!canVoid())
        return false;
    const DrawSession::Result absent = *m_last;
    // Cleared first, so the same absentee can never be voided twice; the redraw's own resultFixed
    // sets the next one.
    m_last.reset();
    HistoryLog(m_historyFolder, m_clock).append(historyLine(absent.display, reason));
    if (m_run)
        m_run->noteVoid(reason);
    emit voided(absent.display);

    // The shield list only grows at its end, so the absentee's row holds through the redraw.
    const int shieldRow = absent.shielded ? int(m_session.pool().shields().entries().lastIndexOf(absent.entry)) : -1;
    m_session.start();
    m_session.confirm();
    if (shieldRow >= 0)
        m_session.pool().unshieldAt(shieldRow);
    return true;
}
