/*
 * Creates the import window on first use, either through importRequested or a call to
 * importWindow, with its own NameLibrary and SeveralFilesImport. It forwards handed-over names
 * into the frame's draw, and edit requests to the openInEditor callback.
 */
#include "MultiFileWiring.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "MainWindow.h"
#include "MultiFileDraw.h"
#include "NameLibrary.h"
#include "SeveralFilesFrame.h"
#include "SeveralFilesImport.h"
#include "SeveralFilesImportWindow.h"

MultiFileWiring::MultiFileWiring(AppContext &context, MainWindow &mainWindow,
                                 std::function<void(const QString &)> openInEditor, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
    , m_openInEditor(std::move(openInEditor))
{
    setObjectName(QStringLiteral("multiFileWiring"));
    // If the main window has no several-files frame at construction, the import request is never
    // connected.
    if (SeveralFilesFrame *frame = m_mainWindow.severalFilesFrame())
        connect(frame, &SeveralFilesFrame::importRequested, this, [this] { importWindow().showLibrary(); });
}

MultiFileWiring::~MultiFileWiring()
{
    // The import window has no parent, so it is deleted here; the library and the import are
    // children and go with this object.
    delete m_importWindow;
}

SeveralFilesImportWindow &MultiFileWiring::importWindow()
{
    if (m_importWindow)
        return *m_importWindow;
    m_nameLibrary = new NameLibrary(m_context.paths.nameFolder(), this);
    m_import = new SeveralFilesImport(*m_nameLibrary, this);
    m_importWindow = new SeveralFilesImportWindow(m_context, *m_import);
    connect(m_importWindow, &SeveralFilesImportWindow::namesHandedOver, this,
            [this](const QStringList &entries, const QList<MultiFileRow> &rows, const QString &source) {
                // The frame is looked up at hand-over time, and nothing is done if there is none.
                if (SeveralFilesFrame *frame = m_mainWindow.severalFilesFrame())
                    frame->draw().handOver(entries, rows, source);
            });
    // Saving there does not refresh this window's list: the operator ticks afresh anyway.
    connect(m_importWindow, &SeveralFilesImportWindow::editRequested, this,
            [this](const QString &path) { m_openInEditor(path); });
    return *m_importWindow;
}
