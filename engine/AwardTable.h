#pragma once

#include <QList>
#include <QString>

// One award level: its name and its count as the operator typed it ("05" stays "05").
struct Award
{
    QString name;
    QString count;
};

// The award table `G1`: award levels in the order they were added, names unique (exact,
// case-sensitive comparison), counts greater than 0.
class AwardTable
{
public:
    enum class AddError
    {
        None,
        EmptyField,
        CountNotPositive,
        NameExists
    };
    static QString warningText(AddError error);

    AddError add(const QString &name, const QString &count);
    bool removeAt(int row);
    void clear();
    // Rows restored from a project, taken as they are.
    void setRows(const QList<Award> &rows);

    const QList<Award> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    bool contains(const QString &name) const;

    // Sum of the counts' numeric values.
    double total() const;
    // Winners a run draws: a fractional count still gets a winner for its fraction (1.5 draws 2),
    // so that every award's remaining count runs out and the run ends.
    int winnersTotal() const;
    static int winnersFor(double count);

private:
    QList<Award> m_rows;
};

// One row of the remaining-award table `G2`.
struct RemainingAward
{
    QString name;
    QString count; // the award's count as typed when the run started
    double remaining = 0; // winners still to draw
    bool headingWritten = false;

    bool hasWinner() const;
    // What the table shows in its count column.
    QString remainingText() const;
};

// The remaining-award table: a copy of the award table when a run starts; its first row is the
// award being drawn and disappears when its count runs out.
class RemainingAwards
{
public:
    void startFrom(const AwardTable &awards);
    void clear();
    // Rows restored from a project.
    void setRows(const QList<Award> &rows);

    bool isEmpty() const { return m_rows.isEmpty(); }
    const QList<RemainingAward> &rows() const { return m_rows; }
    const RemainingAward *first() const;
    void markHeadingWritten();
    // Lowers the first award's count by one and removes the row when nothing is left of it.
    void takeWinner();
    // Sum of what is left to draw (never negative).
    double remainingTotal() const;
    QList<Award> asAwards() const;

private:
    QList<RemainingAward> m_rows;
};
