#pragma once

#include <QObject>

struct AppContext;
class DrawSession;
class MainWindow;
class QuestionFullScreenWindow;
class QuestionImport;
class QuestionImportWindow;

// The question bank's windows: the import window behind "导入题目" and the full-screen question
// window, each created on first use and owned here.
class QuestionWiring : public QObject
{
    Q_OBJECT

public:
    QuestionWiring(AppContext &context, DrawSession &session, MainWindow &mainWindow, QObject *parent = nullptr);
    ~QuestionWiring() override;

    QuestionImportWindow &importWindow();
    QuestionFullScreenWindow &fullScreenWindow();
    // "全屏模式" in the question kind: the main window gives way to the full-screen question window.
    void openFullScreen();

private:
    AppContext &m_context;
    DrawSession &m_session;
    MainWindow &m_mainWindow;
    QuestionImport *m_import = nullptr; // a child
    QuestionImportWindow *m_importWindow = nullptr;
    QuestionFullScreenWindow *m_fullScreen = nullptr;
};
