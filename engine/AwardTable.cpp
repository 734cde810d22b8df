/*
 * Keeps the award levels the operator enters and the remaining-award list that a winning-list run
 * uses up. Counts stay as typed text, and every calculation reads them through TypedNumber::value.
 * RemainingAwards::startFrom copies the table and skips rows that would yield no winner.
 * takeWinner counts down the first row and removes it at zero or below, so the first row is the
 * award being drawn.
 */
#include "AwardTable.h"

#include "TypedNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString AwardTable::warningText(AddError error)
{
    switch (error) {
    case AddError::None:
        return {};
    case AddError::EmptyField:
        return QStringLiteral("奖项名、数量不能为空");
    case AddError::CountNotPositive:
        return QStringLiteral("奖项数量不能小于或等于0");
    case AddError::NameExists:
        return QStringLiteral("奖项名已存在，请删除已存在的奖项或输入其他的名字");
    }
    return {};
}

AwardTable::AddError AwardTable::add(const QString &name, const QString &count)
{
    // The checks run in this order, so an empty name with count "0" reports EmptyField rather than
    // CountNotPositive.
    if (name.isEmpty() || count.isEmpty())
        return AddError::EmptyField;
    if (TypedNumber::value(count) <= 0)
        return AddError::CountNotPositive;
    if (contains(name))
        return AddError::NameExists;
    m_rows.append({name, count});
    return AddError::None;
}

bool AwardTable::removeAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_rows.removeAt(row);
    return true;
}

void AwardTable::clear()
{
    m_rows.clear();
}

void AwardTable::setRows(const QList<Award> &rows)
{
    m_rows = rows;
}

bool AwardTable::contains(const QString &name) const
{
    for (const Award &award : m_rows) {
        if (award.name == name)
            return true;
    }
    return false;
}

double AwardTable::total() const
{
    double sum = 0;
    for (const Award &award : m_rows)
        sum += TypedNumber::value(award.count);
    return sum;
}

int AwardTable::winnersFor(double count)
{
    // Written as a negation so that NaN, which fails every comparison, also yields 0 winners.
    if (!(count > 0))
        return 0;
    // Rounding up gives a fraction its own winner, e.g. 0.2 gives 1 and 3.5 gives 4; results at or
    // above the int maximum are clamped to it.
    const double winners = std::ceil(count);
    return winners >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(winners);
}

int AwardTable::winnersTotal() const
{
    // Summed in 64 bits so that several rows clamped to the int maximum do not overflow before the
    // final clamp.
    qint64 sum = 0;
    for (const Award &award : m_rows)
        sum += winnersFor(TypedNumber::value(award.count));
    return sum >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(sum);
}

bool RemainingAward::hasWinner() const
{
    // remaining starts equal to the count's value, so any difference means takeWinner has run at
    // least once.
    return remaining != TypedNumber::value(count);
}

QString RemainingAward::remainingText() const
{
    // Before the first winner the count shows as typed ("05"); after that it shows the number
    // left, e.g. 4.
    return hasWinner() ? QString::number(remaining) : count;
}

void RemainingAwards::startFrom(const AwardTable &awards)
{
    m_rows.clear();
    for (const Award &award : awards.rows()) {
        const double value = TypedNumber::value(award.count);
        // Only a doctored project can hold such a row; it has no winner to draw.
        if (AwardTable::winnersFor(value) == 0)
            continue;
        m_rows.append({award.name, award.count, value, false});
    }
}

void RemainingAwards::clear()
{
    m_rows.clear();
}

void RemainingAwards::setRows(const QList<Award> &rows)
{
    // Unlike startFrom, nothing is filtered here. Each saved remaining text becomes both count and
    // remaining, so a restored row reports no winner yet and no heading written.
    m_rows.clear();
    for (const Award &award : rows)
        m_rows.append({award.name, award.count, TypedNumber::value(award.count), false});
}

const RemainingAward *RemainingAwards::first() const
{
    return m_rows.isEmpty() ? nullptr : &m_rows.first();
}

void RemainingAwards::markHeadingWritten()
{
    if (!m_rows.isEmpty())
        m_rows.first().headingWritten = true;
}

void RemainingAwards::takeWinner()
{
    if (m_rows.isEmpty())
        return;
    RemainingAward &award = m_rows.first();
    // A fractional count overshoots: 1.5 goes to 0.5, then to -0.5, and the row is removed after
    // two winners, matching winnersFor(1.5).
    award.remaining -= 1;
    if (award.remaining <= 0)
        m_rows.removeFirst();
}

double RemainingAwards::remainingTotal() const
{
    double sum = 0;
    for (const RemainingAward &award : m_rows)
        sum += std::max(0.0, award.remaining);
    return sum;
}

QList<Award> RemainingAwards::asAwards() const
{
    QList<Award> awards;
    for (const RemainingAward &award : m_rows)
        awards.append({award.name, award.remainingText()});
    return awards;
}
