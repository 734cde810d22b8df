/*
 * Connects four main-window menu items to the manual, the updater, the about box and the home
 * page. Each action finds its file or address when chosen and warns through the program's messages
 * when it is missing or cannot be opened. The manual window is built only when the desktop cannot
 * open the manual, and is deleted here.
 */
#include "HelpWiring.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "MainWindow.h"
#include "ManualWindow.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "Settings.h"
#include "WebApi.h"
#include "WindowRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

HelpWiring::HelpWiring(AppContext &context, MainWindow &mainWindow, QString programFolder, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
    , m_programFolder(std::move(programFolder))
{
    attachMenuItem(m_mainWindow, QStringLiteral("mnuHelp"), this, [this] { showManual(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuUpdate"), this, [this] { startUpdater(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuAbout"), this, [this] { showAbout(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuStudio"), this, [this] { openHomePage(); });
}

HelpWiring::~HelpWiring()
{
    delete m_manualWindow;
}

// Only the extension differs by platform; the folder comes from the caller.
QString HelpWiring::updaterPath(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return programFolder + QStringLiteral("/zaduraviraze_vevudu.exe");
#else
    return programFolder + QStringLiteral("/zaduraviraze_vevudu");
#endif
}

QString HelpWiring::manualPath(const QString &programFolder)
{
    // A build keeps the manual beside the program; the package puts it under share/ next to bin/.
    const QString candidates[] = {
        programFolder + QStringLiteral("/manual/index.html"),
        programFolder + QStringLiteral("/../share/velmora/manual/index.html"),
    };
    // The first existing file wins; cleanPath folds the ".." of the packaged path.
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

void HelpWiring::showManual()
{
    const QString path = manualPath(m_programFolder);
    if (path.isEmpty()) {
        m_context.messages.warning(
            QStringLiteral("找不到操作说明(应在程序文件夹的 manual 文件夹中),请重新安装本软件。"));
        return;
    }
    // The desktop's browser shows the pictures at their best; without one the program's own
    // window reads the same pages.
    if (m_context.platform.processes->openDocument(path))
        return;
    // Built only after the desktop refuses the page, and then reused.
    if (!m_manualWindow)
        m_manualWindow = new ManualWindow;
    m_manualWindow->showPage(path, &m_mainWindow);
}

void HelpWiring::startUpdater()
{
    const QString updater = updaterPath(m_programFolder);
    if (!QFileInfo(updater).isFile()) {
        m_context.messages.warning(QStringLiteral("本软件没有附带更新程序(") + QDir::toNativeSeparators(updater)
                                   + QStringLiteral("),无法自动更新。请到 Velmora软件工作室 的网站下载新版本。"));
        return;
    }
    // The program's version is the updater's only argument.
    if (!m_context.platform.processes->startDetached(updater, {MessageMeans::version()}))
        m_context.messages.warning(QStringLiteral("无法启动更新程序: ") + QDir::toNativeSeparators(updater));
}

QString HelpWiring::aboutText() const
{
    const QStringList lines = {
        MessageMeans::productName() + QStringLiteral(" V") + MessageMeans::version(),
        QString(),
        QStringLiteral("许可: 本软件版权归 Velmora软件工作室 所有; 其中的 Qt 库按 GNU LGPL 第 3 版许可使用。"),
        QStringLiteral("数据文件夹: ") + QDir::toNativeSeparators(m_context.paths.dataDir()),
        QStringLiteral("Qt 版本: ") + QString::fromLatin1(qVersion()) + QStringLiteral(" (编译时 ")
            + QStringLiteral(QT_VERSION_STR) + u')',
    };
    // Lines are joined with CR LF, the blank second line separating the name from the details.
    return lines.join(QStringLiteral("\r\n"));
}

void HelpWiring::showAbout()
{
    m_context.messages.information(aboutText());
}

QString HelpWiring::homePage() const
{
    // Read only here and never written by the program: a deployment sets it by hand.
    const QString stored = m_context.settings.read(QStringLiteral("Web"), QStringLiteral("HomePage")).trimmed();
    // A non-blank stored address wins; otherwise the web API's root page is used.
    if (!stored.isEmpty())
        return stored;
    return WebApiConfig::fromSettings(m_context.settings).pageAddress(QStringLiteral("/")).toString();
}

void HelpWiring::openHomePage()
{
    const QString page = homePage();
    if (!m_context.platform.processes->openUrl(page))
        m_context.messages.warning(QStringLiteral("无法打开网页: ") + page);
}
