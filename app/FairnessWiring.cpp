/*
 * Opens the history fairness report from the main window's menu, building the parentless report
 * window on first use and deleting it on destruction.
 */
#include "FairnessWiring.h"

#include "FairnessWindow.h"
#include "WindowRegistry.h"

FairnessWiring::FairnessWiring(AppContext &context, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    attachMenuItem(mainWindow, QStringLiteral("mnuFairness"), this, [this] { window().showReport(); });
}

FairnessWiring::~FairnessWiring()
{
    delete m_window;
}

FairnessWindow &FairnessWiring::window()
{
    if (!m_window)
        m_window = new FairnessWindow(m_context);
    return *m_window;
}
