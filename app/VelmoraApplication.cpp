#include "VelmoraApplication.h"

#include "AccountWiring.h"
#include "AppContext.h"
#include "BatchPanel.h"
#include "Clock.h"
#include "CommitmentBadge.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "DrawAuditWiring.h"
#include "DrawSession.h"
#include "DrawTunes.h"
#include "DrawWindows.h"
#include "DrawWindowsAuditWiring.h"
#include "FairnessWiring.h"
#include "FileUtil.h"
#include "FloatingWindow.h"
#include "FullScreenWindow.h"
#include "HelpWiring.h"
#include "ImportWindow.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "NoticeWindow.h"
#include "OnlineService.h"
#include "PresentationWiring.h"
#include "ProjectHooks.h"
#include "ProjectIo.h"
#include "ProjectOptions.h"
#include "ProjectWindow.h"
#include "RandomSource.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "StartupWindow.h"
#include "TipWindows.h"
#include "TuneCheck.h"
#include "TunePlayer.h"
#include "WindowKeys.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <optional>

LaunchOptions parseCommandLine(const QStringList &arguments)
{
    LaunchOptions options;
    QStringList rest;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == u"--data-dir" && i + 1 < arguments.size()) {
            options.dataDir = arguments.at(++i);
        } else if (arg == u"--quit-after-first-frame") {
            options.quitAfterFirstFrame = true;
        } else if (arg == u"--seed" && i + 1 < arguments.size()) {
            bool ok = false;
            const quint64 seed = arguments.at(++i).toULongLong(&ok);
            if (ok)
                options.seed = seed;
        } else {
            rest.append(arg);
        }
    }
    options.projectPath = rest.join(u' ');
    return options;
}

namespace {

using SettingsSchema::Key;

const char16_t kStartupErrorHead[] = u"初始化程序时出现错误,请与Velmora软件工作室联系,程序将自动忽略错误";

// Numbers of the classic runtime errors, which operators quote when they call for help.
constexpr int kTypeMismatch = 13;
constexpr int kPermissionDenied = 70;
constexpr int kPathAccessError = 75;

struct StartupError
{
    QString source;
    int number = 0;
    QString description;
};

// Several keys of one step may fail their conversion; they are reported in one message.
class ConversionErrors
{
public:
    void add(const SettingsSchema::Entry &entry, const QString &value)
    {
        constexpr int shownLength = 40;
        QString shown = value.left(shownLength);
        if (value.size() > shownLength)
            shown += QStringLiteral("...");
        m_sources.append(entry.section + u' ' + entry.readKey);
        m_details.append(entry.readKey + u'=' + shown);
    }

    std::optional<StartupError> error() const
    {
        if (m_sources.isEmpty())
            return std::nullopt;
        return StartupError{m_sources.join(QStringLiteral(", ")), kTypeMismatch,
                            QStringLiteral("类型不匹配(") + m_details.join(QStringLiteral("; ")) + u')'};
    }

private:
    QStringList m_sources;
    QStringList m_details;
};

} // namespace

struct VelmoraApplication::Private
{
    using Step = std::function<std::optional<StartupError>()>;

    explicit Private(LaunchOptions &&opts)
        : options(std::move(opts))
        , paths(options.dataDir.isEmpty() ? DataPaths::defaultDataDir() : options.dataDir)
        , settings(paths.settingsFile())
        , random(RandomSource::fromOptionalSeed(options.seed))
        , messageBoxes(options.messageBoxes ? nullptr : new QtMessageBoxes)
        , messages(options.messageBoxes ? *options.messageBoxes : *messageBoxes)
        , context{paths,    settings,         random,    options.clock ? *options.clock : wallClock,
                  messages, options.platform, appearance}
    {
        Platform desktop = createDesktopPlatform();
        Platform &platform = options.platform;
        if (!platform.tunes)
            platform.tunes = std::move(desktop.tunes);
        if (!platform.dialogs)
            platform.dialogs = std::move(desktop.dialogs);
        if (!platform.processes)
            platform.processes = std::move(desktop.processes);
        if (!platform.fileAssociation)
            platform.fileAssociation = std::move(desktop.fileAssociation);
        programFolder = options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : QDir::cleanPath(options.programFolder);
        programPath = programFolder + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }

    // The start-up steps; each returns what went wrong, if anything.
    std::optional<StartupError> showStartupWindow();
    std::optional<StartupError> recordProgramLocation();
    std::optional<StartupError> registerProjectType();
    std::optional<StartupError> recreateSettingsFile();
    std::optional<StartupError> createWorkingFolders();
    std::optional<StartupError> loadSettings();
    std::optional<StartupError> applyLock();
    std::optional<StartupError> prepareFeatures();
    std::optional<StartupError> openTunes();
    std::optional<StartupError> showMainWindow();
    std::optional<StartupError> attachPresentationWindows();
    std::optional<StartupError> showNotice();
    std::optional<StartupError> startUpdater();
    std::optional<StartupError> automaticLogin();
    std::optional<StartupError> commandLineProject();
    void fillLoginWindow();

    // The value start-up works with: what the file holds, else the default, whether or not the
    // file could take it.
    QString effective(Key key) const;
    NoticeWindow &notice();

    VelmoraApplication *q = nullptr;
    LaunchOptions options;
    DataPaths paths;
    Settings settings;
    RandomSource random;
    Clock wallClock;
    std::unique_ptr<QtMessageBoxes> messageBoxes;
    MessageMeans messages;
    DrawAppearance appearance;
    AppContext context;
    QString programFolder;
    QString programPath;

    std::unique_ptr<QTranslator> qtTranslator;
    std::unique_ptr<DrawSession> session;
    // Declared before the windows that show it, so it outlives them.
    ProjectOptions projectOptions;
    std::unique_ptr<BatchPanel> batchPanel;
    std::unique_ptr<DrawTunes> tunes;
    std::unique_ptr<StartupWindow> startupWindow;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<WindowRegistry> windows;
    std::unique_ptr<DrawWindows> drawWindows;
    ProjectIo *projects = nullptr; // owned by the application object
    DrawAuditWiring *audit = nullptr; // owned by the application object
    std::unique_ptr<NoticeWindow> noticeWindow;

    using Work = std::optional<StartupError> (Private::*)();
    // Work the operator does not wait for runs once the main window's first frame is out, after
    // the follow-up actions; its turn still sets the caption and the bar in its place.
    enum class When
    {
        Now,
        AfterFirstFrame
    };
    struct Turn
    {
        QString caption; // empty: the caption stays
        int progress = -1; // negative: the bar stays
        Work run = nullptr;
        When when = When::Now;
        bool awaitsFirstFrame = false; // the next turn waits for the main window's first frame
    };
    QList<Turn> turns;
    int nextTurn = 0;
    QList<Work> deferred;
    bool firstFrame = false;
    bool awaitingFrame = false;
    QTimer frameFallback;
    bool running = false;
    bool aborted = false;
    bool started = false;

    QHash<Key, QString> values;
    bool checkUpdates = false;
    bool autoLogin = false;
};

VelmoraApplication::VelmoraApplication(LaunchOptions options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(options)))
{
    d->q = this;
    QDir().mkpath(d->paths.dataDir());
    // Qt's own texts (message-box buttons, file, colour and print dialogs) in the operator's
    // language: Chinese unless the settings ask for English. The design's own texts are Chinese
    // either way.
    // The file dialog's sizes, dates and file-type names follow the default locale, not the
    // translator: the same setting decides them, whatever the machine's own locale is.
    const bool english = d->settings.read(Key::Language).compare(u"English", Qt::CaseInsensitive) == 0;
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::Chinese, QLocale::China));
    if (!english) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            d->qtTranslator = std::move(translator);
        }
    }
    // Saves killed halfway leave their temporary files behind; nobody else writes such names.
    for (const QString &folder : {d->paths.dataDir(), d->paths.nameFolder(), d->paths.prizeFolder()})
        FileUtil::removeStaleTemporaries(folder);
    d->session = std::make_unique<DrawSession>(d->random, d->appearance, d->context.clock, d->paths.historyFolder());
    d->tunes = std::make_unique<DrawTunes>(*d->session, d->appearance, *d->context.platform.tunes);
    d->startupWindow = std::make_unique<StartupWindow>();
    d->batchPanel = std::make_unique<BatchPanel>(*d->session, d->context.clock);
    d->mainWindow = std::make_unique<MainWindow>(d->context, *d->session, d->projectOptions, *d->batchPanel,
                                                 d->options.beforeFirstFont);
    d->windows = std::make_unique<WindowRegistry>(d->context, *d->session, *d->mainWindow);
    d->drawWindows =
        std::make_unique<DrawWindows>(d->context, *d->mainWindow, *d->tunes, d->programPath, d->options.dataDir, this);
    connect(d->drawWindows.get(), &DrawWindows::exitRequested, this, &VelmoraApplication::quitRequested);
    connect(d->drawWindows.get(), &DrawWindows::nameImportRequested, this,
            [this](NameReceiver &receiver) { d->windows->importWindow().showFor(receiver); });
    d->audit = new DrawAuditWiring(d->context, *d->session, *d->mainWindow, this);
    new DrawWindowsAuditWiring(d->context, *d->drawWindows, this);
    new FairnessWiring(d->context, *d->mainWindow, this);
    new HelpWiring(d->context, *d->mainWindow, d->programFolder, this);
    new WindowKeys(d->mainWindow.get(), this);
    // Owned by this run; the other draw windows add their parts after the main window's.
    auto *projects = new ProjectIo(d->context, *d->session, d->projectOptions, *d->batchPanel, *d->mainWindow, *this);
    d->projects = projects;
    d->drawWindows->attachProjectParts(projects->binding());

    // Whichever view gave the command, its refusals reach the operator the same way.
    connect(d->session.get(), &DrawSession::warning, this, [this](const QString &text) { d->messages.warning(text); });
    connect(d->startupWindow.get(), &StartupWindow::closeRequested, this, [this] {
        d->aborted = true;
        emit quitRequested();
    });
    // The close box ends the program once the usage ping has gone (or timed out).
    auto *account = new AccountWiring(d->context, *d->mainWindow, this);
    connect(d->mainWindow.get(), &MainWindow::exitRequested, account, &AccountWiring::exitWithPing);
    connect(account, &AccountWiring::exitReady, this, &VelmoraApplication::quitRequested);
    connect(this, &VelmoraApplication::automaticLoginRequested, account, &AccountWiring::automaticLogin);
    // Cloud projects are written and read as complete project files.
    account->setProjectWriter([projects](const QString &path) { return projects->saveAll(path); });
    account->setProjectLoader([projects](const QString &path) { projects->loadAll(path); });
    connect(projects, &ProjectIo::projectWindowBuilt, account, &AccountWiring::attachProjectWindow);
    account->setProjectWindow([projects]() -> ProjectWindow & { return projects->projectWindow(); });
    connect(d->drawWindows.get(), &DrawWindows::closeRequested, account, &AccountWiring::exitFromMultiBoxWindow);
    connect(d->drawWindows.get(), &DrawWindows::feedbackRequested, account, &AccountWiring::showFeedbackWindow);
    // The main window's menu items whose windows live here.
    attachMenuItem(*d->mainWindow, QStringLiteral("mnuExit"), this, [this] {
        // Ends at once, without the usage ping; the message stays on the display meanwhile.
        d->session->halt(QStringLiteral("正在退出..."));
        emit quitRequested();
    });
    attachMenuItem(*d->mainWindow, QStringLiteral("mnuPublicAccount"), this, [this] { d->notice().showFromMenu(); });
    // The account entry names who is signed in; the login and user windows attach to it later.
    if (QAction *account = d->mainWindow->action(QStringLiteral("mnuAccount")))
        account->setText(OnlineService().accountCaption());

    // A main window that cannot paint (never exposed) must not hold the follow-up actions back.
    d->frameFallback.setSingleShot(true);
    d->frameFallback.setInterval(2000);
    connect(&d->frameFallback, &QTimer::timeout, this, [this] {
        if (d->awaitingFrame) {
            d->awaitingFrame = false;
            scheduleNextStep();
        }
    });

    using P = Private;
    using When = P::When;
    d->turns = {
        {QString(), -1, &P::showStartupWindow},
        {QStringLiteral("软件初始化(正在写入注册表)"), 12, &P::recordProgramLocation, When::AfterFirstFrame},
        {QStringLiteral("软件初始化(正在检查文件关联)"), 24, &P::registerProjectType, When::AfterFirstFrame},
        {QString(), 36, &P::recreateSettingsFile},
        {QStringLiteral("软件初始化(正在检查文件夹)"), 48, &P::createWorkingFolders},
        {QStringLiteral("软件初始化(正在读取用户设置)"), 60, &P::loadSettings},
        {QStringLiteral("软件初始化(正在设置锁定信息)"), 72, &P::applyLock},
        {QString(), 84, &P::prepareFeatures},
        {QString(), 100, &P::openTunes, When::AfterFirstFrame},
        {QStringLiteral("软件初始化完成"), -1, &P::showMainWindow, When::Now, true},
        {QString(), -1, &P::attachPresentationWindows},
        {QString(), -1, &P::showNotice},
        {QString(), -1, &P::startUpdater},
        {QString(), -1, &P::automaticLogin},
        {QString(), -1, &P::commandLineProject},
    };
}

VelmoraApplication::~VelmoraApplication()
{
    // The wirings made at start-up are children of this object and refer to the session, the
    // windows and the random source held in d; QObject would delete them only after d is gone
    // (a verifiable run still open at exit hands its key back to the random source then).
    const QList<QObject *> children = findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (child != d->drawWindows.get()) // d's own
            delete child;
    }
}

void VelmoraApplication::start()
{
    if (d->running || d->started)
        return;
    d->running = true;
    runNextStep();
}

void VelmoraApplication::runNextStep()
{
    if (d->aborted) {
        d->running = false;
        return;
    }
    const auto report = [this](const std::optional<StartupError> &error) {
        if (error) {
            d->messages.warning(MessageMeans::errorReport(QString::fromUtf16(kStartupErrorHead), error->source,
                                                          error->number, error->description));
        }
    };
    if (d->nextTurn >= d->turns.size()) {
        if (!d->deferred.isEmpty()) {
            report((d.get()->*d->deferred.takeFirst())());
            scheduleNextStep();
            return;
        }
        d->running = false;
        d->started = true;
        emit startupFinished();
        return;
    }
    const Private::Turn &turn = d->turns.at(d->nextTurn++);
    if (!turn.caption.isEmpty())
        d->startupWindow->setStep(turn.caption);
    if (turn.when == Private::When::AfterFirstFrame)
        d->deferred.append(turn.run);
    else
        report((d.get()->*turn.run)());
    if (turn.progress >= 0)
        d->startupWindow->setProgress(turn.progress);
    if (turn.awaitsFirstFrame && !d->firstFrame) {
        d->awaitingFrame = true;
        d->frameFallback.start();
        return;
    }
    scheduleNextStep();
}

void VelmoraApplication::scheduleNextStep()
{
    // Each step gets its own turn of the event loop, so the windows repaint in between.
    QTimer::singleShot(0, this, &VelmoraApplication::runNextStep);
}

bool VelmoraApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->mainWindow.get() && event->type() == QEvent::Paint && !d->firstFrame) {
        d->mainWindow->removeEventFilter(this);
        // The frame goes to the screen once every widget has painted; what waits for it runs after.
        QMetaObject::invokeMethod(this, &VelmoraApplication::mainWindowPainted, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void VelmoraApplication::mainWindowPainted()
{
    if (d->firstFrame)
        return;
    d->firstFrame = true;
    d->frameFallback.stop();
    emit firstFrameShown();
    // What the compact strip does not show is built now, before anything can ask for it.
    d->mainWindow->completeControls();
    if (d->awaitingFrame) {
        d->awaitingFrame = false;
        scheduleNextStep();
    }
}

bool VelmoraApplication::isStarted() const
{
    return d->started;
}

AppContext &VelmoraApplication::context()
{
    return d->context;
}

ProjectOptions &VelmoraApplication::projectOptions()
{
    return d->projectOptions;
}

DrawSession &VelmoraApplication::session()
{
    return *d->session;
}

DrawTunes &VelmoraApplication::tunes()
{
    return *d->tunes;
}

QWidget *VelmoraApplication::window(const QString &objectName) const
{
    // Every window of the run is a top-level widget, whether created at start-up or on first use.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w && w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

QString VelmoraApplication::Private::effective(Key key) const
{
    const QString value = values.value(key);
    if (!value.isEmpty())
        return value;
    return SettingsSchema::entry(key).defaultValue.value_or(QString());
}

NoticeWindow &VelmoraApplication::Private::notice()
{
    if (!noticeWindow)
        noticeWindow = std::make_unique<NoticeWindow>(context);
    return *noticeWindow;
}

std::optional<StartupError> VelmoraApplication::Private::showStartupWindow()
{
    startupWindow->show();
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::recordProgramLocation()
{
    QString error;
    if (!context.platform.fileAssociation->recordProgramLocation(QDir::toNativeSeparators(programFolder),
                                                                 QDir::toNativeSeparators(programPath), &error))
        return StartupError{QStringLiteral("FileAssociation.recordProgramLocation"), kPermissionDenied, error};
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::registerProjectType()
{
    QString error;
    if (!context.platform.fileAssociation->registerProjectType(QDir::toNativeSeparators(programPath), &error))
        return StartupError{QStringLiteral("FileAssociation.registerProjectType"), kPermissionDenied, error};
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::recreateSettingsFile()
{
    if (settings.exists())
        return std::nullopt;
    startupWindow->setStep(QStringLiteral("软件初始化(配置文件丢失,正在恢复)"));
    QList<Settings::Change> changes;
    for (const Key key : SettingsSchema::recreatedKeys()) {
        const SettingsSchema::Entry &entry = SettingsSchema::entry(key);
        changes.append({entry.section, entry.readKey, entry.defaultValue.value_or(QString())});
    }
    // A folder that takes no files is reported by the folder step; the settings then live in
    // memory for this run.
    settings.writeAll(changes);
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::createWorkingFolders()
{
    for (const QString &folder : paths.workingFolders()) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkdir(folder)) {
            return StartupError{QStringLiteral("MkDir"), kPathAccessError,
                                QStringLiteral("无法创建文件夹 ") + QDir::toNativeSeparators(folder)};
        }
    }
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::loadSettings()
{
    IniDocument document;
    QString readError;
    if (!settings.load(&document, &readError)) {
        // Nothing is filled in or saved: writing defaults now would replace settings that are
        // merely unreadable.
        windows->loadSettingsWindow();
        return StartupError{QStringLiteral("qelvo.cgj"), kPathAccessError, readError};
    }
    for (const SettingsSchema::Entry &entry : SettingsSchema::entries())
        values.insert(entry.key, document.value(entry.section, entry.readKey));

    bool filled = false;
    for (const Key key : SettingsSchema::startupDefaults()) {
        if (!values.value(key).isEmpty())
            continue;
        const SettingsSchema::Entry &entry = SettingsSchema::entry(key);
        values.insert(key, entry.defaultValue.value_or(QString()));
        document.setValue(entry.section, entry.readKey, values.value(key));
        filled = true;
    }
    if (filled)
        document.save(settings.path());

    ConversionErrors errors;
    const auto convertInt = [&](Key key) -> std::optional<qint32> {
        const std::optional<qint32> value = SettingValue::toInt(values.value(key));
        if (!value)
            errors.add(SettingsSchema::entry(key), values.value(key));
        return value;
    };
    const auto convertNumber = [&](Key key) {
        if (!SettingValue::toNumber(values.value(key)))
            errors.add(SettingsSchema::entry(key), values.value(key));
    };

    if (const std::optional<qint32> stopColor = convertInt(Key::StopC))
        appearance.setFlashColor(quint32(*stopColor));
    if (const std::optional<qint32> workingColor = convertInt(Key::WorkingC))
        appearance.setRollingColor(quint32(*workingColor));
    if (const std::optional<qint32> check = convertInt(Key::VCheck))
        checkUpdates = *check != 0;
    convertInt(Key::Mix);
    if (const std::optional<qint32> login = convertInt(Key::ALogin))
        autoLogin = *login != 0;
    convertInt(Key::IfUseOwnBackground);
    // The floating window takes these when it is built; a value that fails here leaves its
    // design value in place.
    convertNumber(Key::FloatHeight);
    convertNumber(Key::FloatWidth);
    convertInt(Key::FloatBackColor);
    convertInt(Key::FloatFontColor);
    convertNumber(Key::FloatFontsize);
    convertInt(Key::FloatOpacity);

    windows->loadSettingsWindow();
    fillLoginWindow();
    return errors.error();
}

void VelmoraApplication::Private::fillLoginWindow()
{
    // The login window takes User Username and User Password here once the account work
    // brings it; nothing else at start-up needs them.
}

std::optional<StartupError> VelmoraApplication::Private::applyLock()
{
    windows->applyStoredLock();
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::prepareFeatures()
{
    ConversionErrors errors;

    const QString hideLogin = effective(Key::HideLoginButton);
    if (const std::optional<qint32> hide = SettingValue::toInt(hideLogin)) {
        if (*hide == 1)
            mainWindow->setAccountMenuVisible(false);
    } else {
        errors.add(SettingsSchema::entry(Key::HideLoginButton), hideLogin);
    }

    const QString logo = settings.read(Key::Logo);
    if (!logo.isEmpty()) {
        // Decoded in memory; text that is not Base64 or not a picture leaves the logo box empty.
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(logo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QImage picture;
        if (decoded && !decoded.decoded.isEmpty() && picture.loadFromData(decoded.decoded))
            mainWindow->setLogo(picture);
    }

    QString music = settings.read(Key::Music);
    if (music.isEmpty()) {
        music = SettingValue::fromBool(false);
        settings.write(Key::Music, music);
    }
    const QString working = settings.read(Key::Working);
    const QString stop = settings.read(Key::Stop);
    values.insert(Key::Working, working);
    values.insert(Key::Stop, stop);
    bool musicOn = false;
    if (const std::optional<bool> wanted = SettingValue::toBool(music)) {
        if (*wanted) {
            musicOn = checkTuneFiles(messages, working, stop);
            for (const QString &path : {stop, working}) {
                if (!path.isEmpty() && !QFileInfo::exists(path)) {
                    messages.warning(QStringLiteral("找不到音乐文件:") + path + QStringLiteral(",请重新设置"));
                    musicOn = false;
                }
            }
        }
    } else {
        errors.add(SettingsSchema::entry(Key::Music), music);
    }
    appearance.setMusicOn(musicOn);
    return errors.error();
}

std::optional<StartupError> VelmoraApplication::Private::openTunes()
{
    const QString working = effective(Key::Working);
    const QString stop = effective(Key::Stop);
    if (!working.isEmpty())
        tunes->rollingTune().open(working);
    if (!stop.isEmpty())
        tunes->finishTune().open(stop);
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::showMainWindow()
{
    startupWindow->hide();
    mainWindow->installEventFilter(q);
    mainWindow->show();
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::attachPresentationWindows()
{
    // The full-screen and floating windows are hidden until asked for, and the full-screen
    // window's large bold fonts are slow to load: they are built once the main window is up,
    // before anything (a project on the command line) can ask for them.
    auto *presentation = new PresentationWiring(*q, context, *session, *mainWindow, *windows, q);
    audit->showProofOn({&presentation->fullScreen().commitmentBadge(), &presentation->floating().commitmentBadge()});
    attachSpeedHook(projectOptions, presentation->floatingHost(), drawWindows->draw());
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::showNotice()
{
    const QString stored = effective(Key::WXtip);
    const std::optional<qint32> wxtip = SettingValue::toInt(stored);
    if (!wxtip) {
        ConversionErrors errors;
        errors.add(SettingsSchema::entry(Key::WXtip), stored);
        return errors.error();
    }
    if (*wxtip != 1)
        notice().showFromMenu();
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::startUpdater()
{
    if (!checkUpdates)
        return std::nullopt;
    const QString updater = HelpWiring::updaterPath(programFolder);
    // A copy without the updater simply does not check.
    if (QFileInfo(updater).isFile())
        context.platform.processes->startDetached(updater, {MessageMeans::version(), QStringLiteral("notip")});
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::automaticLogin()
{
    if (autoLogin)
        emit q->automaticLoginRequested();
    return std::nullopt;
}

std::optional<StartupError> VelmoraApplication::Private::commandLineProject()
{
    if (!options.projectPath.isEmpty())
        emit q->commandLineProjectRequested(options.projectPath);
    return std::nullopt;
}
