#include "MultiFileWiring.h"

#include "MainWindow.h"
#include "MultiFileDraw.h"
#include "SeveralFilesFrame.h"
#include "SeveralFilesImportWindow.h"
#include "TextEditorWindow.h"
#include "WindowRegistry.h"

MultiFileWiring::MultiFileWiring(AppContext &context, MainWindow &mainWindow, WindowRegistry &windows, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("multiFileWiring"));
    if (SeveralFilesFrame *frame = m_mainWindow.severalFilesFrame())
        connect(frame, &SeveralFilesFrame::importRequested, this, [this] { importWindow().showme(); });
}

MultiFileWiring::~MultiFileWiring()
{
    delete m_importWindow;
}

SeveralFilesImportWindow &MultiFileWiring::importWindow()
{
    if (m_importWindow)
        return *m_importWindow;
    m_importWindow = new SeveralFilesImportWindow(m_context);
    connect(m_importWindow, &SeveralFilesImportWindow::namesHandedOver, this,
            [this](const QStringList &entries, const QList<MultiFileRow> &rows, const QString &source) {
                if (SeveralFilesFrame *frame = m_mainWindow.severalFilesFrame())
                    frame->draw().handOver(entries, rows, source);
            });
    // Saving there does not refresh this window's list: the operator ticks afresh anyway.
    connect(m_importWindow, &SeveralFilesImportWindow::editRequested, this,
            [this](const QString &path) { m_windows.textEditor().openfile(path); });
    return *m_importWindow;
}
