/*
 * Collects name, feedback text and contact, and hands them to Feedback for sending.
 * Feedback::check() may refuse the input before anything is sent. The submit button stays disabled
 * from send() until Feedback reports finished. Only a sent message clears the text and hides the
 * window, while the close box clears all three fields.
 */
#include "FeedbackWindow.h"

#include "AppContext.h"
#include "OnlineNoticeView.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("投诉与建议");
const QString kSubmitCaption = QStringLiteral("提交");
} // namespace

FeedbackWindow::FeedbackWindow(AppContext &context, Feedback &feedback, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_feedback(feedback)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(kTitle);

    auto labelled = [this](QVBoxLayout *layout, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        layout->addWidget(label);
        layout->addWidget(field);
    };
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtAdvice"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(true);
    m_contact = new QLineEdit(this);
    m_contact->setObjectName(QStringLiteral("txtContact"));
    m_submit = new QPushButton(kSubmitCaption, this);
    m_submit->setObjectName(QStringLiteral("cmdSubmit"));

    auto *layout = new QVBoxLayout(this);
    labelled(layout, QStringLiteral("姓名："), m_name);
    labelled(layout, QStringLiteral("投诉与建议："), m_text);
    labelled(layout, QStringLiteral("与你联系的方式："), m_contact);
    layout->addWidget(m_submit);
    setFixedSize(360, 360);

    connect(m_text, &QPlainTextEdit::textChanged, this, &FeedbackWindow::limitText);
    connect(m_submit, &QPushButton::clicked, this, &FeedbackWindow::submit);
    connect(&m_feedback, &Feedback::finished, this, &FeedbackWindow::finished);
}

// Cuts pasted or typed text back to kMaxTextLength characters. setPlainText() fires textChanged
// again, but the shortened text passes the size test, so the call does not repeat.
void FeedbackWindow::limitText()
{
    const QString text = m_text->toPlainText();
    if (text.size() <= kMaxTextLength)
        return;
    m_text->setPlainText(text.left(kMaxTextLength));
    // Replacing the text sends the cursor to the start; moving it to the end lets typing go on
    // where it stopped.
    m_text->moveCursor(QTextCursor::End);
}

void FeedbackWindow::submit()
{
    const QString name = m_name->text();
    const QString contact = m_contact->text();
    const QString text = m_text->toPlainText();
    if (const OnlineNotice refusal = Feedback::check(name, contact, text); refusal.kind != OnlineNotice::Kind::None) {
        showOnlineNotice(m_context.messages, refusal);
        return;
    }
    // Ignores a second press while a send is still under way.
    if (m_feedback.sending())
        return;
    m_submit->setEnabled(false);
    m_submit->setText(QStringLiteral("正在提交申请..."));
    m_feedback.send(name, contact, text);
}

// Runs for both success and failure; the name and contact stay filled either way, and the notice
// in the outcome is always shown.
void FeedbackWindow::finished(const Feedback::Outcome &outcome)
{
    if (outcome.sent) {
        m_text->clear();
        hide();
    }
    setWindowTitle(kTitle);
    m_submit->setText(kSubmitCaption);
    m_submit->setEnabled(true);
    showOnlineNotice(m_context.messages, outcome.notice);
}

void FeedbackWindow::closeEvent(QCloseEvent *event)
{
    m_name->clear();
    m_text->clear();
    m_contact->clear();
    QWidget::closeEvent(event);
}
