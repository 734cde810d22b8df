/*
 * Holds the imported question records, the question panel and the running total score for the
 * question draw. The constructor calls reset(), so the panel starts with every field undecided.
 * reset() runs again when a roll begins, fill() loads the record of the drawn number, and
 * restore() loads a saved panel. Scores are read with TypedNumber::value() and written back with
 * plainNumber(). Every change emits changed(), except setTotalScore() with an unchanged value.
 */
#include "QuestionRound.h"

#include "TypedNumber.h"

#include <cmath>

namespace {
const QString kUndecided = QStringLiteral("待定");

// Scores and totals are written as plain decimals, never in exponent form, and without the
// binary noise of sums like 0.1 + 0.2.
QString plainNumber(double value)
{
    // Infinite or NaN sums print as "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // A round trip through 15 significant digits removes the binary noise: 0.1 + 0.2 =
    // 0.30000000000000004 becomes 0.3.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    // Fixed form with 10 decimals never uses an exponent. Trailing zeros and the dot are then
    // trimmed: "5.0000000000" becomes "5", "0.3000000000" becomes "0.3".
    QString text = QString::number(rounded, 'f', 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative value such as -1e-12 prints as "-0.0000000000", which trims to "-0" and is
    // shown as "0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}
} // namespace

QuestionRound::QuestionRound(QObject *parent)
    : QObject(parent)
{
    reset();
}

void QuestionRound::setRecords(const QStringList &records)
{
    m_records = records;
}

void QuestionRound::appendRecords(const QStringList &records)
{
    m_records.append(records);
}

// The total score and the panel's other fields are kept; only the records and both visibility
// flags are cleared.
void QuestionRound::clearForImport()
{
    m_records.clear();
    m_panel.questionShown = false;
    m_panel.answerShown = false;
    emit changed();
}

void QuestionRound::reset()
{
    // In Panel's field order: number, time limit and score read "待定"; text, answer and explanation
    // are empty; both flags are off; the buttons read a bare "+" and "-".
    m_panel = Panel{kUndecided, kUndecided, kUndecided, QString(),           QString(),
                    QString(),  false,      false,      QStringLiteral("+"), QStringLiteral("-")};
    emit changed();
}

// If no record has the number, the panel is left as it was, but changed() is still emitted. Fields
// missing from a short record come back empty from value().
void QuestionRound::fill(const QString &number)
{
    // Every record is looked at; of several with the same number the last one counts.
    for (const QString &record : std::as_const(m_records)) {
        const QStringList fields = record.split(u'~');
        if (fields.value(0) != number)
            continue;
        const QString score = fields.value(2);
        m_panel.number = number;
        m_panel.text = fields.value(1);
        m_panel.score = score;
        m_panel.timeLimit = fields.value(3);
        m_panel.answer = fields.value(4);
        m_panel.explanation = fields.value(5);
        m_panel.questionShown = true;
        // A score of "2.5" gives the buttons "+2.5" and "-2.5"; a score of "abc" gives "+0" and
        // "-0".
        m_panel.plusCaption = QStringLiteral("+") + plainNumber(TypedNumber::value(score));
        m_panel.minusCaption = QStringLiteral("-") + plainNumber(TypedNumber::value(score));
    }
    emit changed();
}

void QuestionRound::restore(const Panel &panel)
{
    const bool questionShown = m_panel.questionShown;
    m_panel = panel;
    m_panel.questionShown = questionShown;
    // The score buttons name the score they add, as after a draw; an undecided score leaves
    // them bare.
    const bool scored = !panel.score.isEmpty() && panel.score != kUndecided;
    const QString score = scored ? plainNumber(TypedNumber::value(panel.score)) : QString();
    m_panel.plusCaption = QStringLiteral("+") + score;
    m_panel.minusCaption = QStringLiteral("-") + score;
    emit changed();
}

void QuestionRound::addScore()
{
    // With a total of "3" and a score of "2.5" the total becomes "5.5". An undecided score reads
    // as 0, so the total keeps its value.
    setTotalScore(plainNumber(TypedNumber::value(m_totalScore) + TypedNumber::value(m_panel.score)));
}

void QuestionRound::subtractScore()
{
    setTotalScore(plainNumber(TypedNumber::value(m_totalScore) - TypedNumber::value(m_panel.score)));
}

void QuestionRound::clearScore()
{
    setTotalScore(QStringLiteral("0"));
}

void QuestionRound::toggleAnswer()
{
    m_panel.answerShown = !m_panel.answerShown;
    emit changed();
}

void QuestionRound::setTotalScore(const QString &total)
{
    if (m_totalScore == total)
        return;
    m_totalScore = total;
    emit changed();
}
