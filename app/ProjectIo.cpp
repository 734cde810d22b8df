/*
 * Connects the "gc" menu item, command-line project requests and file drops on the main window and
 * its display panel to project saving and loading through m_binding. loadAll reads the keyed
 * layout in full: the main, prize and multi-box parts, each with its warnings. loadAnyLayout also
 * accepts the older comma layout, and restores only the main part. The project window is built on
 * first use, and its save, load and loadOlder actions call back into this object.
 */
#include "ProjectIo.h"

#include "AppContext.h"
#include "DisplayPanel.h"
#include "DrawSession.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "ProjectOptions.h"
#include "ProjectWindow.h"
#include "TextCodec.h"
#include "VelmoraApplication.h"
#include "WindowRegistry.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace Project;

namespace {

// The first local file of a drop, or empty.
QString droppedFile(const QMimeData *mime)
{
    // Only the first URL counts: a null mime, no URLs, or a first URL that is not a local file
    // gives an empty string.
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    return urls.isEmpty() || !urls.first().isLocalFile() ? QString() : urls.first().toLocalFile();
}
} // namespace

ProjectIo::ProjectIo(AppContext &context, DrawSession &session, ProjectOptions &options, BatchPanel &batch,
                     MainWindow &mainWindow, VelmoraApplication &application)
    : QObject(&application)
    , m_context(context)
    , m_options(options)
    , m_mainWindow(mainWindow)
    , m_binding(session, options, batch)
{
    setObjectName(QStringLiteral("projectIo"));
    attachMenuItem(mainWindow, QStringLiteral("gc"), this, [this] {
        ProjectWindow &window = projectWindow();
        window.show();
        window.raise();
        window.activateWindow();
    });
    // The start-up sequence hands over the whole command-line text as the project's path.
    connect(&application, &VelmoraApplication::commandLineProjectRequested, this, &ProjectIo::openFromCommandLine);

    mainWindow.setAcceptDrops(true);
    // The filter watches both the main window and its display panel, and eventFilter tells them
    // apart.
    mainWindow.installEventFilter(this);
    m_display = &mainWindow.displayPanel();
    m_display->setAcceptDrops(true);
    m_display->installEventFilter(this);
}

ProjectIo::~ProjectIo() = default;

ProjectWindow &ProjectIo::projectWindow()
{
    // Built only once; projectWindowBuilt is emitted at that moment alone, so listeners connected
    // later miss it.
    if (!m_projectWindow) {
        ProjectWindow::Actions actions;
        actions.save = [this](const QString &path) { return saveAll(path); };
        actions.load = [this](const QString &path) { return loadAll(path); };
        actions.loadOlder = [this](const QString &path) { loadAnyLayout(path); };
        // A child of the main window, so it goes with it; a window of its own all the same.
        m_projectWindow = new ProjectWindow(m_context, m_options, std::move(actions), &m_mainWindow);
        emit projectWindowBuilt(m_projectWindow);
    }
    return *m_projectWindow;
}

// --- The main part -------------------------------------------------------------------------

void ProjectIo::warnAll(const Project::Failures &failures)
{
    for (const KeyFailure &failure : failures)
        m_context.messages.warning(failure.warning());
}

void ProjectIo::applyMain(const Project::MainPart &part, const Project::Failures &failures, bool report)
{
    // Each failure is one warning, and its value keeps its state.
    if (report)
        warnAll(failures);
    // The part is restored whether or not warnings were shown; report only silences them.
    m_binding.restoreMain(part);
}

// --- Files ----------------------------------------------------------------------------------

bool ProjectIo::saveMainPart(const QString &path)
{
    const ProjectFile::SaveResult result = m_binding.saveMain(path);
    if (!result.ok)
        m_context.messages.warning(result.warning());
    return result.ok;
}

bool ProjectIo::loadMainPart(const QString &path)
{
    const ProjectFile::Loaded loaded = ProjectFile::load(path);
    // A file that does not exist passes this test: its part is still applied and the result is
    // false.
    if (loaded.exists && !loaded.readable) {
        // Nothing was read: the prepared draw stays as it is rather than being emptied.
        m_context.messages.warning(loadWarning(FileAccess));
        return false;
    }
    applyMain(loaded.data.main, loaded.mainFailures);
    return loaded.exists;
}

void ProjectIo::loadAnyLayout(const QString &path)
{
    const ProjectFile::AnyLayout file = ProjectFile::loadAnyLayout(path);
    // An unreadable file is left out silently, without the warning the other loads give.
    if (!file.readable)
        return;
    if (file.current)
        applyMain(file.main, file.failures, false);
    else
        m_binding.restoreOlder(file.older);
}

void ProjectIo::openFromCommandLine(const QString &path)
{
    // The desktop opens every .vmprj this way, those of the older comma layout too; read by their
    // keys they would come up empty behind a warning for each missing switch. That layout holds
    // the main window's part only, as a drop reads it.
    const ProjectFile::AnyLayout file = ProjectFile::loadAnyLayout(path);
    // An unreadable or current-layout file goes on to loadAll, which reads it again and gives the
    // warnings.
    if (file.readable && !file.current) {
        m_binding.restoreOlder(file.older);
        return;
    }
    loadAll(path);
}

void ProjectIo::loadOlderText(const QString &text)
{
    m_binding.restoreOlder(OlderProject::parse(text));
}

bool ProjectIo::saveAll(const QString &path)
{
    const ProjectFile::SaveResult result = m_binding.save(path);
    if (!result.ok)
        m_context.messages.warning(result.warning());
    return result.ok;
}

bool ProjectIo::loadAll(const QString &path)
{
    const ProjectFile::Loaded loaded = ProjectFile::load(path);
    if (loaded.exists && !loaded.readable) {
        m_context.messages.warning(loadWarning(FileAccess));
        return false;
    }
    // The order is main, then prize, then multi-box. Each part's key failures are warned before
    // that part is restored, and multi-box restore errors are warned after it.
    applyMain(loaded.data.main, loaded.mainFailures);
    warnAll(loaded.prizeFailures);
    m_binding.restorePrize(loaded.data.prize);
    warnAll(loaded.multiBoxFailures);
    for (const MultiBoxDraw::Error error : m_binding.restoreMultiBox(loaded.data.multiBox))
        m_context.messages.warning(MultiBoxDraw::warningText(error));
    // The result says only whether the file existed; it is true even when keys failed.
    return loaded.exists;
}

// --- Drops ----------------------------------------------------------------------------------

void ProjectIo::fileDroppedOnWindow(const QString &path)
{
    // Only a drop on the window checks the file kind; a drop on the display panel goes straight to
    // loadAnyLayout.
    if (FileUtil::fileKind(path) != FileUtil::FileKind::Project) {
        m_context.messages.warning(QStringLiteral("拖入的文件不是工程文件！"));
        return;
    }
    loadAnyLayout(path);
}

void ProjectIo::fileDroppedOnDisplay(const QString &path)
{
    loadAnyLayout(path);
}

bool ProjectIo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_mainWindow && watched != m_display)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // A drag with no local file is not accepted and goes on to the widget's own handling.
        if (droppedFile(enter->mimeData()).isEmpty())
            return false;
        enter->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Which loader runs depends on the widget the file was dropped on.
        if (watched == m_display)
            fileDroppedOnDisplay(path);
        else
            fileDroppedOnWindow(path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
