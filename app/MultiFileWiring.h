#pragma once

#include <QObject>

struct AppContext;
class DrawSession;
class MainWindow;
class SeveralFilesImportWindow;
class WindowRegistry;

// The several-files draw: the import window `Frmdao2` behind "导入多个姓名文件", created on first
// use and owned here, and its hand-over to the main window's several-files frame.
class MultiFileWiring : public QObject
{
    Q_OBJECT

public:
    MultiFileWiring(AppContext &context, MainWindow &mainWindow, WindowRegistry &windows, QObject *parent = nullptr);
    ~MultiFileWiring() override;

    SeveralFilesImportWindow &importWindow();

private:
    AppContext &m_context;
    MainWindow &m_mainWindow;
    WindowRegistry &m_windows;
    SeveralFilesImportWindow *m_importWindow = nullptr;
};
