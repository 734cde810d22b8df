/*
 * Shows the draw session's display text in a frameless, always-on-top tool window that the
 * settings window sizes, colours and fades. Sizes arrive in twips and are divided by
 * TwipsPerPixel. One event filter, installed on the window, the text label and the "X" label,
 * turns mouse input into draw toggling, window dragging, a menu request and an exit request. The
 * text follows DrawSession::displayChanged.
 */
#include "FloatingWindow.h"

#include "AppContext.h"
#include "CachedTextLabel.h"
#include "CommitmentBadge.h"
#include "DrawSession.h"
#include "MessageMeans.h"
#include "ReadableText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

FloatingWindow::FloatingWindow(AppContext &context, DrawSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_context(context)
    , m_session(session)
{
    setObjectName(QStringLiteral("Frmout"));
    setWindowTitle(QStringLiteral("悬浮窗"));
    setAccessibleName(QStringLiteral("悬浮窗"));
    // Nothing else says how to draw here. The window is rarely the active one (the operator
    // works in the main window), and Qt shows tool tips of inactive windows only when asked to.
    const QString hint = QStringLiteral("双击窗体开始/停止抽取");
    setToolTip(hint);
    setAccessibleDescription(hint);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAutoFillBackground(true);

    m_text = new CachedTextLabel(QString(), this);
    m_text->setObjectName(QStringLiteral("Label1"));
    m_text->setAccessibleName(QStringLiteral("抽取结果"));
    m_text->setToolTip(hint);
    m_text->setAccessibleDescription(hint);
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    // 120 twips divided by 15 gives an 8-pixel margin from the top-left corner.
    m_text->move(120 / TwipsPerPixel, 120 / TwipsPerPixel);
    QFont textFont(QStringLiteral("宋体"));
    textFont.setPointSize(36);
    m_text->setFont(textFont);

    m_close = new QLabel(QStringLiteral("X"), this);
    m_close->setObjectName(QStringLiteral("lblClose"));
    m_close->setAccessibleName(QStringLiteral("退出悬浮框模式"));
    m_close->setToolTip(QStringLiteral("退出悬浮框模式"));
    QFont closeFont(QStringLiteral("宋体"));
    closeFont.setPointSize(12);
    closeFont.setBold(true);
    m_close->setFont(closeFont);
    QPalette red = m_close->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_close->setPalette(red);
    m_close->adjustSize();

    // All three widgets share one filter, so double-click and drag also work over the text;
    // mouseEvent keeps the "X" label out of toggling and dragging.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_close)})
        w->installEventFilter(this);

    setBackColor(QColor(192, 255, 255));
    // The design size of 3045×1035 twips becomes 203×69 pixels at 15 twips per pixel.
    resize(3045 / TwipsPerPixel, 1035 / TwipsPerPixel);
    setOpacity(DesignOpacity);

    connect(&m_session, &DrawSession::displayChanged, this, &FloatingWindow::showDisplayText);
    showDisplayText();
    // Created last, so the badge is stacked above the text label among the window's children.
    m_badge = new CommitmentBadge(this, CommitmentBadge::Placement::Fill);
}

FloatingWindow::~FloatingWindow() = default;

// Integer division truncates, so 1000 twips gives 66 pixels; qMax stops a size under 15 twips from
// becoming 0 pixels.
void FloatingWindow::setHeightTwips(int twips)
{
    if (twips > 0)
        resize(width(), qMax(1, twips / TwipsPerPixel));
}

void FloatingWindow::setWidthTwips(int twips)
{
    if (twips > 0)
        resize(qMax(1, twips / TwipsPerPixel), height());
}

void FloatingWindow::setBackColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // The label gets the same colour as its backdrop, so the text area matches the window
    // background.
    m_text->setBackdrop({color});
}

void FloatingWindow::setTextColor(const QColor &color)
{
    QPalette p = m_text->palette();
    p.setColor(QPalette::WindowText, color);
    m_text->setPalette(p);
}

void FloatingWindow::setTextPointSize(int points)
{
    if (points <= 0)
        return;
    QFont f = m_text->font();
    f.setPointSize(points);
    m_text->setFont(f);
    // Resizes the label to fit the text in the new font.
    m_text->adjustSize();
}

int FloatingWindow::textPointSize() const
{
    return m_text->font().pointSize();
}

// The clamp keeps the window at least 50/255 opaque; the design value 200 gives a window opacity
// of about 0.78.
void FloatingWindow::setOpacity(int value)
{
    m_opacity = qBound(50, value, 255);
    setWindowOpacity(m_opacity / 255.0);
}

void FloatingWindow::toggleDraw()
{
    // With no candidates, the session is left untouched and only a warning appears.
    if (m_session.candidateCount() == 0) {
        m_context.messages.warning(QStringLiteral("候选列表现在是空的,请先设置好项目"));
        return;
    }
    m_session.toggle();
}

bool FloatingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (mouseEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Returning true consumes the event. A double-click on "X" passes through; every other
// double-click is consumed, but only the left button toggles. Every release clears m_dragging, and
// a right release anywhere emits menuRequested at the global point.
bool FloatingWindow::mouseEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (watched == m_close)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            toggleDraw();
        return true;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || watched == m_close)
            return false;
        // The platform's own move when it has one; otherwise the window follows the pointer.
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        m_dragging = true;
        // With the pointer at (500,300) and the frame at (450,280), the offset is (50,20); a move
        // to (600,400) then puts the frame at (550,380), keeping the grab point under the pointer.
        m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_dragging && e->buttons().testFlag(Qt::LeftButton)) {
            move(e->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_dragging = false;
        if (e->button() == Qt::RightButton) {
            emit menuRequested(e->globalPosition().toPoint());
            return true;
        }
        if (e->button() == Qt::LeftButton && watched == m_close) {
            emit exitRequested();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void FloatingWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps "X" in the top-right corner at every size and raises it above the text and the badge.
    m_close->move(width() - m_close->width(), 0);
    m_close->raise();
}

void FloatingWindow::showDisplayText()
{
    // ReadableText::shownPart chooses the part of the session's display that is shown.
    m_text->setText(ReadableText::shownPart(m_session.display()));
    m_text->adjustSize();
}
