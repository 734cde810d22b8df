#pragma once

#include <QObject>
#include <QTimer>

class DrawAppearance;

// The rolling display's colour: the rolling colour while a roll runs, and after a result is
// fixed a flash between it and the flash colour until the next roll or switch.
class DisplayFlash : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultMilliseconds = 500;

    explicit DisplayFlash(const DrawAppearance &appearance, QObject *parent = nullptr);

    // 0x00BBGGRR.
    quint32 color() const { return m_color; }
    bool flashing() const { return m_timer.isActive(); }
    void start();
    void stop();
    // The display back in the rolling colour (a roll, a kind switch, a project).
    void showRollingColor();
    void setInterval(int milliseconds);

signals:
    void colorChanged(quint32 color);

private:
    void step();
    void setColor(quint32 color);

    const DrawAppearance &m_appearance;
    QTimer m_timer{this};
    quint32 m_color = 255;
};
