#pragma once

#include <QObject>

struct AppContext;
class ImportWindow;
class MainWindow;
class SettingsWindow;
class TextEditorWindow;
class UnlockWindow;

// The name-file import window, the text editor, the system settings window and the unlock
// prompt: created on first use and connected to the main window's menus and buttons.
class SourceWindows : public QObject
{
    Q_OBJECT

public:
    SourceWindows(AppContext &context, MainWindow &mainWindow, QObject *parent = nullptr);
    ~SourceWindows() override;

    // Start-up: the system settings window takes the stored settings into its fields.
    void loadSettingsWindow();
    // Start-up: a stored "True" lock state locks the candidate list.
    void applyStoredLock();

    bool isLocked() const { return m_locked; }
    // "锁定候选列表" / "解锁候选列表".
    void lockMenuTriggered();

    ImportWindow &importWindow();
    TextEditorWindow &textEditor();
    SettingsWindow &settingsWindow();
    UnlockWindow &unlockWindow();

private:
    void lock();
    void unlocked();

    AppContext &m_context;
    MainWindow &m_mainWindow;
    bool m_locked = false;

    // Top-level windows without a parent; owned here.
    ImportWindow *m_importWindow = nullptr;
    TextEditorWindow *m_textEditor = nullptr;
    SettingsWindow *m_settingsWindow = nullptr;
    UnlockWindow *m_unlockWindow = nullptr;
};
