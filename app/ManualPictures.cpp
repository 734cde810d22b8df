/*
 * Makes the manual's pictures by running the whole program against a throw-away data folder, with
 * message boxes, process starts, file association, sound and speech all replaced by classes that
 * do nothing. Once start-up signals it has finished, a PictureRun walks the static pictures() list
 * in order. Each entry drives the program through menu actions or main-window signals, and returns
 * the window it brought up. A timer later that window is grabbed into FOLDER/fileName, and the
 * next entry starts. The entries depend on that order: "floating.png" closes the Form4 that
 * "fullscreen.png" opened, and "gift.png" looks inside the form7 that "prize.png" opened.
 * manualPictureNames reads the same list, so its names match the files written.
 */
#include "ManualPictures.h"

#include "BatchFrame.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "VelmoraApplication.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The pictures are made without anybody at the screen: boxes are answered and nothing outside
// the program is touched (no file association, no program starts, no sound).
class SilentBoxes : public MessageBoxes
{
public:
    void warning(QWidget *, const QString &, const QString &) override { }
    void information(QWidget *, const QString &, const QString &) override { }
    // Every question box counts as answered "no".
    bool question(QWidget *, const QString &, const QString &) override { return false; }
};

class NoProcesses : public ProcessLauncher
{
public:
    // Every launch, link or document open reports failure, and nothing is started.
    bool startDetached(const QString &, const QStringList &) override { return false; }
    bool openUrl(const QString &) override { return false; }
    bool openDocument(const QString &) override { return false; }
};

class NoFileAssociation : public FileAssociation
{
public:
    // Both registration steps report success, set no error text and write nothing.
    bool recordProgramLocation(const QString &, const QString &, QString *) override { return true; }
    bool registerProjectType(const QString &, QString *) override { return true; }
};

class SilentTune : public TunePlayer
{
public:
    using TunePlayer::TunePlayer;
    // Opening only remembers the path, so fileName() gives it back as if the tune were loaded,
    // while play and isPlaying never make a sound.
    bool open(const QString &path) override
    {
        m_fileName = path;
        return true;
    }
    QString fileName() const override { return m_fileName; }
    void play() override { }
    void stop() override { }
    void rewind() override { }
    bool isPlaying() const override { return false; }

private:
    QString m_fileName;
};

class SilentTunes : public TunePlayerFactory
{
public:
    // Each player made is a SilentTune with the given parent.
    std::unique_ptr<TunePlayer> create(QObject *parent) override { return std::make_unique<SilentTune>(parent); }
    QString fileFilter() const override { return QStringLiteral("(*.mp3 *.wav)"); }
};

class NoSpeaker : public Speaker
{
public:
    void say(const QString &) override { }
};

struct Picture
{
    const char *fileName;
    // A null window, or a window that exists but is hidden (see shown), is counted as a missing
    // picture.
    std::function<QWidget *(VelmoraApplication &)> show; // the window to picture, or null
};

// Looks up the main window Form1 and fires its action by object name; if either is absent, nothing
// happens.
void trigger(VelmoraApplication &program, const char *objectName)
{
    if (auto *main = qobject_cast<MainWindow *>(program.window(QStringLiteral("Form1")))) {
        if (QAction *action = main->action(QString::fromLatin1(objectName)))
            action->trigger();
    }
}

// A window that exists but is not visible gives null, so a hidden widget is never grabbed. A
// window the registry does not have also gives null.
QWidget *shown(VelmoraApplication &program, const char *objectName)
{
    QWidget *window = program.window(QString::fromLatin1(objectName));
    if (window && !window->isVisible())
        return nullptr;
    return window;
}

const QList<Picture> &pictures()
{
    // Built once, on the first call; the order here is the order the pictures are made and listed.
    static const QList<Picture> list = {
        {"main.png",
         [](VelmoraApplication &program) {
             DrawSession &session = program.session();
             // Six names together with a source file name, so the main window pictures a loaded
             // list.
             session.loadNames({QStringLiteral("王小明"), QStringLiteral("李华"), QStringLiteral("张伟"),
                                QStringLiteral("刘洋"), QStringLiteral("陈静"), QStringLiteral("赵磊")},
                               QStringLiteral("示例名单.txt"));
             return shown(program, "Form1");
         }},
        {"award.png",
         [](VelmoraApplication &program) {
             trigger(program, "mnuAdvancedMode");
             QWidget *main = program.window(QStringLiteral("Form1"));
             // Without a window manager (Xvfb) nothing maximises the window; it takes the screen itself.
             if (main && main->screen())
                 main->setGeometry(main->screen()->availableGeometry());
             if (auto *mainWindow = qobject_cast<MainWindow *>(main))
                 mainWindow->batchFrame().panel().setFunction(BatchPanel::Function::WinningList);
             return shown(program, "Form1");
         }},
        {"settings.png",
         [](VelmoraApplication &program) {
             trigger(program, "mnuSystemSettings");
             return shown(program, "Form10");
         }},
        {"import.png",
         [](VelmoraApplication &program) {
             if (auto *main = qobject_cast<MainWindow *>(program.window(QStringLiteral("Form1"))))
                 emit main->nameImportRequested();
             return shown(program, "Frmdao");
         }},
        {"project.png",
         [](VelmoraApplication &program) {
             trigger(program, "gc");
             return shown(program, "form11");
         }},
        {"history.png",
         [](VelmoraApplication &program) {
             trigger(program, "mnuViewHistory");
             return shown(program, "CHistory");
         }},
        {"fullscreen.png",
         [](VelmoraApplication &program) {
             trigger(program, "mnuFullScreenMode");
             return shown(program, "Form4");
         }},
        {"floating.png",
         [](VelmoraApplication &program) {
             // Closes the full-screen window the entry before left open, so floating mode starts
             // from the main window.
             if (QWidget *fullScreen = program.window(QStringLiteral("Form4")))
                 fullScreen->close();
             trigger(program, "mnuFloatMode");
             return shown(program, "Frmout");
         }},
        {"prize.png",
         [](VelmoraApplication &program) {
             if (auto *main = qobject_cast<MainWindow *>(program.window(QStringLiteral("Form1"))))
                 emit main->prizeKindChosen();
             return shown(program, "form7");
         }},
        {"gift.png",
         [](VelmoraApplication &program) {
             if (QWidget *prize = program.window(QStringLiteral("form7"))) {
                 // The gift window is reached through the prize window's own mnuFullScreen action,
                 // found among its children; if form7 or that action is missing, nothing is
                 // triggered.
                 if (auto *fullScreen = prize->findChild<QAction *>(QStringLiteral("mnuFullScreen")))
                     fullScreen->trigger();
             }
             return shown(program, "Frmgift");
         }},
    };
    return list;
}

// One picture a turn: each window is shown, and pictured once a window system (an X server
// under Xvfb) has had a moment to give it its size; then the next. Ends the program with 0
// when every picture was written.
class PictureRun : public QObject
{
public:
    // Parented to the application, so it is deleted with it; runManualPictures allocates it with
    // new and relies on this.
    PictureRun(VelmoraApplication &program, QString folder)
        : QObject(&program)
        , m_program(program)
        , m_folder(std::move(folder))
    { }

    void showNext()
    {
        // After the last entry, the exit code is 0 only when no picture is missing; for example,
        // ten entries with one null window give 1.
        if (m_next >= pictures().size()) {
            QCoreApplication::exit(m_missing == 0 ? 0 : 1);
            return;
        }
        // Held in a QPointer, so a window deleted during the settle wait reads as null and is
        // counted missing rather than left dangling.
        m_window = pictures().at(m_next).show(m_program);
        constexpr int settleMilliseconds = 150;
        // The timer is tied to this object, so it is dropped if the run is destroyed first.
        QTimer::singleShot(settleMilliseconds, this, [this] { saveShown(); });
    }

private:
    void saveShown()
    {
        // m_next still indexes the entry just shown; it is advanced only after the save.
        const QString path = QDir(m_folder).filePath(QString::fromLatin1(pictures().at(m_next).fileName));
        // A failed save counts as missing too, and the run goes on with the next entry either way.
        if (!m_window || !m_window->grab().save(path, "PNG")) {
            std::fprintf(stderr, "velmora: no picture %s\n", qPrintable(path));
            ++m_missing;
        }
        ++m_next;
        // This is not deep recursion: showNext only schedules the next save and returns, and each
        // saveShown starts afresh from the timer.
        showNext();
    }

    VelmoraApplication &m_program;
    QString m_folder;
    QPointer<QWidget> m_window;
    qsizetype m_next = 0;
    int m_missing = 0;
};

} // namespace

QStringList manualPictureNames()
{
    QStringList names;
    for (const Picture &picture : pictures())
        names.append(QString::fromLatin1(picture.fileName));
    return names;
}

std::optional<int> runManualPictures(const QStringList &arguments)
{
    // The flag may stand anywhere on the command line; the folder is the argument right after it.
    const qsizetype at = arguments.indexOf(QStringLiteral("--manual-pictures"));
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size()) {
        std::fputs("usage: velmora --manual-pictures FOLDER\n", stderr);
        // Exit code 2 is for a flag with no folder; 1 is for a folder that cannot be made or a
        // temporary folder that is not valid.
        return 2;
    }
    const QString folder = arguments.at(at + 1);
    // The temporary folder is removed when this function returns, after the event loop has ended.
    QTemporaryDir data;
    if (!QDir().mkpath(folder) || !data.isValid()) {
        std::fprintf(stderr, "velmora: cannot write to %s\n", qPrintable(folder));
        return 1;
    }
    // Options keep only a pointer to boxes; it is declared before program, so it outlives it.
    SilentBoxes boxes;
    LaunchOptions options;
    options.dataDir = data.path();
    options.programFolder = data.path(); // no updater there
    options.seed = 1;
    options.messageBoxes = &boxes;
    options.platform.tunes = std::make_unique<SilentTunes>();
    options.platform.processes = std::make_unique<NoProcesses>();
    options.platform.fileAssociation = std::make_unique<NoFileAssociation>();
    options.platform.speaker = std::make_unique<NoSpeaker>();
    VelmoraApplication program(std::move(options));
    auto *run = new PictureRun(program, folder);
    // Pictures begin only after start-up finishes; program is captured by reference, which holds
    // because exec runs inside this function.
    QObject::connect(&program, &VelmoraApplication::startupFinished, run, [&program, run] {
        // The notice window start-up may show is no picture of the manual's.
        if (QWidget *notice = program.window(QStringLiteral("Form2")))
            notice->hide();
        run->showNext();
    });
    // A start-up that never finishes must not hold the build forever.
    QTimer::singleShot(std::chrono::minutes(2), &program, [] {
        std::fputs("velmora: start-up did not finish; no pictures\n", stderr);
        QCoreApplication::exit(1);
    });
    program.start();
    // Returns the code given to QCoreApplication::exit by the picture run or the timer.
    return QApplication::exec();
}
