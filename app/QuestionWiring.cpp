/*
 * Creates the question bank's import window and full-screen window the first time each is asked
 * for, and opens the import window's bank when the main window requests a question import. The
 * QuestionImport over the question folder is built together with the import window that works on
 * it.
 */
#include "QuestionWiring.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "MainWindow.h"
#include "QuestionFullScreenWindow.h"
#include "QuestionImport.h"
#include "QuestionImportWindow.h"

QuestionWiring::QuestionWiring(AppContext &context, DrawSession &session, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_session(session)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("questionWiring"));
    connect(&m_mainWindow, &MainWindow::questionImportRequested, this, [this] { importWindow().showBank(); });
}

QuestionWiring::~QuestionWiring()
{
    // The import window is deleted first, while the QuestionImport it was built on still exists;
    // that child is deleted later by QObject.
    delete m_importWindow;
    delete m_fullScreen;
}

QuestionImportWindow &QuestionWiring::importWindow()
{
    if (!m_importWindow) {
        m_import = new QuestionImport(m_context.paths.questionFolder(), this);
        m_importWindow = new QuestionImportWindow(m_context, *m_import, m_session);
    }
    return *m_importWindow;
}

QuestionFullScreenWindow &QuestionWiring::fullScreenWindow()
{
    if (!m_fullScreen)
        m_fullScreen = new QuestionFullScreenWindow(m_context, m_session, m_mainWindow);
    return *m_fullScreen;
}

void QuestionWiring::openFullScreen()
{
    fullScreenWindow().open();
}
