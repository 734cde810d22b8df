/*
 * Stands in for the platform hooks with test doubles: message boxes, file, color, font and text
 * dialogs, printing, tune players, process launching and file association. Each double records its
 * calls into public lists and answers from queues the test fills in advance. TestApp builds a
 * VelmoraApplication around these doubles, giving it a temporary data folder when none is named.
 * TestApp keeps plain pointers to the doubles it hands over, so tests can script answers and read
 * records through them while the application owns them.
 */
#include "TestApp.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

QAction *findAction(QWidget *window, const QString &text)
{
    return findByText<QAction>(window, text);
}

// Returns false when the control has no accessible interface, no action interface or no toggle
// action. Otherwise it asks for the toggle the way assistive software would; true means the action
// was requested.
bool assistiveToggle(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
    const QString toggle = QAccessibleActionInterface::toggleAction();
    if (!actions || !actions->actionNames().contains(toggle))
        return false;
    actions->doAction(toggle);
    return true;
}

// Every kind of box adds its title to the one shared titles list and its text to a list for that
// kind.
void RecordingMessageBoxes::warning(QWidget *, const QString &title, const QString &text)
{
    titles.append(title);
    warnings.append(text);
}

void RecordingMessageBoxes::information(QWidget *, const QString &title, const QString &text)
{
    titles.append(title);
    informations.append(text);
}

bool RecordingMessageBoxes::question(QWidget *, const QString &title, const QString &text)
{
    titles.append(title);
    questions.append(text);
    // Scripted answers are used oldest first; defaultAnswer applies once none are left.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QString ScriptedDialogs::openFile(QWidget *, const QString &, const QString &dir, const QString &filter)
{
    // Open and save dialogs record into the same filter and folder lists, in call order.
    filtersSeen.append(filter);
    foldersSeen.append(dir);
    // Returns an empty string once the scripted answers run out; chooseColor, chooseFont and
    // inputText likewise return nullopt or an empty string.
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString ScriptedDialogs::saveFile(QWidget *, const QString &, const QString &dir, const QString &filter)
{
    filtersSeen.append(filter);
    foldersSeen.append(dir);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

std::optional<quint32> ScriptedDialogs::chooseColor(QWidget *, quint32)
{
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.takeFirst();
}

QString ScriptedDialogs::inputText(QWidget *, const QString &title, const QString &prompt)
{
    // Title and prompt are kept as one record, for example "Rename|New name".
    inputTitles.append(title + u'|' + prompt);
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

std::optional<QFont> ScriptedDialogs::chooseFont(QWidget *, const QFont &)
{
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
}

Dialogs::PrintOutcome ScriptedDialogs::printText(QWidget *, const QString &text)
{
    // Text is recorded only when the scripted outcome is Printed.
    if (printOutcome == PrintOutcome::Printed)
        printed.append(text);
    return printOutcome;
}

// Opening always succeeds and remembers the path.
bool FakeTunePlayer::open(const QString &path)
{
    commands.append(QStringLiteral("open:") + path);
    m_fileName = path;
    return true;
}

void FakeTunePlayer::play()
{
    commands.append(QStringLiteral("play"));
    // play is recorded either way but only counts as playing once a file has been opened.
    if (!m_fileName.isEmpty())
        m_playing = true;
}

void FakeTunePlayer::stop()
{
    commands.append(QStringLiteral("stop"));
    m_playing = false;
}

void FakeTunePlayer::rewind()
{
    commands.append(QStringLiteral("rewind"));
}

// Lets a test end a tune as if it had run out, clearing the playing flag before finished is
// emitted.
void FakeTunePlayer::finishPlaying()
{
    m_playing = false;
    emit finished();
}

// Keeps a plain pointer to each player in creation order, while the caller owns the player.
std::unique_ptr<TunePlayer> FakeTunePlayerFactory::create(QObject *parent)
{
    auto player = std::make_unique<FakeTunePlayer>(parent);
    players.append(player.get());
    return player;
}

QString FakeTunePlayerFactory::fileFilter() const
{
    return QStringLiteral("音乐文件 (*.mp3 *.wav)");
}

bool FakeProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    // Program and arguments are joined with spaces, for example "prog -a b".
    started.append((QStringList{program} + arguments).join(u' '));
    return true;
}

bool FakeProcessLauncher::openUrl(const QString &url)
{
    urls.append(url);
    return true;
}

bool FakeProcessLauncher::openDocument(const QString &path)
{
    documents.append(path);
    return true;
}

bool FakeFileAssociation::recordProgramLocation(const QString &programFolder, const QString &, QString *error)
{
    calls.append(QStringLiteral("location:") + programFolder);
    // A non-empty failWith makes this call fail with that text after it is recorded; error must
    // then point somewhere.
    if (!failWith.isEmpty()) {
        *error = failWith;
        return false;
    }
    return true;
}

bool FakeFileAssociation::registerProjectType(const QString &programPath, QString *error)
{
    calls.append(QStringLiteral("type:") + programPath);
    if (!failWith.isEmpty()) {
        *error = failWith;
        return false;
    }
    return true;
}

// Delegates with an empty program folder and a default beforeFirstFont.
TestApp::TestApp(const QString &dataDir, quint64 seed, const QString &projectPath)
    : TestApp(TestAppOptions{dataDir, seed, projectPath, QString(), {}})
{ }

TestApp::TestApp(const TestAppOptions &testOptions)
{
    const QString &dataDir = testOptions.dataDir;
    // An empty dataDir gets a temporary folder owned by this TestApp and removed with it.
    if (dataDir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_tempDir->path();
    } else {
        m_dataDir = dataDir;
    }
    LaunchOptions options;
    options.dataDir = m_dataDir;
    options.projectPath = testOptions.projectPath;
    options.programFolder = testOptions.programFolder;
    options.seed = testOptions.seed;
    options.beforeFirstFont = testOptions.beforeFirstFont;
    options.messageBoxes = &boxes;
    options.clock = &clock;
    auto dialogsOwned = std::make_unique<ScriptedDialogs>();
    auto tunesOwned = std::make_unique<FakeTunePlayerFactory>();
    auto processesOwned = std::make_unique<FakeProcessLauncher>();
    auto associationOwned = std::make_unique<FakeFileAssociation>();
    // The plain pointers are taken before ownership moves into the launch options, and they stay
    // usable as long as m_app holds the doubles.
    dialogs = dialogsOwned.get();
    tunes = tunesOwned.get();
    processes = processesOwned.get();
    fileAssociation = associationOwned.get();
    options.platform.dialogs = std::move(dialogsOwned);
    options.platform.tunes = std::move(tunesOwned);
    options.platform.processes = std::move(processesOwned);
    options.platform.fileAssociation = std::move(associationOwned);
    m_app = std::make_unique<VelmoraApplication>(std::move(options));
}

TestApp::~TestApp() = default;

bool TestApp::start()
{
    // The spy exists before start(), so a startupFinished signal emitted during start() is caught.
    // When start() already finished, the method returns at once; otherwise it waits up to 10 s.
    QSignalSpy finished(m_app.get(), &VelmoraApplication::startupFinished);
    m_app->start();
    if (m_app->isStarted())
        return true;
    return finished.wait(10000);
}

QWidget *TestApp::window(const QString &objectName) const
{
    return m_app->window(objectName);
}
