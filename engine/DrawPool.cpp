#include "DrawPool.h"

EntryListModel::EntryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_entries.at(index.row());
    return {};
}

void EntryListModel::append(const QString &entry)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(entry);
    endInsertRows();
}

void EntryListModel::append(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(entries.size()) - 1);
    m_entries.append(entries);
    endInsertRows();
}

QString EntryListModel::takeAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    QString entry = m_entries.takeAt(row);
    endRemoveRows();
    return entry;
}

void EntryListModel::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

DrawPool::DrawPool(QObject *parent)
    : QObject(parent)
{
}

void DrawPool::appendCandidate(const QString &entry)
{
    m_candidates.append(entry);
}

void DrawPool::appendCandidates(const QStringList &entries)
{
    m_candidates.append(entries);
}

void DrawPool::clear()
{
    m_candidates.clear();
    m_shields.clear();
}

bool DrawPool::shieldAt(int row)
{
    if (row < 0 || row >= m_candidates.count())
        return false;
    m_shields.append(m_candidates.takeAt(row));
    return true;
}

bool DrawPool::unshieldAt(int row)
{
    if (row < 0 || row >= m_shields.count())
        return false;
    m_candidates.append(m_shields.takeAt(row));
    return true;
}

void DrawPool::restoreAll()
{
    if (m_shields.isEmpty())
        return;
    const QStringList shielded = m_shields.entries();
    m_shields.clear();
    m_candidates.append(shielded);
}
