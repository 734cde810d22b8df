/*
 * Exposes the multi-file rows as a two-column Qt table model of file name and typed count. Only
 * the count column is editable, and only while m_editable is set. setRows replaces all rows under
 * a model reset, and setData stores the typed text without parsing it.
 */
#include "MultiFileTable.h"

MultiFileTable::MultiFileTable(QObject *parent)
    : QAbstractTableModel(parent)
{ }

int MultiFileTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MultiFileTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MultiFileTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const MultiFileRow &row = m_rows.at(index.row());
    // Any column other than FileColumn yields the count; columnCount keeps views to the two
    // columns.
    return index.column() == FileColumn ? row.file : row.count;
}

QVariant MultiFileTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn:
        return QStringLiteral("文件名");
    case CountColumn:
        return QStringLiteral("数量");
    default:
        return {};
    }
}

Qt::ItemFlags MultiFileTable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == CountColumn && m_editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool MultiFileTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() != CountColumn || role != Qt::EditRole
        || !m_editable)
        return false;
    QString &count = m_rows[index.row()].count;
    const QString typed = value.toString();
    // Typing the same text again is accepted but sends no dataChanged.
    if (count != typed) {
        count = typed;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

void MultiFileTable::setRows(const QList<MultiFileRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void MultiFileTable::setEditable(bool editable)
{
    // No signal is sent; the new state takes effect through flags and setData from their next
    // call.
    m_editable = editable;
}
