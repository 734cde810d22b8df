/*
 * Builds the fairness report window and fills it from the history log. count() reads the records
 * between the two dates and groups them with FairnessReport, one group per source. It asks
 * knownEntries() for each source's full list so entries never drawn can still be counted. The
 * chooser lists the groups, and showGroup() fills the table, summary and chart for the chosen one.
 * exportCsv() writes every group, not only the shown one.
 */
#include "FairnessWindow.h"

#include "AppContext.h"
#include "Clock.h"
#include "DataPaths.h"
#include "FairnessChart.h"
#include "HistoryRecords.h"
#include "MessageMeans.h"
#include "NameFile.h"
#include "Platform.h"
#include "QuestionBank.h"
#include "SaveName.h"
#include "TextCodec.h"
#include "XlsWorkbook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QDateEdit *dateField(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *field = new QDateEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setCalendarPopup(true);
    return field;
}

// Table cells can be selected but not edited; numeric cells are right-aligned.
QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

FairnessWindow::FairnessWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("frmFairness"));
    setWindowTitle(QStringLiteral("抽取公平性报告"));

    m_from = dateField(QStringLiteral("dtpFrom"), QStringLiteral("开始日期:"), this);
    m_to = dateField(QStringLiteral("dtpTo"), QStringLiteral("结束日期:"), this);
    auto *countButton = new QPushButton(QStringLiteral("统计"), this);
    countButton->setObjectName(QStringLiteral("cmdCount"));
    m_sources = new QComboBox(this);
    m_sources->setObjectName(QStringLiteral("cboSource"));
    m_sources->setAccessibleName(QStringLiteral("来源:"));
    m_sources->setMinimumContentsLength(24);
    auto *exportButton = new QPushButton(QStringLiteral("导出CSV"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));

    // Row 0 holds both dates with their captions and "统计" in column 4. Row 1 holds the source
    // chooser spanning columns 1 to 3 and the export button under "统计".
    auto *fields = new QGridLayout;
    int column = 0;
    for (QWidget *field : {static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to)}) {
        auto *label = new QLabel(field->accessibleName(), this);
        label->setBuddy(field);
        fields->addWidget(label, 0, column++);
        fields->addWidget(field, 0, column++);
    }
    fields->addWidget(countButton, 0, column);
    auto *sourceLabel = new QLabel(m_sources->accessibleName(), this);
    sourceLabel->setBuddy(m_sources);
    fields->addWidget(sourceLabel, 1, 0);
    fields->addWidget(m_sources, 1, 1, 1, 3);
    fields->addWidget(exportButton, 1, 4);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setAccessibleName(QStringLiteral("结论"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("grdCounts"));
    m_table->setAccessibleName(QStringLiteral("抽取次数表"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("条目"), QStringLiteral("抽到次数"), QStringLiteral("期望次数")});
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_chart = new FairnessChart(this);
    m_chart->setObjectName(QStringLiteral("picChart"));
    m_chart->setAccessibleName(QStringLiteral("抽取次数图"));

    // The table and chart share the width 2 to 3, and this row takes all the extra height.
    auto *body = new QHBoxLayout;
    body->addWidget(m_table, 2);
    body->addWidget(m_chart, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_summary);
    layout->addLayout(body, 1);
    resize(760, 480);

    connect(countButton, &QPushButton::clicked, this, &FairnessWindow::count);
    connect(exportButton, &QPushButton::clicked, this, &FairnessWindow::exportCsv);
    // Changing the chosen source redraws the table and chart for that group.
    connect(m_sources, &QComboBox::currentIndexChanged, this, &FairnessWindow::showGroup);
}

void FairnessWindow::showReport()
{
    const QDate today = m_context.clock.now().date();
    const QList<QDate> days = HistoryRecords::days(m_context.paths.historyFolder());
    // Takes the day list's first and last as the history's ends and widens the period to include
    // today. With no history both fields show today.
    m_from->setDate(days.isEmpty() ? today : std::min(days.first(), today));
    m_to->setDate(days.isEmpty() ? today : std::max(days.last(), today));
    count();
    show();
    raise();
    activateWindow();
}

// Returns every entry a source could have given, read again from the current name or question
// file. The result is empty whenever the file can't be found or read, so the report then knows
// only the entries seen in the records.
QStringList FairnessWindow::knownEntries(HistoryRecords::Kind kind, const QString &source) const
{
    // Only files of the program's own folders, and only by a plain file name: the source text
    // comes from a file anyone may edit.
    if (source.isEmpty() || source.contains(u'/') || source.contains(u'\\') || source == u"." || source == u"..")
        return {};
    if (kind == HistoryRecords::Kind::Names) {
        const QString path = QDir(m_context.paths.nameFolder()).filePath(source);
        if (!QFileInfo(path).isFile() || !NameFile::isLibraryFile(source))
            return {};
        // Text name files are read whole; a workbook gives only the names of its first sheet, and
        // any read error yields an empty list.
        if (NameFile::kindOf(source) == NameFile::Kind::Text)
            return NameFile::readText(path).names;
        const XlsWorkbook::SheetsResult sheets = XlsWorkbook::sheetNames(path);
        if (sheets.error || sheets.sheets.isEmpty())
            return {};
        const XlsWorkbook::NamesResult names = XlsWorkbook::readNames(path, sheets.sheets.first());
        return names.error ? QStringList() : names.names;
    }
    if (kind == HistoryRecords::Kind::Questions) {
        const QString path = QDir(m_context.paths.questionFolder()).filePath(source);
        if (!QFileInfo(path).isFile())
            return {};
        return QuestionBank::read(path).numbers;
    }
    return {};
}

void FairnessWindow::count()
{
    const HistoryRecords::ReadResult read =
        HistoryRecords::read(m_context.paths.historyFolder(), m_from->date(), m_to->date());
    m_groups = FairnessReport::fromRecords(
        read.records, [this](HistoryRecords::Kind kind, const QString &source) { return knownEntries(kind, source); });
    // Blocks the chooser's signals while it is refilled, so clearing and adding items does not
    // redraw once per group. The single showGroup() call below then shows the first group, or the
    // empty state when index is -1.
    const QSignalBlocker blocker(m_sources);
    m_sources->clear();
    for (const FairnessReport::Group &group : std::as_const(m_groups))
        m_sources->addItem(group.title());
    m_sources->setCurrentIndex(m_groups.isEmpty() ? -1 : 0);
    showGroup(m_sources->currentIndex());
    // Unreadable history files are left out of the counts; the warning lists them one per line
    // after the report is shown.
    if (!read.unreadable.isEmpty())
        m_context.messages.warning(QStringLiteral("以下历史记录文件无法读取,未计入统计:") + QStringLiteral("\r\n")
                                   + read.unreadable.join(QStringLiteral("\r\n")));
}

void FairnessWindow::showGroup(int index)
{
    // Clears the old rows first, so an empty or out-of-range index leaves an empty table.
    m_table->setRowCount(0);
    if (index < 0 || index >= m_groups.size()) {
        m_summary->setText(QStringLiteral("所选时间内没有抽取记录"));
        m_chart->setBars({}, 0);
        return;
    }
    const FairnessReport::Group &group = m_groups.at(index);
    m_summary->setText(FairnessReport::summary(group));
    m_table->setRowCount(int(group.entries.size()));
    QList<FairnessChart::Bar> bars;
    // A group has a single expected count, so every row shows the same value to two decimals.
    const QString expected = QString::number(group.expected, 'f', 2);
    for (int row = 0; row < group.entries.size(); ++row) {
        const FairnessReport::Entry &entry = group.entries.at(row);
        m_table->setItem(row, 0, cell(entry.text, false));
        m_table->setItem(row, 1, cell(QString::number(entry.count), true));
        m_table->setItem(row, 2, cell(expected, true));
        bars.append({entry.text, entry.count});
    }
    m_chart->setBars(bars, group.expected);
}

void FairnessWindow::exportCsv()
{
    if (m_groups.isEmpty()) {
        m_context.messages.warning(QStringLiteral("所选时间内没有抽取记录,没有可导出的内容"));
        return;
    }
    const QString filter = QStringLiteral("CSV文件 (*.csv)");
    const QString path = SaveName::completed(
        m_context.platform.dialogs->saveFile(this, QStringLiteral("导出CSV"), m_context.paths.dataDir(), filter),
        filter);
    // An empty path from the save dialog ends the export without a message.
    if (path.isEmpty())
        return;
    QString error;
    if (!TextCodec::writeFile(path, FairnessReport::csv(m_groups), &error)) {
        m_context.messages.warning(QStringLiteral("导出CSV文件时发生错误:") + error);
        return;
    }
    m_context.messages.information(QStringLiteral("导出CSV文件成功!"));
}
