/*
 * Draws borderless notice windows: TipWindow holds a label and paints a rounded rectangle of its
 * fill colour behind it, with its sizes given in twips and turned into pixels at 15 twips per
 * pixel. placeText sets the text, sizes the window to the label and centres it on the primary
 * screen. BusyTip stays up until it is hidden, while Toast starts a 1 ms timer that lowers the
 * window's opacity step by step, then hides the window and emits faded.
 */
#include "TipWindows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int twips(int value)
{
    // Rounds to the nearest pixel: 615 twips gives (615 + 7) / 15 = 41 pixels, 500 gives 33 and
    // 120 gives 8.
    return (value + TipWindow::kTwipsPerPixel / 2) / TipWindow::kTwipsPerPixel;
}
} // namespace

TipWindow::TipWindow(const QColor &fill, const QColor &textColor, bool bold, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
    , m_fill(fill)
    , m_label(new QLabel(this))
{
    // The translucent background lets the corners outside the rounded rectangle show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font = m_label->font();
    font.setPointSize(15);
    font.setBold(bold);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    m_label->setPalette(palette);
    m_label->setAutoFillBackground(false);
    m_label->move(twips(kTextOffsetTwips), twips(kTextOffsetTwips));
    setFixedHeight(twips(kHeightTwips));
}

QString TipWindow::text() const
{
    return m_label->text();
}

void TipWindow::placeText(const QString &text)
{
    m_label->setText(text);
    // The tip never takes the focus; a reader hears its text as the window's description.
    setAccessibleDescription(text);
    m_label->adjustSize();
    // The width follows the label measured just above, so a longer text makes a wider window of
    // the same height.
    setFixedWidth(m_label->width() + twips(kExtraWidthTwips));
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TipWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    // The corner radius is a quarter of the height, 10.25 pixels for the 41-pixel height.
    const qreal radius = height() / 4.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

BusyTip::BusyTip()
    : TipWindow(QColor(0, 255, 255), QColor(255, 0, 0), false, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Tip"));
    setAccessibleName(QStringLiteral("请稍候"));
    label()->setObjectName(QStringLiteral("Label1"));
    placeText(QStringLiteral("读取文件中..."));
}

void BusyTip::showText(const QString &text)
{
    placeText(text);
    show();
    raise();
}

Toast::Toast()
    : TipWindow(QColor(255, 0, 0), QColor(255, 255, 0), true,
                Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Tip2"));
    setAccessibleName(QStringLiteral("提示"));
    label()->setObjectName(QStringLiteral("Label1"));
    m_fade.setInterval(1);
    m_fade.setTimerType(Qt::PreciseTimer);
    connect(&m_fade, &QTimer::timeout, this, &Toast::fadeStep);
}

void Toast::showText(const QString &text)
{
    placeText(text);
    // The counter and opacity go back to full before showing, so a toast that was still fading
    // starts its fade again from the top.
    m_counter = 255;
    setWindowOpacity(1.0);
    show();
    raise();
    m_fade.start();
}

void Toast::fadeStep()
{
    m_counter -= 2;
    // From 255 the counter runs 253, 251 and so on down to 3; the step that leaves 1 stops the
    // timer and hides the window.
    if (m_counter >= 2) {
        setWindowOpacity(m_counter / 255.0);
        return;
    }
    m_fade.stop();
    hide();
    emit faded();
}
