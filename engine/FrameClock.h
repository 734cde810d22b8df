#pragma once

#include <QElapsedTimer>

// Monotonic milliseconds that pace the roll to the display's frames; tests step it by hand.
class FrameClock
{
public:
    FrameClock() { m_started.start(); }
    virtual ~FrameClock() = default;
    virtual qint64 milliseconds() const { return m_started.elapsed(); }

private:
    QElapsedTimer m_started;
};
