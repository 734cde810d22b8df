#pragma once

#include "TunePlayer.h"

#include <memory>

class TuneBackend;

// Tune player on QtMultimedia, which it reaches through the media module, opened with the first
// tune.
class QtTunePlayer : public TunePlayer
{
    Q_OBJECT

public:
    explicit QtTunePlayer(QObject *parent = nullptr);
    ~QtTunePlayer() override;

    bool open(const QString &path) override;
    QString fileName() const override { return m_fileName; }
    void play() override;
    void stop() override;
    void rewind() override;
    bool isPlaying() const override;

private:
    std::unique_ptr<TuneBackend> m_backend;
    QString m_fileName;
};

class QtTunePlayerFactory : public TunePlayerFactory
{
public:
    std::unique_ptr<TunePlayer> create(QObject *parent) override;
    QString fileFilter() const override;
};
