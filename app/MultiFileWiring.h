#pragma once

#include <QObject>

#include <functional>

struct AppContext;
class DrawSession;
class MainWindow;
class NameLibrary;
class SeveralFilesImport;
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
    // Its own view of the name library: saving in the editor leaves the ticks as they are.
    NameLibrary *m_nameLibrary = nullptr; // a child
    SeveralFilesImport *m_import = nullptr; // a child
    SeveralFilesImportWindow *m_importWindow = nullptr;
};
