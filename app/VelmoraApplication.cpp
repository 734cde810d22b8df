#include "VelmoraApplication.h"

#include "AppContext.h"
#include "Clock.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "RandomSource.h"
#include "Settings.h"
#include "SourceWindows.h"
#include "TipWindows.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

LaunchOptions parseCommandLine(const QStringList &arguments)
{
    LaunchOptions options;
    QStringList rest;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == u"--data-dir" && i + 1 < arguments.size()) {
            options.dataDir = arguments.at(++i);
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

struct VelmoraApplication::Private
{
    explicit Private(LaunchOptions &&opts)
        : options(std::move(opts))
        , paths(options.dataDir.isEmpty() ? DataPaths::defaultDataDir() : options.dataDir)
        , settings(paths.settingsFile())
        , random(RandomSource::fromOptionalSeed(options.seed))
        , messageBoxes(options.messageBoxes ? nullptr : new QtMessageBoxes)
        , messages(options.messageBoxes ? *options.messageBoxes : *messageBoxes)
        , context{paths, settings, random, options.clock ? *options.clock : wallClock, messages, options.platform,
                  appearance}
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
    }

    LaunchOptions options;
    DataPaths paths;
    Settings settings;
    RandomSource random;
    Clock wallClock;
    std::unique_ptr<QtMessageBoxes> messageBoxes;
    MessageMeans messages;
    DrawAppearance appearance;
    AppContext context;

    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SourceWindows> sourceWindows;
    bool started = false;
};

VelmoraApplication::VelmoraApplication(LaunchOptions options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(options)))
{
    QDir().mkpath(d->paths.dataDir());
    d->mainWindow = std::make_unique<MainWindow>(d->context);
    d->sourceWindows = std::make_unique<SourceWindows>(d->context, *d->mainWindow);
}

VelmoraApplication::~VelmoraApplication() = default;

void VelmoraApplication::start()
{
    d->mainWindow->show();
    d->started = true;
    emit startupFinished();
}

bool VelmoraApplication::isStarted() const
{
    return d->started;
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
