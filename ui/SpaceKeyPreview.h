#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Key preview for the space bar: a press in any control of `window` reaches `space` before the
// focused control sees it, and goes no further. Installed on the application as an event filter
// of its own, so the events a window filters for single controls are not handled twice.
class SpaceKeyPreview : public QObject
{
public:
    SpaceKeyPreview(QWidget *window, std::function<void()> space);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_space;
};
