#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The question kind's round: the imported question records, the panel "题目" as the last Start
// or Confirm left it, and the running score. The draw session picks the question numbers; this
// object knows what stands behind a number and what it is worth.
class QuestionRound : public QObject
{
    Q_OBJECT

public:
    // The question panel "题目" after the last Start or Confirm.
    struct Panel
    {
        QString number;
        QString timeLimit;
        QString score;
        QString text; // over the display once a question is fixed
        QString answer;
        QString explanation;
        bool questionShown = false;
        bool answerShown = false;
        QString plusCaption;
        QString minusCaption;
    };

    explicit QuestionRound(QObject *parent = nullptr);

    // One record per question: "number~text~score~time~answer~explanation".
    const QStringList &records() const { return m_records; }
    void setRecords(const QStringList &records);
    void appendRecords(const QStringList &records);
    // An import begins: no records, nothing shown.
    void clearForImport();

    const Panel &panel() const { return m_panel; }
    // A roll began: every field reads "待定" again.
    void reset();
    // The question drawn: the panel takes the record of that number.
    void fill(const QString &number);
    // A project's panel; the question text over the display keeps its visibility.
    void restore(const Panel &panel);

    // Question panel buttons "+", "-", "清零" and "显示答案"/"隐藏答案".
    void addScore();
    void subtractScore();
    void clearScore();
    void toggleAnswer();
    const QString &totalScore() const { return m_totalScore; }
    void setTotalScore(const QString &total);

signals:
    // The panel, the score or the records changed.
    void changed();

private:
    QStringList m_records;
    Panel m_panel;
    QString m_totalScore = QStringLiteral("0");
};
