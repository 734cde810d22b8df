#pragma once

#include "Feedback.h"

#include <QWidget>

struct AppContext;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The feedback window `Form6` ("投诉与建议"): name, feedback text (at most 1000 characters),
// contact and "提交". A view over Feedback.
class FeedbackWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxTextLength = 1000;

    FeedbackWindow(AppContext &context, Feedback &feedback, QWidget *parent = nullptr);

    void submit();

protected:
    // The close box drops what was typed; a successful submission only hides the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void finished(const Feedback::Outcome &outcome);
    void limitText();

    AppContext &m_context;
    Feedback &m_feedback;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_contact = nullptr;
    QPushButton *m_submit = nullptr;
};
