#include "MultiFileWiring.h"

#include "MainWindow.h"
#include "MultiFileDraw.h"
#include "SeveralFilesFrame.h"
#include "SeveralFilesImportWindow.h"

MultiFileWiring::MultiFileWiring(AppContext &context, MainWindow &mainWindow,
                                 std::function<void(const QString &)> openInEditor, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
    , m_openInEditor(std::move(openInEditor))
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
            [this](const QString &path) { m_openInEditor(path); });
    return *m_importWindow;
}
