#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// Keeps a window's title equal to another's (the main window's caption carries a clock), copying
// it once a second; copied() lets the window show it elsewhere too.
class TitleFollower : public QObject
{
    Q_OBJECT

public:
    explicit TitleFollower(QWidget &window);
    ~TitleFollower() override;

    // An empty source stops the copying; the title stays as it is.
    void follow(std::function<QString()> source);

signals:
    void copied(const QString &title);

private:
    void copy();

    QWidget &m_window;
    std::function<QString()> m_source;
    QTimer m_timer{this};
};
