#pragma once

#include <QObject>

#include <functional>
#include <memory>

struct AppContext;
class CandidateLock;
class DrawSession;
class HistoryWindow;
class ImportWindow;
class MainWindow;
class NameImport;
class NameLibrary;
class QAction;
class QuestionWiring;
class SettingsWindow;
class TextEditorWindow;
class UnlockWindow;

// The secondary windows of one run (name import, text editor, system settings, unlock prompt,
// history viewer), each created on first use, and the candidate-list lock. It connects the main
// window's menu items and buttons that open them.
class WindowRegistry : public QObject
{
    Q_OBJECT

public:
    WindowRegistry(AppContext &context, DrawSession &session, MainWindow &mainWindow, QObject *parent = nullptr);
    ~WindowRegistry() override;

    // Start-up: the system settings window takes the stored settings into its fields.
    void loadSettingsWindow();
    // Start-up: a stored locked state locks the candidate list.
    void applyStoredLock();

    CandidateLock &lock() { return *m_lock; }
    // "锁定候选列表" / "解锁候选列表".
    void lockMenuTriggered();

    ImportWindow &importWindow();
    TextEditorWindow &textEditor();
    SettingsWindow &settingsWindow();
    UnlockWindow &unlockWindow();
    HistoryWindow &historyWindow();
    // The question kind's import and full-screen windows.
    QuestionWiring &questions() { return *m_questions; }

private:
    AppContext &m_context;
    DrawSession &m_session;
    MainWindow &m_mainWindow;
    std::unique_ptr<CandidateLock> m_lock;
    QuestionWiring *m_questions = nullptr; // a child

    // Top-level windows without a parent; owned here.
    // The name library and what the import window read from it; children.
    NameLibrary *m_nameLibrary = nullptr;
    NameImport *m_nameImport = nullptr;
    ImportWindow *m_importWindow = nullptr;
    TextEditorWindow *m_textEditor = nullptr;
    SettingsWindow *m_settingsWindow = nullptr;
    UnlockWindow *m_unlockWindow = nullptr;
    HistoryWindow *m_historyWindow = nullptr;
};

// Connects the main window's menu item `objectName` to `slot` and enables it: the attachment
// point of a feature's window. Returns null (and connects nothing) when there is no such item.
QAction *attachMenuItem(MainWindow &mainWindow, const QString &objectName, QObject *context,
                        std::function<void()> slot);
