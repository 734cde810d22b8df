/*
 * Plays the draw's two tunes in step with the session's signals. A roll starting stops the finish
 * tune and plays the rolling tune, which restarts each time it ends for as long as the cycle is
 * rolling. A stop only pauses it, so the next roll resumes from that point. A fixed result stops
 * it and plays the finish tune from its start.
 */
#include "DrawTunes.h"

#include "DrawAppearance.h"
#include "DrawSession.h"
#include "TunePlayer.h"

// Both players come from the same factory with this object passed in; the returned smart pointers
// are released and the raw pointers kept.
DrawTunes::DrawTunes(DrawSession &session, const DrawAppearance &appearance, TunePlayerFactory &factory,
                     QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_appearance(appearance)
    , m_rolling(factory.create(this).release())
    , m_finish(factory.create(this).release())
{
    connect(&session, &DrawSession::rollStarted, this, &DrawTunes::rollStarted);
    connect(&session, &DrawSession::rollStopped, this, &DrawTunes::rollStopped);
    connect(&session, &DrawSession::resultFixed, this, &DrawTunes::resultFixed);
    connect(m_rolling, &TunePlayer::finished, this, &DrawTunes::rollingTuneFinished);
    // Rewinding on the finish tune's end makes the next play start from the beginning, even if a
    // roll stops it midway.
    connect(m_finish, &TunePlayer::finished, this, [this] { m_finish->rewind(); });
}

void DrawTunes::rollStarted()
{
    // Stops a finish tune still sounding from the last result, so the two tunes never overlap.
    m_finish->stop();
    // Goes on from where the last roll stopped it.
    if (m_appearance.musicOn())
        m_rolling->play();
}

void DrawTunes::rollStopped()
{
    m_rolling->stop();
}

void DrawTunes::resultFixed()
{
    m_rolling->stop();
    if (m_appearance.musicOn()) {
        m_finish->rewind();
        m_finish->play();
    }
}

void DrawTunes::rollingTuneFinished()
{
    // The rolling tune loops for as long as the roll runs.
    if (!m_session.cycle().rolling())
        return;
    m_rolling->rewind();
    m_rolling->play();
}
