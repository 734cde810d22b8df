#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// One list of the draw pool: entries in insertion order, duplicates allowed and distinct,
// never sorted. A model, so a view can show a million entries without an item per entry.
//
// The entries are kept as runs: blocks of separate texts, and number ranges held as arithmetic
// (first value, step, count) until an entry is asked for. A million-number range thus costs a
// few bytes instead of a million strings; taking an entry out of a range splits it in two.
// Texts are kept in runs of a few thousand, so that taking one out stays cheap.
class EntryListModel : public QAbstractListModel
{
    Q_OBJECT

    struct Run;

public:
    // A list's entries set aside whole: a range stays a range, so putting away a million numbers
    // costs no strings.
    class Contents
    {
    public:
        Contents();
        Contents(Contents &&) noexcept;
        Contents &operator=(Contents &&) noexcept;
        ~Contents();
        bool isEmpty() const { return m_runs.empty(); }

    private:
        friend class EntryListModel;
        std::vector<Run> m_runs;
    };

    explicit EntryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QString at(int row) const;
    // Every entry as text, in order (a range's numbers are written out).
    QStringList entries() const;

    void append(const QString &entry);
    // One batch: a single rowsInserted for all of them.
    void append(QStringList entries);
    // The list becomes `entries` in one model reset, so views and assistive technology hear of
    // the new contents once, not once per row.
    void replace(QStringList entries);
    // The list becomes start, start + step, ... (`count` numbers) in one model reset.
    void replaceWithRange(qint64 start, qint64 step, int count);
    QString takeAt(int row);
    void clear();
    // The entries leave the list (which is then empty) and can be put back later.
    Contents takeContents();
    // The list becomes what takeContents() gave, in one model reset.
    void restoreContents(Contents contents);

private:
    struct Run
    {
        QStringList texts; // the entries of a text run
        qint64 start = 0; // a range run: start, start + step, ...
        qint64 step = 0;
        int rangeCount = 0;
        bool isRange = false;

        int size() const { return isRange ? rangeCount : int(texts.size()); }
    };

    // The longest text run: a removal moves at most this many entries.
    static constexpr qsizetype TextRunSize = 4096;

    void appendTexts(QStringList entries);
    // The run holding `row` and the row's offset in it.
    std::pair<int, int> locate(int row) const;
    void recount();

    std::vector<Run> m_runs;
    std::vector<int> m_ends; // m_ends[i]: one past the last row of run i
    int m_count = 0;
};

// The candidate list and the shield list of the main window, and the moves between them.
class DrawPool : public QObject
{
    Q_OBJECT

public:
    explicit DrawPool(QObject *parent = nullptr);

    EntryListModel &candidates() { return m_candidates; }
    const EntryListModel &candidates() const { return m_candidates; }
    EntryListModel &shields() { return m_shields; }
    const EntryListModel &shields() const { return m_shields; }

    void appendCandidate(const QString &entry);
    void appendCandidates(QStringList entries);
    // Both lists replaced at once, each in one model reset.
    void replace(QStringList candidates, QStringList shields = {});
    // The candidates become a number range (kept compact), the shield list empty.
    void replaceWithRange(qint64 start, qint64 step, int count);
    // Empties both lists.
    void clear();
    // Moves candidate `row` to the end of the shield list; false when there is no such row.
    bool shieldAt(int row);
    // Moves shield entry `row` to the end of the candidate list; false when there is no such row.
    bool unshieldAt(int row);
    // Appends every shield entry, in shield order, to the candidates and empties the shield list.
    void restoreAll();

    struct Lists
    {
        EntryListModel::Contents candidates;
        EntryListModel::Contents shields;
    };
    // Both lists leave the pool (which is then empty) to come back later with restore().
    Lists take();
    void restore(Lists lists);

private:
    EntryListModel m_candidates;
    EntryListModel m_shields;
};
