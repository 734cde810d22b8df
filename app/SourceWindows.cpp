#include "SourceWindows.h"

#include "AppContext.h"
#include "MainWindow.h"

SourceWindows::SourceWindows(AppContext &context, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
{
}

SourceWindows::~SourceWindows() = default;

void SourceWindows::loadSettingsWindow() {}

void SourceWindows::applyStoredLock() {}
