/*
 * Catches Space key presses aimed at any widget inside the one given window and runs the callback
 * instead of delivering them; every other event passes on.
 */
#include "SpaceKeyPreview.h"

#include <QKeyEvent>
#include <QWidget>

SpaceKeyPreview::SpaceKeyPreview(QWidget *window, std::function<void()> space)
    : QObject(window)
    , m_window(window)
    , m_space(std::move(space))
{ }

bool SpaceKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window) {
        m_space();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
