#include "StartupWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

StartupWindow::StartupWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("软件初始化()"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("初始化进度"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    setFixedSize(400, 60);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void StartupWindow::setStep(const QString &caption)
{
    setWindowTitle(caption);
}

void StartupWindow::setProgress(int percent)
{
    m_progress->setValue(percent);
}

int StartupWindow::progress() const
{
    return m_progress->value();
}

void StartupWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closeRequested();
}
