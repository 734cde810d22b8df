/*
 * Connects the main window's menu items to the secondary windows, building each window the first
 * time it is asked for. The constructor connects the menu actions and the import request, and
 * creates the question and multi-file wiring as children. Each accessor caches the pointer it
 * creates, and the destructor deletes the windows that have no parent. The import window and the
 * text editor are linked: an edit request from the import window opens the file in the editor, and
 * a save in the editor announces a change to the name library if one was built.
 */
#include "WindowRegistry.h"

#include "AppContext.h"
#include "CandidateLock.h"
#include "DataPaths.h"
#include "DrawSession.h"
#include "HistoryWindow.h"
#include "ImportWindow.h"
#include "MainWindow.h"
#include "MultiFileWiring.h"
#include "NameImport.h"
#include "NameLibrary.h"
#include "QuestionWiring.h"
#include "SettingsWindow.h"
#include "TextEditorWindow.h"
#include "UnlockWindow.h"

#include <QAction>

QAction *attachMenuItem(MainWindow &mainWindow, const QString &objectName, QObject *context, std::function<void()> slot)
{
    QAction *action = mainWindow.action(objectName);
    if (!action)
        return nullptr;
    // `context` is the receiver, so the connection goes when `context` is destroyed; the slot is
    // moved into the lambda.
    QObject::connect(action, &QAction::triggered, context, [slot = std::move(slot)] { slot(); });
    action->setEnabled(true);
    return action;
}

namespace {
// Show, raise, then activate, so a window that is already open also comes to the front and takes
// the focus.
void bringUp(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
} // namespace

WindowRegistry::WindowRegistry(AppContext &context, DrawSession &session, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_session(session)
    , m_mainWindow(mainWindow)
    , m_lock(std::make_unique<CandidateLock>(context.settings, session))
{
    connect(&m_mainWindow, &MainWindow::nameImportRequested, this, [this] { importWindow().showFor(m_session); });
    m_questions = new QuestionWiring(context, session, mainWindow, this);
    // Its pointer is not kept; as a child of the registry it lives as long as the registry does.
    new MultiFileWiring(
        context, mainWindow, [this](const QString &path) { textEditor().openfile(path); }, this);
    attachMenuItem(m_mainWindow, QStringLiteral("mnuSystemSettings"), this, [this] { bringUp(settingsWindow()); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuLock"), this, [this] { lockMenuTriggered(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuViewHistory"), this, [this] { historyWindow().showHistory(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuClearHistory"), this,
                   [this] { HistoryWindow::clearHistory(m_context); });
}

WindowRegistry::~WindowRegistry()
{
    // Only these four have no parent. The history window belongs to the main window, and the
    // library and import model are children of this object, so Qt deletes those.
    delete m_importWindow;
    delete m_textEditor;
    delete m_settingsWindow;
    delete m_unlockWindow;
}

ImportWindow &WindowRegistry::importWindow()
{
    if (!m_importWindow) {
        // The library is created only here. The editor's save handler checks for null because
        // MultiFileWiring can open the editor before the import window was ever built.
        m_nameLibrary = new NameLibrary(m_context.paths.nameFolder(), this);
        m_nameImport = new NameImport(*m_nameLibrary, m_context.random, this);
        m_importWindow = new ImportWindow(m_context, *m_nameImport);
        connect(m_importWindow, &ImportWindow::editRequested, this,
                [this](const QString &path) { textEditor().openfile(path); });
    }
    return *m_importWindow;
}

TextEditorWindow &WindowRegistry::textEditor()
{
    if (!m_textEditor) {
        m_textEditor = new TextEditorWindow(m_context);
        connect(m_textEditor, &TextEditorWindow::saved, this, [this] {
            if (m_nameLibrary)
                m_nameLibrary->announceChange();
        });
    }
    return *m_textEditor;
}

SettingsWindow &WindowRegistry::settingsWindow()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(m_context);
        // Filled from the stored settings when first built; loadSettingsWindow refreshes a window
        // that already exists.
        m_settingsWindow->loadSettings();
    }
    return *m_settingsWindow;
}

UnlockWindow &WindowRegistry::unlockWindow()
{
    if (!m_unlockWindow)
        m_unlockWindow = new UnlockWindow(m_context, *m_lock);
    return *m_unlockWindow;
}

HistoryWindow &WindowRegistry::historyWindow()
{
    // A child of the main window, so it goes with it.
    if (!m_historyWindow)
        m_historyWindow = new HistoryWindow(m_context, &m_mainWindow);
    return *m_historyWindow;
}

void WindowRegistry::loadSettingsWindow()
{
    // A window not built yet fills its fields from the settings when it is: that happens after
    // the main window's first frame, which this step must not hold up.
    if (m_settingsWindow)
        m_settingsWindow->loadSettings();
}

void WindowRegistry::applyStoredLock()
{
    m_lock->applyStored();
}

void WindowRegistry::lockMenuTriggered()
{
    // One menu item both locks and unlocks: when unlocked it locks at once with no prompt, and
    // when locked it opens the unlock window instead of unlocking.
    if (!m_lock->isLocked()) {
        m_lock->lock();
        return;
    }
    bringUp(unlockWindow());
}
