/*
 * Builds the question frame's controls lazily and keeps them in step with the session's question
 * panel. The frame listens for questionChanged from the moment it is made, but showQuestion() does
 * nothing until ensureContent() has built the widgets; a non-null m_number marks that build. The
 * score buttons forward their clicks directly to the session's QuestionRound, so the frame never
 * changes a score itself and only redraws what the session reports.
 */
#include "QuestionFrame.h"

#include "DrawSession.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Replaces the text only when it differs, so a field whose value is unchanged keeps its cursor and
// selection.
void setIfDifferent(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}
} // namespace

QuestionFrame::QuestionFrame(DrawSession &session, QWidget *parent)
    : QGroupBox(QStringLiteral("题目"), parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Frame2"));
    // Connected before any widget exists; the guard in showQuestion() covers signals that arrive
    // before the first build.
    connect(&session, &DrawSession::questionChanged, this, &QuestionFrame::showQuestion);
}

void QuestionFrame::ensureContent()
{
    // m_number is the first member assigned below, so a non-null value means the whole frame was
    // built; later calls return here.
    if (m_number)
        return;
    DrawSession &session = m_session;
    auto *questionLayout = new QVBoxLayout(this);
    auto *fieldRow = new QHBoxLayout;
    // Each field is read-only and capped at 80 px wide, and it takes its caption as its buddy and
    // accessible name; the captured row receives both in order.
    auto addField = [&](const QString &name, const QString &label) {
        auto *caption = new QLabel(label, this);
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setReadOnly(true);
        field->setAccessibleName(label);
        field->setMaximumWidth(80);
        caption->setBuddy(field);
        fieldRow->addWidget(caption);
        fieldRow->addWidget(field);
        return field;
    };
    // The question number alone is drawn in red.
    m_number = addField(QStringLiteral("Text4"), QStringLiteral("题号:"));
    QPalette red = m_number->palette();
    red.setColor(QPalette::Text, Qt::red);
    m_number->setPalette(red);
    m_timeLimit = addField(QStringLiteral("Text5"), QStringLiteral("限时:"));
    fieldRow->addWidget(new QLabel(QStringLiteral("秒"), this));
    m_score = addField(QStringLiteral("Text6"), QStringLiteral("分值:"));
    m_total = addField(QStringLiteral("Text7"), QStringLiteral("总分:"));
    // The plus and minus buttons start without captions; showQuestion() fills them from the
    // panel's plusCaption and minusCaption.
    m_plus = new QPushButton(this);
    m_plus->setObjectName(QStringLiteral("Command8"));
    m_plus->setAccessibleName(QStringLiteral("加分"));
    m_minus = new QPushButton(this);
    m_minus->setObjectName(QStringLiteral("Command9"));
    m_minus->setAccessibleName(QStringLiteral("减分"));
    auto *clear = new QPushButton(QStringLiteral("清零"), this);
    clear->setObjectName(QStringLiteral("Command10"));
    // Its caption toggles between "显示答案" and "隐藏答案" in showQuestion(), following answerShown.
    m_answerButton = new QPushButton(this);
    m_answerButton->setObjectName(QStringLiteral("Command11"));
    for (QPushButton *button : {m_plus, m_minus, clear, m_answerButton})
        fieldRow->addWidget(button);
    fieldRow->addStretch(1);
    connect(m_plus, &QPushButton::clicked, &session.questions(), &QuestionRound::addScore);
    connect(m_minus, &QPushButton::clicked, &session.questions(), &QuestionRound::subtractScore);
    connect(clear, &QPushButton::clicked, &session.questions(), &QuestionRound::clearScore);
    connect(m_answerButton, &QPushButton::clicked, &session.questions(), &QuestionRound::toggleAnswer);
    questionLayout->addLayout(fieldRow);

    m_answer = new QTextEdit(this);
    m_answer->setObjectName(QStringLiteral("RichTextBox2"));
    m_answer->setAccessibleName(QStringLiteral("答案"));
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line2"));
    rule->setFrameShape(QFrame::HLine);
    QPalette yellow = rule->palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    rule->setPalette(yellow);
    m_explanation = new QTextEdit(this);
    m_explanation->setObjectName(QStringLiteral("RichTextBox3"));
    m_explanation->setAccessibleName(QStringLiteral("解析"));
    // Both areas start hidden and take only plain text; showQuestion() shows them together while
    // answerShown is set.
    for (QTextEdit *area : {m_answer, m_explanation}) {
        area->setReadOnly(true);
        area->setAcceptRichText(false);
        area->hide();
    }
    questionLayout->addWidget(m_answer);
    questionLayout->addWidget(rule);
    questionLayout->addWidget(m_explanation);
    questionLayout->addStretch(1);
    // Fills the new widgets at once, since any questionChanged before this call was ignored.
    showQuestion();
}

void QuestionFrame::showQuestion()
{
    if (!m_number)
        return;
    // Everything except the total comes from the panel; the total comes from the session itself.
    const DrawSession::QuestionPanel &question = m_session.questionPanel();
    setIfDifferent(m_number, question.number);
    setIfDifferent(m_timeLimit, question.timeLimit);
    setIfDifferent(m_score, question.score);
    setIfDifferent(m_total, m_session.totalScore());
    m_plus->setText(question.plusCaption);
    m_minus->setText(question.minusCaption);
    m_answerButton->setText(question.answerShown ? QStringLiteral("隐藏答案") : QStringLiteral("显示答案"));
    // QTextEdit is compared by its plain text, so an unchanged answer is not reset and keeps its
    // scroll position.
    if (m_answer->toPlainText() != question.answer)
        m_answer->setPlainText(question.answer);
    if (m_explanation->toPlainText() != question.explanation)
        m_explanation->setPlainText(question.explanation);
    // Answer and explanation are shown or hidden together, never one without the other.
    m_answer->setVisible(question.answerShown);
    m_explanation->setVisible(question.answerShown);
}
