/*
 * Copies the text a source function returns onto the given window's title once a second and emits
 * copied with it. The follower is created as a child of that window, so it is destroyed together
 * with it.
 */
#include "TitleFollower.h"

#include <QWidget>

TitleFollower::TitleFollower(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TitleFollower::copy);
}

TitleFollower::~TitleFollower() = default;

void TitleFollower::follow(std::function<QString()> source)
{
    m_source = std::move(source);
    if (m_source)
        m_timer.start();
    else
        m_timer.stop();
}

void TitleFollower::copy()
{
    if (!m_source)
        return;
    const QString title = m_source();
    m_window.setWindowTitle(title);
    emit copied(title);
}
