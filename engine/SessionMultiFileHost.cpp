/*
 * Adapts a DrawSession to MultiFileHost by passing each call straight to the session; the display
 * text goes through showRunPick().
 */
#include "SessionMultiFileHost.h"

#include "DrawSession.h"

SessionMultiFileHost::SessionMultiFileHost(DrawSession &session)
    : m_session(session)
{ }

DrawPool &SessionMultiFileHost::pool()
{
    return m_session.pool();
}

bool SessionMultiFileHost::autoShield() const
{
    return m_session.autoShield();
}

void SessionMultiFileHost::setDisplay(const QString &text)
{
    m_session.showRunPick(text);
}

void SessionMultiFileHost::stopFlash()
{
    m_session.stopFlash();
}

void SessionMultiFileHost::startFlash()
{
    m_session.startFlash();
}

void SessionMultiFileHost::setUnattendedRun(bool running)
{
    m_session.setUnattendedRun(running);
}
