/*
 * Creates the name-import, text-editor, settings and unlock windows the first time each is asked
 * for, and connects them to the main window's signals and to each other. An edit request from the
 * import window opens the file in the editor, and a save in the editor reloads the import window's
 * file list. The candidate-list lock is kept here as a flag and mirrored on the main window.
 * applyStoredLock reads it from the settings file at start-up, and locking writes it there.
 */
#include "SourceWindows.h"

#include "AppContext.h"
#include "ImportWindow.h"
#include "MainWindow.h"
#include "Settings.h"
#include "SettingsWindow.h"
#include "TextEditorWindow.h"
#include "UnlockWindow.h"

namespace {
const QString kLock = QStringLiteral("SystemLock");
const QString kState = QStringLiteral("State");

// "True"/"False", and numbers (non-zero is true), like every switch of the settings file.
bool switchValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    // For example, "1" or "-2.5" gives true, while "0", "False" or "yes" gives false.
    const double number = t.toDouble(&ok);
    return ok && number != 0;
}
} // namespace

SourceWindows::SourceWindows(AppContext &context, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
{
    connect(&m_mainWindow, &MainWindow::nameImportRequested, this,
            [this] { importWindow().showme(m_mainWindow); });
    connect(&m_mainWindow, &MainWindow::systemSettingsRequested, this, [this] {
        SettingsWindow &window = settingsWindow();
        window.show();
        window.raise();
        window.activateWindow();
    });
    connect(&m_mainWindow, &MainWindow::lockMenuTriggered, this, &SourceWindows::lockMenuTriggered);
}

SourceWindows::~SourceWindows()
{
    delete m_importWindow;
    delete m_textEditor;
    delete m_settingsWindow;
    delete m_unlockWindow;
}

ImportWindow &SourceWindows::importWindow()
{
    if (!m_importWindow) {
        m_importWindow = new ImportWindow(m_context);
        connect(m_importWindow, &ImportWindow::editRequested, this,
                [this](const QString &path) { textEditor().openfile(path); });
    }
    return *m_importWindow;
}

TextEditorWindow &SourceWindows::textEditor()
{
    if (!m_textEditor) {
        m_textEditor = new TextEditorWindow(m_context);
        connect(m_textEditor, &TextEditorWindow::saved, this, [this] {
            // The editor can be opened and saved before any import window exists; then there is no
            // list to refresh.
            if (m_importWindow)
                m_importWindow->Loadfilelist();
        });
    }
    return *m_textEditor;
}

SettingsWindow &SourceWindows::settingsWindow()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(m_context);
        m_settingsWindow->loadSettings();
    }
    return *m_settingsWindow;
}

UnlockWindow &SourceWindows::unlockWindow()
{
    if (!m_unlockWindow) {
        m_unlockWindow = new UnlockWindow(m_context);
        connect(m_unlockWindow, &UnlockWindow::unlocked, this, &SourceWindows::unlocked);
    }
    return *m_unlockWindow;
}

void SourceWindows::loadSettingsWindow()
{
    if (m_settingsWindow)
        m_settingsWindow->loadSettings();
    else
        settingsWindow(); // loads its fields when created
}

void SourceWindows::applyStoredLock()
{
    // Any stored value that is not a true switch leaves the candidate list as it is.
    if (!switchValue(m_context.settings.read(kLock, kState)))
        return;
    m_locked = true;
    m_mainWindow.setPoolLocked(true);
}

void SourceWindows::lockMenuTriggered()
{
    // When unlocked, the menu item locks at once with no prompt. When locked, only the prompt's
    // unlocked signal clears the lock.
    if (!m_locked) {
        lock();
        return;
    }
    UnlockWindow &prompt = unlockWindow();
    prompt.show();
    prompt.raise();
    prompt.activateWindow();
}

void SourceWindows::lock()
{
    m_context.settings.write(kLock, kState, QStringLiteral("True"));
    m_locked = true;
    m_mainWindow.setPoolLocked(true);
}

void SourceWindows::unlocked()
{
    m_locked = false;
    m_mainWindow.setPoolLocked(false);
}
