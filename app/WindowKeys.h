#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// What every secondary window does alike: Esc closes it as its close box does, Enter (or the
// keypad's Enter) presses its main button, and it opens first over the main window, on the main
// window's screen. Installed once on the application; the windows need not know of it.
class WindowKeys : public QObject
{
    Q_OBJECT

public:
    struct Window
    {
        const char *objectName;
        const char *mainButton; // object name or caption; null: Esc only
    };
    // The windows it looks after and their main buttons.
    static const QList<Window> &windows();

    explicit WindowKeys(QWidget *mainWindow, QObject *parent = nullptr);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_mainWindow;
};
