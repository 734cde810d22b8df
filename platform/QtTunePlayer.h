#pragma once

#include "TunePlayer.h"

class QAudioOutput;
class QMediaPlayer;

// Tune player on QtMultimedia.
class QtTunePlayer : public TunePlayer
{
    Q_OBJECT

public:
    explicit QtTunePlayer(QObject *parent = nullptr);

    bool open(const QString &path) override;
    QString fileName() const override { return m_fileName; }
    void play() override;
    void stop() override;
    void rewind() override;
    bool isPlaying() const override;

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QString m_fileName;
};

class QtTunePlayerFactory : public TunePlayerFactory
{
public:
    std::unique_ptr<TunePlayer> create(QObject *parent) override;
    QString fileFilter() const override;
};
