#pragma once

#include <QObject>

struct AppContext;
class DrawSession;
class FloatingHost;
class FloatingSettingsWindow;
class FloatingWindow;
class FullScreenEditor;
class FullScreenWindow;
class MainWindow;
class QScreen;
class VelmoraApplication;
class WindowRegistry;

// The presentation windows of one run: the full-screen draw window and its layout editor, the
// floating window with its settings window and host. It connects the main window's view-mode
// items, "悬浮窗设置" and the settings window's "设置全屏背景", and applies the stored floating
// settings once start-up has filled them in.
class PresentationWiring : public QObject
{
    Q_OBJECT

public:
    PresentationWiring(VelmoraApplication &application, AppContext &context, DrawSession &session,
                       MainWindow &mainWindow, WindowRegistry &registry, QObject *parent = nullptr);
    ~PresentationWiring() override;

    FullScreenWindow &fullScreen() { return *m_fullScreen; }
    FullScreenEditor &editor() { return *m_editor; }
    FloatingWindow &floating() { return *m_floating; }
    FloatingSettingsWindow &floatingSettings() { return *m_floatingSettings; }
    FloatingHost &floatingHost() { return *m_floatingHost; }

    // "全屏模式" and "全屏(分屏)模式".
    void enterFullScreen();
    void enterSplitScreen();
    // Esc in the full-screen window: the main window comes back with the marks of its state.
    void leaveFullScreen();
    // "悬浮窗模式" and `exitout1`; neither changes the view-mode marks.
    void enterFloating();
    void leaveFloating();

private:
    void setModeMarks(const char *marked);
    // The screen the operator has the main window on; with several screens, the split mode
    // takes another one, where the audience looks.
    QScreen *mainScreen() const;
    QScreen *audienceScreen() const;

    AppContext &m_context;
    DrawSession &m_session;
    MainWindow &m_mainWindow;
    WindowRegistry &m_registry;
    // Top-level windows without a parent; owned here.
    FullScreenWindow *m_fullScreen = nullptr;
    FullScreenEditor *m_editor = nullptr;
    FloatingWindow *m_floating = nullptr;
    FloatingSettingsWindow *m_floatingSettings = nullptr;
    FloatingHost *m_floatingHost = nullptr;
};
