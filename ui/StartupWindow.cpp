/*
 * Shows start-up progress in a small fixed window: the title carries the caption of the running
 * step and a flat bar from 0 to 100 carries the percent. The constructor fixes the size at 400 by
 * 60 pixels and centres the window on the primary screen's available area. Closing it is accepted
 * and reported through closeRequested, so whoever listens decides what happens next.
 */
#include "StartupWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The bar repaints at once at every step of the start-up; the style's bar, with its gradient and
// stripes, took longer to paint than the steps themselves took to run. A flat bar is drawn in a
// few fills.
class PlainProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        // The range is taken in 64 bits so that a range as wide as the whole int type cannot
        // overflow; an empty or inverted range draws no fill.
        const qint64 span = qint64(maximum()) - minimum();
        if (span > 0 && value() > minimum()) {
            const QRect inside = rect().adjusted(1, 1, -1, -1);
            // The fill is proportional to the value's place in the range: with a range of 0 to
            // 100, a value of 25 and an inner width of 378 pixels, 378 * 25 / 100 gives 94 pixels.
            const int filled = int(inside.width() * (qint64(value()) - minimum()) / span);
            painter.fillRect(QRect(inside.topLeft(), QSize(filled, inside.height())), palette().highlight());
        }
        // The border goes on last, over the fill, and is pulled in by one pixel so the pen stays
        // inside the widget.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

StartupWindow::StartupWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_progress(new PlainProgressBar(this))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("软件初始化()"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("初始化进度"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    setFixedSize(400, 60);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The window is centred on the area left free of task bars, or left where it is when there
        // is no primary screen.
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
