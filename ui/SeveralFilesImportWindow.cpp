/*
 * Builds the total name list from files ticked in the library. Each tick change clears the import
 * and reads every ticked file again: text files are appended at once, and a workbook is opened,
 * its sheets fill the chooser and its first sheet is appended. Choosing another sheet appends that
 * sheet too. The import's entriesChanged refreshes the list and its count. m_filling stops the
 * chooser's index signal while the code clears or fills it. handOver sends the entries and one row
 * per ticked file, then hides the window.
 */
#include "SeveralFilesImportWindow.h"

#include "AppContext.h"
#include "FileInformation.h"
#include "LibraryFileList.h"
#include "MessageMeans.h"
#include "NameFile.h"
#include "NameLibrary.h"
#include "NamedComboBox.h"
#include "SeveralFilesImport.h"
#include "ValueLabel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
// Joins the lines of the text-file warning.
const QString kCrLf = QStringLiteral("\r\n");
// What the three information fields show: this window reads many files at once.
const QString kManyFiles = QStringLiteral("多个文件");

} // namespace

SeveralFilesImportWindow::SeveralFilesImportWindow(AppContext &context, SeveralFilesImport &import, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_import(import)
{
    setObjectName(QStringLiteral("Frmdao2"));
    setWindowTitle(QStringLiteral("导入多个姓名文件"));

    m_files =
        new LibraryFileList(context, import.library(), LibraryFileList::Choice::Tick,
                            {QStringLiteral("请选择文件:"), QStringLiteral("请先选择一个姓名文件"),
                             QStringLiteral("导入姓名文件"), QStringLiteral("支持导入姓名的文件(*.txt *.xls)"),
                             QStringLiteral("导入姓名文件时出现错误,请与Velmora软件工作室联系"), QString(), QString()},
                            this);

    auto *info = new QGroupBox(QStringLiteral("文件信息"), this);
    auto *infoGrid = new QGridLayout;
    // The file fields are set to kManyFiles once; only the count changes later. row places the
    // sheet chooser just below the information rows.
    m_information = std::make_unique<FileInformation>(info, infoGrid, FileInformation::Order::DateFirst);
    const int row = FileInformation::rows();
    for (ValueLabel *value : m_information->fileValues())
        value->setValue(kManyFiles);
    m_sheetLabel = new QLabel(QStringLiteral("工作表:"), info);
    m_worksheets = new NamedComboBox(info);
    m_worksheets->setObjectName(QStringLiteral("Combo1"));
    m_worksheets->setAccessibleName(QStringLiteral("工作表"));
    m_sheetLabel->setBuddy(m_worksheets);
    infoGrid->addWidget(m_sheetLabel, row, 0);
    infoGrid->addWidget(m_worksheets, row, 1);

    auto *buttons = new QVBoxLayout;
    auto addButton = [&](const QString &caption) {
        auto *button = new QPushButton(caption, info);
        button->setAccessibleName(caption);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("导入已读取的姓名")), &QPushButton::clicked, this,
            &SeveralFilesImportWindow::handOver);
    // Copying in and deleting go straight to the file list; a resulting relist reaches this window
    // through relisted.
    connect(addButton(QStringLiteral("导入姓名文件")), &QPushButton::clicked, m_files, &LibraryFileList::copyIn);
    connect(addButton(QStringLiteral("新建文件")), &QPushButton::clicked, this, &SeveralFilesImportWindow::newFile);
    connect(addButton(QStringLiteral("编辑文件")), &QPushButton::clicked, this, &SeveralFilesImportWindow::editFile);
    connect(addButton(QStringLiteral("删除文件")), &QPushButton::clicked, m_files, &LibraryFileList::deleteChosen);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(infoGrid);
    infoLayout->addStretch();
    infoLayout->addLayout(buttons);

    auto *entriesLabel = new QLabel(QStringLiteral("总姓名名单:"), this);
    m_entries = new QStringListModel(this);
    m_entryView = new QListView(this);
    m_entryView->setObjectName(QStringLiteral("List2"));
    m_entryView->setAccessibleName(QStringLiteral("总姓名名单:"));
    m_entryView->setUniformItemSizes(true);
    m_entryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryView->setModel(m_entries);
    entriesLabel->setBuddy(m_entryView);

    auto *entriesColumn = new QVBoxLayout;
    entriesColumn->addWidget(entriesLabel);
    entriesColumn->addWidget(m_entryView);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_files, 1);
    layout->addWidget(info, 1);
    layout->addLayout(entriesColumn, 1);
    setFixedSize(720, 420);

    // The sheet chooser stays hidden until a ticked workbook is read.
    setWorkbookChooserVisible(false);

    // A fresh listing has nothing ticked, so what was read must be dropped.
    connect(m_files, &LibraryFileList::relisted, this, &SeveralFilesImportWindow::forgetReading);
    connect(m_files, &LibraryFileList::ticksChanged, this, &SeveralFilesImportWindow::rebuild);
    connect(&m_import, &SeveralFilesImport::entriesChanged, this, &SeveralFilesImportWindow::showEntries);
    // Ignores changes made while the code fills the chooser, and index -1 (empty or reset), so
    // only a real choice reads a sheet.
    connect(m_worksheets, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            readWorksheet();
    });
}

SeveralFilesImportWindow::~SeveralFilesImportWindow() = default;

void SeveralFilesImportWindow::showLibrary()
{
    // Relisted before showing, so the window opens on a fresh list.
    m_files->relist();
    show();
    raise();
    activateWindow();
}

void SeveralFilesImportWindow::forgetReading()
{
    // Clearing the chooser emits index changes; the flag keeps them from reading a sheet.
    m_filling = true;
    m_worksheets->clear();
    m_filling = false;
    m_import.clear();
    setWorkbookChooserVisible(false);
}

QStringList SeveralFilesImportWindow::entries() const
{
    return m_import.entries();
}

QStringList SeveralFilesImportWindow::tickedFiles() const
{
    return m_files->ticked();
}

void SeveralFilesImportWindow::showEntries()
{
    m_entries->setStringList(m_import.entries());
    // The count is taken from the model just filled.
    m_information->setCount(m_entries->rowCount());
}

void SeveralFilesImportWindow::setWorkbookChooserVisible(bool visible)
{
    m_sheetLabel->setVisible(visible);
    m_worksheets->setVisible(visible);
}

void SeveralFilesImportWindow::warnComposite(const QString &head, const QString &source, qint64 code,
                                             const QString &description)
{
    // The busy notice is hidden first, so it does not stay behind the warning.
    m_context.messages.busyHide();
    m_context.messages.warning(MessageMeans::errorReport(head, source, int(code), description));
}

void SeveralFilesImportWindow::rebuild()
{
    // Everything is read again from nothing. With several workbooks ticked, each readWorkbook
    // clears the chooser, so it ends up listing the last one's sheets.
    setWorkbookChooserVisible(false);
    m_import.clear();
    for (const QString &file : tickedFiles()) {
        if (NameFile::kindOf(file) == NameFile::Kind::Workbook) {
            readWorkbook(file);
            setWorkbookChooserVisible(true);
            continue;
        }
        m_context.messages.busyShow(QStringLiteral("正在读取txt文件......"));
        // A failing text file is skipped after its warning; the loop goes on with the remaining
        // files.
        if (const std::optional<QString> error = m_import.addTextFile(file)) {
            // The other ticked files still count; this one adds nothing.
            m_context.messages.busyHide();
            m_context.messages.warning(QStringLiteral("无法读取姓名文件“") + file + QStringLiteral("”:") + *error
                                       + kCrLf + QStringLiteral("请检查文件是否被其他程序占用。"));
            continue;
        }
        // Shown only as a passing status before the notice is hidden.
        m_context.messages.busyShow(QStringLiteral("正在关闭txt文件......"));
        m_context.messages.busyHide();
    }
}

void SeveralFilesImportWindow::readWorkbook(const QString &file)
{
    m_context.messages.busyShow(QStringLiteral("正在读取Excel工作表..."));
    const std::optional<XlsWorkbook::Error> error = m_import.openWorkbook(file);
    m_filling = true;
    m_worksheets->clear();
    // On failure the chooser stays empty; rebuild still makes it visible afterwards.
    if (error) {
        m_filling = false;
        warnComposite(QStringLiteral("读取Excel工作表时出现错误,请与Velmora软件工作室联系"), error->source, error->code,
                      error->description);
        return;
    }
    m_worksheets->addItems(m_import.sheets());
    // Filling an empty combo box selects item 0 while the flag swallows the signal; resetting to
    // -1 lets the later setCurrentIndex(0) emit a real change that reads the first sheet.
    m_worksheets->setCurrentIndex(-1);
    m_filling = false;
    // Hidden before the sheet read, which shows its own busy notices.
    m_context.messages.busyHide();
    if (!m_import.sheets().isEmpty())
        m_worksheets->setCurrentIndex(0); // appends the first worksheet
}

// Appends and never clears, so each sheet chosen adds its names to the total.
void SeveralFilesImportWindow::readWorksheet()
{
    m_context.messages.busyShow(QStringLiteral("正在打开Excel工作表..."));
    m_context.messages.busyShow(QStringLiteral("正在读取姓名..."));
    if (const std::optional<XlsWorkbook::Error> error = m_import.addWorksheet(m_worksheets->currentText())) {
        // Names read before a failure stay, as they would have been added one by one.
        warnComposite(QStringLiteral("读取Excel工作表里的姓名时出现错误,请与Velmora软件工作室联系"), error->source,
                      error->code, error->description);
        return;
    }
    m_context.messages.busyShow(QStringLiteral("正在关闭Excel工作表..."));
    m_context.messages.busyHide();
}

void SeveralFilesImportWindow::handOver()
{
    QList<MultiFileRow> rows;
    for (const QString &file : tickedFiles())
        rows.append(MultiFileRow{file, QStringLiteral("0")});
    emit namesHandedOver(entries(), rows, m_information->fileName());
    // Only hidden: the import and the ticks stay as they are.
    hide();
}

void SeveralFilesImportWindow::newFile()
{
    emit editRequested(QString());
}

void SeveralFilesImportWindow::editFile()
{
    // An empty result means nothing was chosen, and nothing more happens.
    const QString file = m_files->chosenOrWarn();
    if (file.isEmpty())
        return;
    // Workbooks cannot go to the text editor; only text files are passed on, by their library
    // path.
    if (!NameLibrary::holdsText(file)) {
        m_context.messages.warning(NameLibrary::workbookNotEditableMessage());
        return;
    }
    emit editRequested(m_import.library().pathOf(file));
}
