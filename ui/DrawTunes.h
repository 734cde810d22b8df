#pragma once

#include <QObject>

class DrawAppearance;
class DrawSession;
class TunePlayer;
class TunePlayerFactory;

// The two tunes of the draw: the rolling tune plays (looping) while a roll runs, the finish tune
// once after a result is fixed; both only while music is on.
class DrawTunes : public QObject
{
    Q_OBJECT

public:
    DrawTunes(DrawSession &session, const DrawAppearance &appearance, TunePlayerFactory &factory,
              QObject *parent = nullptr);

    TunePlayer &rollingTune() { return *m_rolling; }
    TunePlayer &finishTune() { return *m_finish; }

private:
    void rollStarted();
    void rollStopped();
    void resultFixed();
    void rollingTuneFinished();

    DrawSession &m_session;
    const DrawAppearance &m_appearance;
    TunePlayer *m_rolling = nullptr;
    TunePlayer *m_finish = nullptr;
};
