#pragma once

#include <QAbstractListModel>
#include <QStringList>

// One list of the draw pool: entries in insertion order, duplicates allowed and distinct,
// never sorted. A model, so a view can show a million entries without an item per entry.
class EntryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit EntryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QString &at(int row) const { return m_entries.at(row); }
    const QStringList &entries() const { return m_entries; }

    void append(const QString &entry);
    void append(const QStringList &entries);
    QString takeAt(int row);
    void clear();

private:
    QStringList m_entries;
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
    void appendCandidates(const QStringList &entries);
    // Empties both lists.
    void clear();
    // Moves candidate `row` to the end of the shield list; false when there is no such row.
    bool shieldAt(int row);
    // Moves shield entry `row` to the end of the candidate list; false when there is no such row.
    bool unshieldAt(int row);
    // Appends every shield entry, in shield order, to the candidates and empties the shield list.
    void restoreAll();

private:
    EntryListModel m_candidates;
    EntryListModel m_shields;
};
