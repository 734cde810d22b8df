#pragma once

#include "MultiFileRun.h"

#include <QAbstractTableModel>
#include <QList>

// The multi-file table: one row per imported name file, its name and the count the operator
// types in place. The counts stay as typed; the run reads them when it starts.
class MultiFileTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        FileColumn,
        CountColumn,
        ColumnCount
    };

    explicit MultiFileTable(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const QList<MultiFileRow> &rows() const { return m_rows; }
    // The table below its header becomes these rows.
    void setRows(const QList<MultiFileRow> &rows);
    // While a run reads the table, the counts cannot be typed.
    void setEditable(bool editable);
    bool editable() const { return m_editable; }

private:
    QList<MultiFileRow> m_rows;
    bool m_editable = true;
};
