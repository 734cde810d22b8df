/*
 * Frames the draw's rolling text in a rounded box and keeps a large CachedTextLabel, a hidden
 * position label and a read-only question box in step with a DrawSession's signals. Each signal
 * makes the panel read the session's display, position, colour or question panel again. Rolling
 * turns the label's outline off, and a stop, a timed finish or a fixed result turns it back on.
 * When shown, the panel sets the session's frame interval from the screen's refresh rate and
 * follows the window onto other screens.
 */
#include "DisplayPanel.h"

#include "BgrColor.h"
#include "CachedTextLabel.h"
#include "DrawSession.h"
#include "ReadableText.h"

#include <QPainter>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>

QColor DisplayPanel::boxColour()
{
    // The box fill is also the label's backdrop, so the outline judges the text's contrast against
    // it.
    return QColor(192, 192, 255);
}

DisplayPanel::DisplayPanel(DrawSession &session, QWidget *parent)
    : QFrame(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Shape1"));
    setAccessibleName(QStringLiteral("滚动框"));
    setFrameShape(QFrame::NoFrame);

    m_display = new CachedTextLabel(session.display(), this);
    m_display->setObjectName(QStringLiteral("Label1"));
    // Its name is the text it shows, so assistive technology reads out the draw itself.
    m_display->setAccessibleDescription(QStringLiteral("滚动显示"));
    QFont displayFont = m_display->font();
    displayFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    displayFont.setPointSize(72);
    m_display->setFont(displayFont);
    m_display->setBackdrop({boxColour()});
    m_display->adjustSize();

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("lblWhichLine"));
    m_position->setAccessibleName(QStringLiteral("当前位置"));
    m_position->hide();

    m_question = new QTextEdit(this);
    m_question->setObjectName(QStringLiteral("RichTextBox1"));
    m_question->setAccessibleName(QStringLiteral("题目"));
    m_question->setReadOnly(true);
    m_question->setAcceptRichText(false);
    m_question->hide();

    connect(&session, &DrawSession::displayChanged, this, &DisplayPanel::refresh);
    // The position follows the pool, too: Confirm may move the shown entry out of the list.
    connect(&session, &DrawSession::resultFixed, this, &DisplayPanel::refresh);
    connect(&session, &DrawSession::rollStopped, this, &DisplayPanel::refresh);
    connect(&session, &DrawSession::timedRollFinished, this, &DisplayPanel::refresh);
    connect(&session, &DrawSession::displayColorChanged, this, &DisplayPanel::applyColor);
    // A rolling text goes without the outline, saving its blits on every frame.
    connect(&session, &DrawSession::rollStarted, m_display, [this] { m_display->setOutlineWanted(false); });
    for (auto stopped : {&DrawSession::rollStopped, &DrawSession::timedRollFinished})
        connect(&session, stopped, m_display, [this] { m_display->setOutlineWanted(true); });
    connect(&session, &DrawSession::resultFixed, m_display, [this] { m_display->setOutlineWanted(true); });
    connect(&session, &DrawSession::questionChanged, this, &DisplayPanel::applyQuestion);
    applyColor(session.displayColor());
    applyQuestion();
}

void DisplayPanel::refresh()
{
    const QString shown = ReadableText::shownPart(m_session.display());
    // The label is resized and displayResized is emitted only when the shown text really changes,
    // so the owner lays out again only when needed.
    if (m_display->text() != shown) {
        m_display->setText(shown);
        m_display->adjustSize();
        emit displayResized();
    }
    m_position->setText(QString::number(m_session.currentPosition()));
}

void DisplayPanel::applyColor(quint32 color)
{
    QPalette palette = m_display->palette();
    // outline() reads this palette colour, so a new colour can bring or remove the outline.
    palette.setColor(QPalette::WindowText, BgrColor::toColor(color));
    m_display->setPalette(palette);
}

void DisplayPanel::applyQuestion()
{
    const DrawSession::QuestionPanel &question = m_session.questionPanel();
    if (m_question->toPlainText() != question.text)
        m_question->setPlainText(question.text);
    m_question->setVisible(question.questionShown);
}

void DisplayPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    followScreen();
    if (QWindow *shownIn = window()->windowHandle()) {
        // UniqueConnection keeps repeated shows from connecting followScreen more than once.
        connect(shownIn, &QWindow::screenChanged, this, &DisplayPanel::followScreen, Qt::UniqueConnection);
    }
}

void DisplayPanel::followScreen()
{
    // A pick the screen cannot show before the next one would be wasted work.
    const QScreen *shownOn = screen();
    // At 60 Hz this gives 17 ms. A screen reporting less than 1 Hz leaves the interval unchanged.
    if (shownOn && shownOn->refreshRate() >= 1.0)
        m_session.setFrameInterval(qRound(1000.0 / shownOn->refreshRate()));
}

void DisplayPanel::paintEvent(QPaintEvent *)
{
    // A rounded box with a broad dark-blue rim; the label and the question text lie inside it.
    constexpr int rim = 6;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 192), rim));
    painter.setBrush(boxColour());
    const qreal half = rim / 2.0;
    // The pen is centred on the path, so insetting by half the rim keeps the whole stroke inside
    // the widget; the corner radius is an eighth of the shorter side.
    const QRectF inside = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal radius = qMin(inside.width(), inside.height()) / 8;
    painter.drawRoundedRect(inside, radius, radius);
}
