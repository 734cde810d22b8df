#include "HistoryWindow.h"

#include "AppContext.h"

HistoryWindow::HistoryWindow(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("CHistory"));
    setWindowTitle(QStringLiteral("查看历史记录"));
}

void HistoryWindow::showHistory()
{
    show();
}

void HistoryWindow::clearHistory(AppContext &) {}
