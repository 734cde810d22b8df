#pragma once

#include <QWidget>

class QMenu;
class QSlider;

// The host window `Form9`: the floating window's popup menu and the prize window's roll speed
// slider ("滚动速度:", 10 to 250 ms). No command shows the window itself; projects save and
// restore the slider's value.
class FloatingHost : public QWidget
{
    Q_OBJECT

public:
    explicit FloatingHost(QWidget *parent = nullptr);
    ~FloatingHost() override;

    QMenu *menu() const { return m_menu; }
    // Pops the menu up at the pointer without waiting for the choice.
    void popupMenu(const QPoint &globalPosition);

    int rollInterval() const;
    void setRollInterval(int milliseconds);

signals:
    void settingsRequested(); // "悬浮窗设置"
    void instructionsRequested(); // "操作说明"
    void exitRequested(); // "退出悬浮框模式" (`exitout1`)
    // The prize window's roll interval, in milliseconds.
    void rollIntervalChanged(int milliseconds);

private:
    QMenu *m_menu = nullptr;
    QSlider *m_speed = nullptr;
};
