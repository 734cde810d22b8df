#include "DisplayPanel.h"

#include "BgrColor.h"
#include "CachedTextLabel.h"
#include "DrawSession.h"

#include <QScreen>
#include <QTextEdit>
#include <QWindow>

DisplayPanel::DisplayPanel(DrawSession &session, QWidget *parent)
    : QFrame(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Shape1"));
    setAccessibleName(QStringLiteral("滚动框"));
    setFrameShape(QFrame::Box);
    setMinimumSize(505, 145);
    setAutoFillBackground(true);
    QPalette boxPalette = palette();
    boxPalette.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(boxPalette);

    m_display = new CachedTextLabel(session.display(), this);
    m_display->setObjectName(QStringLiteral("Label1"));
    // Its name is the text it shows, so assistive technology reads out the draw itself.
    m_display->setAccessibleDescription(QStringLiteral("滚动显示"));
    QFont displayFont = m_display->font();
    displayFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    displayFont.setPointSize(72);
    m_display->setFont(displayFont);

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
    connect(&session, &DrawSession::questionChanged, this, &DisplayPanel::applyQuestion);
    applyColor(session.displayColor());
    applyQuestion();
}

void DisplayPanel::setCentred(bool centred)
{
    m_display->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void DisplayPanel::refresh()
{
    if (m_display->text() != m_session.display())
        m_display->setText(m_session.display());
    m_position->setText(QString::number(m_session.currentPosition()));
}

void DisplayPanel::applyColor(quint32 color)
{
    QPalette palette = m_display->palette();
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
        connect(shownIn, &QWindow::screenChanged, this, &DisplayPanel::followScreen, Qt::UniqueConnection);
    }
}

void DisplayPanel::followScreen()
{
    // A pick the screen cannot show before the next one would be wasted work.
    const QScreen *shownOn = screen();
    if (shownOn && shownOn->refreshRate() >= 1.0)
        m_session.setFrameInterval(qRound(1000.0 / shownOn->refreshRate()));
}

void DisplayPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect inside = rect().adjusted(16, 8, -16, -8);
    // A fixed size keeps a new text from asking the layout for room at every repaint.
    m_display->setFixedSize(inside.size());
    m_display->move(inside.topLeft());
    m_question->setGeometry(inside);
}
