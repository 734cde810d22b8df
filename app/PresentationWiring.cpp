/*
 * Creates all five presentation windows at construction, none with a parent, and deletes them in
 * the destructor. Main-window menu items and the FloatingWindow and FloatingHost signals lead into
 * the enter and leave functions. These swap the main window for a presentation window and back,
 * keeping the three view-mode actions checked as one group. Full-screen and split modes use the
 * same FullScreenWindow and differ only in the screen it is shown on.
 */
#include "PresentationWiring.h"

#include "QuestionWiring.h"

#include "AppContext.h"
#include "DrawSession.h"
#include "FloatingHost.h"
#include "FloatingSettingsWindow.h"
#include "FloatingWindow.h"
#include "FullScreenEditor.h"
#include "FullScreenWindow.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "SettingsWindow.h"
#include "VelmoraApplication.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

PresentationWiring::PresentationWiring(VelmoraApplication &application, AppContext &context, DrawSession &session,
                                       MainWindow &mainWindow, WindowRegistry &registry, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_session(session)
    , m_mainWindow(mainWindow)
    , m_registry(registry)
    , m_fullScreen(new FullScreenWindow(context, session))
    , m_editor(new FullScreenEditor(context))
    , m_floating(new FloatingWindow(context, session))
    , m_floatingSettings(new FloatingSettingsWindow(context, *m_floating))
    , m_floatingHost(new FloatingHost)
{
    const auto bringUp = [](QWidget *window) {
        window->show();
        window->raise();
        window->activateWindow();
    };
    // The stored look, with start-up's defaults for whatever was missing.
    m_floatingSettings->applyStored();
    // applyStored runs twice: once here, and once more when start-up reports it has finished.
    connect(&application, &VelmoraApplication::startupFinished, m_floatingSettings,
            &FloatingSettingsWindow::applyStored);
    attachMenuItem(m_mainWindow, QStringLiteral("mnuFloatMode"), this, [this] { enterFloating(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuFloatSettings"), this,
                   [this, bringUp] { bringUp(m_floatingSettings); });
    connect(m_floating, &FloatingWindow::menuRequested, m_floatingHost, &FloatingHost::popupMenu);
    connect(m_floating, &FloatingWindow::exitRequested, this, &PresentationWiring::leaveFloating);
    connect(m_floatingHost, &FloatingHost::exitRequested, this, &PresentationWiring::leaveFloating);
    connect(m_floatingHost, &FloatingHost::settingsRequested, this, [this, bringUp] { bringUp(m_floatingSettings); });
    connect(m_floatingHost, &FloatingHost::instructionsRequested, this,
            [this] { m_context.messages.information(QStringLiteral("双击窗体即可开始/停止抽取")); });

    connect(m_fullScreen, &FullScreenWindow::leaveRequested, this, &PresentationWiring::leaveFullScreen);
    attachMenuItem(m_mainWindow, QStringLiteral("mnuFullScreenMode"), this, [this] { enterFullScreen(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuSplitScreenMode"), this, [this] { enterSplitScreen(); });

    // "设置全屏背景" in the system settings window opens the editor with the stored layout.
    const QList<QPushButton *> buttons = m_registry.settingsWindow().findChildren<QPushButton *>();
    // Every button whose text matches exactly is enabled and connected; if none matches, nothing
    // is connected.
    for (QPushButton *button : buttons) {
        if (button->text() != QStringLiteral("设置全屏背景"))
            continue;
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, [this] {
            // The editor is re-initialised on each click, before it is shown.
            m_editor->init();
            m_editor->show();
            m_editor->raise();
            m_editor->activateWindow();
        });
    }
}

PresentationWiring::~PresentationWiring()
{
    // The settings window holds a reference to m_floating, so it is deleted before it.
    delete m_floatingHost;
    delete m_floatingSettings;
    delete m_floating;
    delete m_editor;
    delete m_fullScreen;
}

void PresentationWiring::enterFullScreen()
{
    // The question kind has a full-screen window of its own.
    if (m_session.kind() == DrawSession::Kind::Question) {
        // The question kind only hands over here: the marks stay as they were and the main window
        // stays up.
        m_registry.questions().openFullScreen();
        return;
    }
    // The screen is read while the main window is still shown, before it is hidden.
    QScreen *screen = mainScreen();
    setModeMarks("mnuFullScreenMode");
    m_fullScreen->useUserSetting();
    m_mainWindow.hide();
    m_fullScreen->showOn(screen);
}

void PresentationWiring::enterSplitScreen()
{
    if (m_session.kind() == DrawSession::Kind::Question) {
        m_context.messages.warning(QStringLiteral("暂不开启此功能"));
        return;
    }
    // In split mode the main window stays visible and useUserSetting is not called; the
    // full-screen window goes to the audience screen.
    m_fullScreen->showOn(audienceScreen());
    setModeMarks("mnuFullScreenMode");
}

void PresentationWiring::leaveFullScreen()
{
    m_fullScreen->hide();
    // A maximised main window brings back the mnuAdvancedMode mark, otherwise mnuSimpleMode.
    setModeMarks(m_mainWindow.isMaximized() ? "mnuAdvancedMode" : "mnuSimpleMode");
    m_mainWindow.show();
    m_mainWindow.raise();
    m_mainWindow.activateWindow();
}

void PresentationWiring::setModeMarks(const char *marked)
{
    // Compares names by content, so exactly the one equal to marked is checked; actions the main
    // window lacks are skipped.
    for (const char *name : {"mnuSimpleMode", "mnuAdvancedMode", "mnuFullScreenMode"}) {
        if (QAction *action = m_mainWindow.action(QString::fromLatin1(name)))
            action->setChecked(qstrcmp(name, marked) == 0);
    }
}

QScreen *PresentationWiring::mainScreen() const
{
    // Falls back to the primary screen when the main window has no screen.
    if (QScreen *screen = m_mainWindow.screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

QScreen *PresentationWiring::audienceScreen() const
{
    QScreen *operatorScreen = mainScreen();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Picks the first listed screen that is not the operator's; with a single screen that is the
    // operator's own, so the split window lands on the same screen.
    for (QScreen *screen : screens) {
        if (screen != operatorScreen)
            return screen;
    }
    return operatorScreen;
}

void PresentationWiring::enterFloating()
{
    m_mainWindow.hide();
    m_floating->show();
    m_floating->raise();
}

void PresentationWiring::leaveFloating()
{
    m_floating->hide();
    m_mainWindow.show();
    m_mainWindow.raise();
    m_mainWindow.activateWindow();
}
