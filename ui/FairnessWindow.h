#pragma once

#include "FairnessReport.h"

#include <QWidget>

struct AppContext;
class FairnessChart;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

// "抽取公平性报告": how evenly the draws of a chosen period fell, per source, from the history log:
// a table of counts, a bar chart, the chi-square test in plain words, and an export as CSV.
// Closing it hides it.
class FairnessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FairnessWindow(AppContext &context, QWidget *parent = nullptr);

    // Sets the period to the whole history (first day to today), counts and shows the window.
    void showReport();
    // Counts the draws of the period shown in the two date fields.
    void count();
    // Shows the group at `index` of the source chooser.
    void showGroup(int index);
    // "导出CSV": every source of the period.
    void exportCsv();

    const QList<FairnessReport::Group> &groups() const { return m_groups; }

private:
    QStringList knownEntries(HistoryRecords::Kind kind, const QString &source) const;

    AppContext &m_context;
    QList<FairnessReport::Group> m_groups;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_sources = nullptr;
    QLabel *m_summary = nullptr;
    QTableWidget *m_table = nullptr;
    FairnessChart *m_chart = nullptr;
};
