/*
 * Alternates the display colour between the rolling and flash colours of a DrawAppearance on a
 * precise repeating timer. start and stop control the flashing, and showRollingColor puts the
 * rolling colour back. Every colour change goes through setColor, which emits colorChanged only
 * when the colour really differs.
 */
#include "DisplayFlash.h"

#include "DrawAppearance.h"

DisplayFlash::DisplayFlash(const DrawAppearance &appearance, QObject *parent)
    : QObject(parent)
    , m_appearance(appearance)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(DefaultMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &DisplayFlash::step);
}

void DisplayFlash::start()
{
    m_timer.start();
}

void DisplayFlash::stop()
{
    m_timer.stop();
}

void DisplayFlash::showRollingColor()
{
    setColor(m_appearance.rollingColor());
}

void DisplayFlash::setInterval(int milliseconds)
{
    // A value below one is raised to one, so a zero or negative setting still gives a positive
    // interval.
    m_timer.setInterval(qMax(1, milliseconds));
}

void DisplayFlash::step()
{
    // The colours are read at each step, so a change in the settings shows at once.
    const quint32 rollingColor = m_appearance.rollingColor();
    // A step from the rolling colour goes to the flash colour, and any other colour goes back to
    // rolling, so a flash always begins with the flash colour.
    setColor(m_color == rollingColor ? m_appearance.flashColor() : rollingColor);
}

void DisplayFlash::setColor(quint32 color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged(color);
}
