#pragma once

#include <QObject>

class QSocketNotifier;

// How the run ends. The main and multi-box windows refuse their close box until the usage ping
// has gone, and Qt 6's quit() asks every window to close first and gives up on the first that
// refuses; so the program's own endings and those asked from outside (a session log-out, the
// platform's quit, SIGTERM, SIGINT, SIGHUP) all leave the event loop directly. Settings and
// projects are written atomically as they change, so nothing is left half-written.
class ProgramEnd : public QObject
{
    Q_OBJECT

public:
    // One per process: it owns the termination signals while it lives.
    explicit ProgramEnd(QObject *parent = nullptr);
    ~ProgramEnd() override;

    // Leaves the event loop with exit code 0, asking no window.
    void endNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSignalled();

    QSocketNotifier *m_notifier = nullptr;
};
