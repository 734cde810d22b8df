#pragma once

#include <QObject>

struct AppContext;
class MainWindow;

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

private:
    AppContext &m_context;
    MainWindow &m_mainWindow;
};
