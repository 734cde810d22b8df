/*
 * Shows a page of the manual, given as a local HTML file, in a browser that fills a dialog;
 * showPage loads the page, sizes and centres the dialog over a given window, then brings it to the
 * front.
 */
#include "ManualWindow.h"

#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

ManualWindow::ManualWindow(QWidget *parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmManual"));
    setWindowTitle(QStringLiteral("操作说明"));
    m_browser->setObjectName(QStringLiteral("txtManual"));
    m_browser->setAccessibleName(QStringLiteral("操作说明"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    setMinimumSize(480, 360);
}

void ManualWindow::showPage(const QString &path, QWidget *over)
{
    m_browser->setSource(QUrl::fromLocalFile(path));
    if (over) {
        const QRect area = over->screen() ? over->screen()->availableGeometry() : over->geometry();
        // Three quarters of the area's width and seven eighths of its height, capped at 960 by
        // 800: a 1920 by 1080 screen gives 1440 and 945, so 960 by 800.
        resize(qMin(960, area.width() * 3 / 4), qMin(800, area.height() * 7 / 8));
        move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}
