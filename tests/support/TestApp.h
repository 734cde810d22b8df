#pragma once

// In-process test entry: starts the whole program against a temporary data folder, with the
// modal boxes, dialogs, tune players and process starts replaced by recorders.

#include "Clock.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "VelmoraApplication.h"

#include <QAction>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class RecordingMessageBoxes : public MessageBoxes
{
public:
    void warning(QWidget *, const QString &title, const QString &text) override;
    void information(QWidget *, const QString &title, const QString &text) override;
    bool question(QWidget *, const QString &title, const QString &text) override;

    QStringList warnings;
    QStringList informations;
    QStringList questions;
    QStringList titles; // every box's title, in order
    QList<bool> answers; // consumed by question(); empty: defaultAnswer
    bool defaultAnswer = true;
};

class ScriptedDialogs : public Dialogs
{
public:
    QString openFile(QWidget *, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(QWidget *, const QString &caption, const QString &dir, const QString &filter) override;
    std::optional<quint32> chooseColor(QWidget *, quint32 initial) override;
    PrintOutcome printText(QWidget *, const QString &text) override;
    QString inputText(QWidget *, const QString &title, const QString &prompt) override;
    std::optional<QFont> chooseFont(QWidget *, const QFont &initial) override;

    QStringList openAnswers; // consumed in order; empty: cancelled
    QStringList saveAnswers;
    QList<std::optional<quint32>> colorAnswers;
    PrintOutcome printOutcome = PrintOutcome::Printed; // what the next print reports
    QStringList printed;
    QStringList filtersSeen;
    QStringList foldersSeen; // the start folder (or suggested path) of every file dialog
    QStringList inputAnswers; // consumed in order; empty: cancelled
    QStringList inputTitles; // title + "|" + prompt of every input box
    QList<std::optional<QFont>> fontAnswers;
};

class FakeTunePlayer : public TunePlayer
{
    Q_OBJECT

public:
    using TunePlayer::TunePlayer;
    bool open(const QString &path) override;
    QString fileName() const override { return m_fileName; }
    void play() override;
    void stop() override;
    void rewind() override;
    bool isPlaying() const override { return m_playing; }
    void finishPlaying(); // as if the tune reached its end

    QStringList commands; // "open:<path>", "play", "stop", "rewind"

private:
    QString m_fileName;
    bool m_playing = false;
};

class FakeTunePlayerFactory : public TunePlayerFactory
{
public:
    std::unique_ptr<TunePlayer> create(QObject *parent) override;
    QString fileFilter() const override;
    QList<FakeTunePlayer *> players; // in creation order; owned by their parents
};

class FakeProcessLauncher : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool openUrl(const QString &url) override;
    bool openDocument(const QString &path) override;
    QStringList started; // program + " " + arguments joined by " "
    QStringList urls;
    QStringList documents;
};

class FakeFileAssociation : public FileAssociation
{
public:
    bool recordProgramLocation(const QString &programFolder, const QString &programPath, QString *error) override;
    bool registerProjectType(const QString &programPath, QString *error) override;
    QStringList calls;
    QString failWith; // non-empty: both calls fail with this description
};

class FixedClock : public Clock
{
public:
    QDateTime now() const override { return value.isValid() ? value : QDateTime::currentDateTime(); }
    QDateTime value;
};

struct TestAppOptions
{
    QString dataDir; // empty: a fresh temporary folder
    quint64 seed = 12345;
    QString projectPath; // the command line's project path
    QString programFolder; // empty: the test's own folder (no updater there)
    std::function<void()> beforeFirstFont;
};

// Finds a control by its caption, the way assistive technology names buttons and options.
template<typename T>
T *findByText(QWidget *window, const QString &text)
{
    const QList<T *> widgets = window->findChildren<T *>();
    for (T *widget : widgets) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

// A menu item or other action of the window by its caption.
QAction *findAction(QWidget *window, const QString &text);

// Toggles a check box or option the way a screen reader does, through its accessible action
// (no click). False when the control offers no toggle action.
bool assistiveToggle(QWidget *control);

class TestApp
{
public:
    // dataDir empty: a fresh temporary folder.
    explicit TestApp(const QString &dataDir = QString(), quint64 seed = 12345, const QString &projectPath = QString());
    explicit TestApp(const TestAppOptions &options);
    ~TestApp();

    // Starts the program and waits until the start-up sequence has finished.
    bool start();
    VelmoraApplication &app() { return *m_app; }
    QString dataDir() const { return m_dataDir; }

    QWidget *window(const QString &objectName) const;
    template<typename T>
    T *child(const QString &windowName, const QString &childName) const
    {
        QWidget *w = window(windowName);
        return w ? w->findChild<T *>(childName) : nullptr;
    }

    RecordingMessageBoxes boxes;
    FixedClock clock;
    ScriptedDialogs *dialogs = nullptr;
    FakeTunePlayerFactory *tunes = nullptr;
    FakeProcessLauncher *processes = nullptr;
    FakeFileAssociation *fileAssociation = nullptr;

private:
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_dataDir;
    std::unique_ptr<VelmoraApplication> m_app;
};
