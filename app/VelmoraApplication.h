#pragma once

#include "Platform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class Clock;
class DrawSession;
class DrawTunes;
class MessageBoxes;
class ProjectOptions;
class QWidget;

struct LaunchOptions
{
    QString dataDir; // empty: the program's folder when writable, else the per-user data folder
    QString projectPath; // the rest of the command line: a project to open after start-up
    QString programFolder; // empty: the folder of the running program (updater, file association)
    std::optional<quint64> seed; // tests pin the random source
    MessageBoxes *messageBoxes = nullptr; // null: real message boxes
    const Clock *clock = nullptr; // null: the wall clock
    Platform platform; // services left null get the desktop's own
    bool quitAfterFirstFrame = false; // end the program once the main window's first frame is out
    std::function<void()> beforeFirstFont; // run before the first text is measured (main() waits for fontconfig there)
};

// Reads "--data-dir DIR", "--seed N" and "--quit-after-first-frame"; whatever else the command
// line holds is the project path.
LaunchOptions parseCommandLine(const QStringList &arguments);

// One run of the program: owns the shared services and every window, and runs the start-up
// sequence. Tests create it against a temporary data folder and find windows by object name.
class VelmoraApplication : public QObject
{
    Q_OBJECT

public:
    explicit VelmoraApplication(LaunchOptions options, QObject *parent = nullptr);
    ~VelmoraApplication() override;

    // Shows the start-up window and runs the start-up sequence; startupFinished() follows.
    void start();
    bool isStarted() const;

    // The services this run's windows share (settings, live draw look, platform...).
    AppContext &context();
    // The draw every view of the run shows, and the tunes that follow it.
    DrawSession &session();
    // The project's name and the main window's auto-hide option.
    ProjectOptions &projectOptions();
    DrawTunes &tunes();

    // A window of this run by its object name ("Form1", "Form8", "Tip"...), or null.
    QWidget *window(const QString &objectName) const;

signals:
    // The main window's first frame is out. What the operator does not wait for (the file
    // association, opening the tunes) and the follow-up actions run after it.
    void firstFrameShown();
    void startupFinished();
    // The program is to end at once (the start-up window or "退出" closed it).
    void quitRequested();
    // Start-up hand-over points for the account and project work: the automatic login when
    // "启动软件自动登陆账号" is ticked, and the project path given on the command line.
    void automaticLoginRequested();
    void commandLineProjectRequested(const QString &path);

private:
    void runNextStep();
    void scheduleNextStep();
    void mainWindowPainted();
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct Private;
    std::unique_ptr<Private> d;
};
