/*
 * Stores each list as a vector of runs (text blocks of at most TextRunSize entries, or arithmetic
 * number ranges), together with a table of cumulative ends that recount rebuilds after every
 * change so that locate can binary-search a row's run. Every changing method wraps its work in the
 * matching model begin and end calls: one reset for a wholesale replacement, insert or remove
 * signals for appends and single removals. DrawPool owns a candidate model and a shield model and
 * moves single entries between them with takeAt and append, so a moved entry lands at the end of
 * the other list. take and restore hand out the runs whole and put them back, ranges kept compact.
 */
#include "DrawPool.h"

#include <algorithm>
#include <iterator>
#include <utility>

EntryListModel::EntryListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    // Rows out of range get an empty variant rather than reaching the assertion in at.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    // The same text serves display, editing and assistive technology.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return at(index.row());
    return {};
}

std::pair<int, int> EntryListModel::locate(int row) const
{
    // Example: with m_ends [3, 7, 10], row 3 finds the first end above 3, which is 7 at index 1,
    // so it is run 1 at offset 3 - 3 = 0; row 2 is run 0 at offset 2.
    const auto end = std::upper_bound(m_ends.begin(), m_ends.end(), row);
    const int run = int(end - m_ends.begin());
    return {run, run == 0 ? row : row - m_ends[run - 1]};
}

void EntryListModel::recount()
{
    // All cumulative ends are computed afresh, in time linear in the number of runs, not of
    // entries.
    m_ends.resize(m_runs.size());
    int total = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        total += m_runs[i].size();
        m_ends[i] = total;
    }
    m_count = total;
}

QString EntryListModel::at(int row) const
{
    // The row must lie inside the list; the assertion checks this only in debug builds.
    Q_ASSERT(row >= 0 && row < m_count);
    const auto [run, offset] = locate(row);
    const Run &r = m_runs[run];
    // A range entry is made on demand; the offset is widened first so that offset times step is
    // computed in 64 bits. Example: start 100, step 2, offset 3 gives 106.
    return r.isRange ? QString::number(r.start + qint64(offset) * r.step) : r.texts.at(offset);
}

QStringList EntryListModel::entries() const
{
    // A single text run is handed back as it is, without building a new list.
    if (m_runs.size() == 1 && !m_runs.front().isRange)
        return m_runs.front().texts;
    QStringList all;
    all.reserve(m_count);
    for (const Run &r : m_runs) {
        if (!r.isRange) {
            all.append(r.texts);
            continue;
        }
        // Ranges are written out here, so a range of a million numbers becomes a million strings.
        qint64 value = r.start;
        for (int i = 0; i < r.rangeCount; ++i, value += r.step)
            all.append(QString::number(value));
    }
    return all;
}

void EntryListModel::appendTexts(QStringList entries)
{
    qsizetype from = 0;
    // A last text run that is not full is topped up first, so repeated small appends do not make
    // one run per entry.
    if (!m_runs.empty() && !m_runs.back().isRange && m_runs.back().texts.size() < TextRunSize) {
        QStringList &last = m_runs.back().texts;
        // Example: a last run of 4000 entries and 300 new ones: 96 go into it, from becomes 96,
        // and the other 204 form a new run below.
        const qsizetype fits = std::min(entries.size(), TextRunSize - last.size());
        last.reserve(last.size() + fits);
        std::move(entries.begin(), entries.begin() + fits, std::back_inserter(last));
        from = fits;
    }
    // Nothing was merged and the batch fits in one run: the list itself becomes the run, its
    // strings not moved one by one.
    if (from == 0 && entries.size() <= TextRunSize) {
        m_runs.push_back(Run{std::move(entries)});
        return;
    }
    // Moved, not copied, into runs of a bounded size, so that taking one entry out of a long
    // list shifts a few thousand entries rather than all that follow it.
    while (from < entries.size()) {
        // Each chunk holds at most TextRunSize entries.
        const qsizetype size = std::min(TextRunSize, entries.size() - from);
        Run run;
        run.texts.reserve(size);
        std::move(entries.begin() + from, entries.begin() + from + size, std::back_inserter(run.texts));
        m_runs.push_back(std::move(run));
        from += size;
    }
}

void EntryListModel::append(const QString &entry)
{
    // The new row is the row at index m_count, announced before and after the runs change.
    beginInsertRows(QModelIndex(), m_count, m_count);
    appendTexts(QStringList{entry});
    recount();
    endInsertRows();
}

void EntryListModel::append(QStringList entries)
{
    if (entries.isEmpty())
        return;
    // Example: 10 entries appended to a list of 5 announce rows 5 to 14.
    beginInsertRows(QModelIndex(), m_count, m_count + int(entries.size()) - 1);
    appendTexts(std::move(entries));
    recount();
    endInsertRows();
}

void EntryListModel::replace(QStringList entries)
{
    // Empty to empty is skipped, so no reset is emitted for nothing.
    if (m_runs.empty() && entries.isEmpty())
        return;
    beginResetModel();
    m_runs.clear();
    if (!entries.isEmpty())
        appendTexts(std::move(entries));
    recount();
    endResetModel();
}

void EntryListModel::replaceWithRange(qint64 start, qint64 step, int count)
{
    if (m_runs.empty() && count <= 0)
        return;
    beginResetModel();
    m_runs.clear();
    // A non-positive count leaves the list empty; the run's fields follow declaration order: no
    // texts, start, step, count, and the range flag.
    if (count > 0)
        m_runs.push_back(Run{{}, start, step, count, true});
    recount();
    endResetModel();
}

QString EntryListModel::takeAt(int row)
{
    // The row must exist, since nothing here checks it. beginRemoveRows runs before the runs
    // change, so listeners of rowsAboutToBeRemoved, such as DrawCycle's row tracking, still see
    // the old rows.
    beginRemoveRows(QModelIndex(), row, row);
    const auto [run, offset] = locate(row);
    Run &r = m_runs[run];
    QString entry;
    if (!r.isRange) {
        entry = r.texts.takeAt(offset);
    } else {
        // Example: the range 10, 15, ..., 35 (step 5, count 6). Offset 0 makes it start at 15 with
        // count 5; offset 5 drops 35; offset 2 takes 20, leaves 10 and 15, and adds a run 25, 30,
        // 35 after it.
        const qint64 value = r.start + qint64(offset) * r.step;
        entry = QString::number(value);
        if (offset == 0) {
            r.start += r.step;
            --r.rangeCount;
        } else if (offset == r.rangeCount - 1) {
            --r.rangeCount;
        } else {
            // The entry splits the range: what follows it becomes a run of its own.
            Run rest{{}, value + r.step, r.step, r.rangeCount - offset - 1, true};
            r.rangeCount = offset;
            m_runs.insert(m_runs.begin() + run + 1, std::move(rest));
        }
    }
    // A run emptied by the removal is erased rather than kept.
    if (m_runs[run].size() == 0)
        m_runs.erase(m_runs.begin() + run);
    recount();
    endRemoveRows();
    return entry;
}

void EntryListModel::clear()
{
    // Clearing is a replace with nothing: one reset, or none when the list is already empty.
    replace({});
}

// Defined here, where Run is complete, because Contents holds a vector of the privately declared
// Run.
EntryListModel::Contents::Contents() = default;
EntryListModel::Contents::Contents(Contents &&) noexcept = default;
EntryListModel::Contents &EntryListModel::Contents::operator=(Contents &&) noexcept = default;
EntryListModel::Contents::~Contents() = default;

EntryListModel::Contents EntryListModel::takeContents()
{
    Contents contents;
    // An empty list is left alone, so no reset is signalled.
    if (m_runs.empty())
        return contents;
    beginResetModel();
    // exchange leaves m_runs empty, and recount then sets the count to zero and clears the ends.
    contents.m_runs = std::exchange(m_runs, {});
    recount();
    endResetModel();
    return contents;
}

void EntryListModel::restoreContents(Contents contents)
{
    if (m_runs.empty() && contents.m_runs.empty())
        return;
    beginResetModel();
    // The taken runs come back as they were, ranges still compact, and whatever the list held is
    // dropped.
    m_runs = std::move(contents.m_runs);
    recount();
    endResetModel();
}

DrawPool::DrawPool(QObject *parent)
    : QObject(parent)
{ }

void DrawPool::appendCandidate(const QString &entry)
{
    m_candidates.append(entry);
}

void DrawPool::appendCandidates(QStringList entries)
{
    m_candidates.append(std::move(entries));
}

void DrawPool::replace(QStringList candidates, QStringList shields)
{
    // Each list gets its own reset, candidates first.
    m_candidates.replace(std::move(candidates));
    m_shields.replace(std::move(shields));
}

void DrawPool::replaceWithRange(qint64 start, qint64 step, int count)
{
    m_candidates.replaceWithRange(start, step, count);
    // The shield list is emptied, so the pool holds only the new range.
    m_shields.clear();
}

void DrawPool::clear()
{
    m_candidates.clear();
    m_shields.clear();
}

bool DrawPool::shieldAt(int row)
{
    // Rows out of range, -1 included, are refused before takeAt, which does not check them.
    if (row < 0 || row >= m_candidates.count())
        return false;
    // The entry goes to the end of the shield list: one removal signal, then one insertion signal.
    m_shields.append(m_candidates.takeAt(row));
    return true;
}

bool DrawPool::unshieldAt(int row)
{
    if (row < 0 || row >= m_shields.count())
        return false;
    // The entry goes back to the end of the candidates, not to its former position.
    m_candidates.append(m_shields.takeAt(row));
    return true;
}

void DrawPool::restoreAll()
{
    // With nothing shielded, no signals are sent.
    if (m_shields.isEmpty())
        return;
    // The shields are written out as text (ranges expanded) before their list is emptied, then
    // appended as one batch with a single insertion signal.
    QStringList shielded = m_shields.entries();
    m_shields.clear();
    m_candidates.append(std::move(shielded));
}

DrawPool::Lists DrawPool::take()
{
    Lists lists;
    // Each model is emptied with one reset; restore puts both back.
    lists.candidates = m_candidates.takeContents();
    lists.shields = m_shields.takeContents();
    return lists;
}

void DrawPool::restore(Lists lists)
{
    m_candidates.restoreContents(std::move(lists.candidates));
    m_shields.restoreContents(std::move(lists.shields));
}
