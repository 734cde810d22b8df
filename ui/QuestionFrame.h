#pragma once

#include <QGroupBox>

class DrawSession;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The frame "题目" (`Frame2`) of the question kind: the fixed question's number, time limit and
// score, the running total with its buttons, and the answer and explanation behind "显示答案".
class QuestionFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit QuestionFrame(DrawSession &session, QWidget *parent = nullptr);

    // The frame shows in the question kind only; its controls are built when it first does.
    void ensureContent();

private:
    void showQuestion();

    DrawSession &m_session;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_timeLimit = nullptr;
    QLineEdit *m_score = nullptr;
    QLineEdit *m_total = nullptr;
    QPushButton *m_plus = nullptr;
    QPushButton *m_minus = nullptr;
    QPushButton *m_answerButton = nullptr;
    QTextEdit *m_answer = nullptr;
    QTextEdit *m_explanation = nullptr;
};
