#pragma once

#include <QObject>

#include <functional>

struct AppContext;
class DrawSession;
class MainWindow;
class SeveralFilesImportWindow;

// The several-files draw: the import window `Frmdao2` behind "导入多个姓名文件", created on first
// use and owned here, and its hand-over to the main window's several-files frame.
class MultiFileWiring : public QObject
{
    Q_OBJECT

public:
    // openInEditor opens a name file in the program's text editor ("编辑").
    MultiFileWiring(AppContext &context, MainWindow &mainWindow, std::function<void(const QString &path)> openInEditor,
                    QObject *parent = nullptr);
    ~MultiFileWiring() override;

    SeveralFilesImportWindow &importWindow();

private:
    AppContext &m_context;
    MainWindow &m_mainWindow;
    std::function<void(const QString &)> m_openInEditor;
    SeveralFilesImportWindow *m_importWindow = nullptr;
};
