#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One player per tune: open, play, stop (keeps the position), seek to 0, and a notice when
// playing ended. A player without a playable file ignores every command.
class TunePlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TunePlayer() override = default;

    virtual bool open(const QString &path) = 0;
    virtual QString fileName() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    virtual bool isPlaying() const = 0;

signals:
    void finished();
};

class TunePlayerFactory
{
public:
    virtual ~TunePlayerFactory() = default;
    virtual std::unique_ptr<TunePlayer> create(QObject *parent) = 0;
    // File dialog filter for the formats the players can open.
    virtual QString fileFilter() const = 0;
};
