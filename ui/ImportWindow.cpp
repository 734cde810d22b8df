/*
 * Builds the name-import window around a NameImport. A Select-mode LibraryFileList on the import's
 * library starts reading: selecting a file calls readSelectedFile, which reads it as text or as a
 * workbook. NameImport's namesChanged and sheetsChanged signals then refill the name list and the
 * worksheet chooser. Choosing another worksheet reads it through readWorksheet. m_filling keeps
 * the chooser's own refills from starting a read. handOver passes the names and the entry to the
 * receiver that showFor remembered.
 */
#include "ImportWindow.h"

#include "AppContext.h"
#include "FileInformation.h"
#include "LibraryFileList.h"
#include "MessageMeans.h"
#include "NameImport.h"
#include "NameLibrary.h"
#include "NameReceiver.h"
#include "NamedComboBox.h"
#include "Settings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
// Line breaks inside message texts.
const QString kCrLf = QStringLiteral("\r\n");
const QString kChooseFirst = QStringLiteral("请先选择一个姓名文件");

} // namespace

ImportWindow::ImportWindow(AppContext &context, NameImport &import, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_import(import)
{
    setObjectName(QStringLiteral("Frmdao"));
    setWindowTitle(QStringLiteral("导入姓名"));

    // The Texts fields run in order: caption, chooseFirst, dialogTitle, filter and copyFailedHead,
    // then an empty replaceQuestion, so a same-named file is replaced without asking, and an empty
    // copiedNotice, so nothing is said after a copy.
    m_files =
        new LibraryFileList(context, import.library(), LibraryFileList::Choice::Select,
                            {QStringLiteral("姓名文件:"), kChooseFirst, QStringLiteral("导入姓名文件"),
                             QStringLiteral("支持导入姓名的文件(*.txt *.xls *.xlsx *.csv)"),
                             QStringLiteral("导入姓名文件时出现错误,请与Velmora软件工作室联系"), QString(), QString()},
                            this);
    m_files->list()->setAccessibleName(QStringLiteral("姓名文件"));

    auto *info = new QGroupBox(QStringLiteral("文件信息"), this);
    auto *infoGrid = new QGridLayout;
    m_information = std::make_unique<FileInformation>(info, infoGrid);
    // The worksheet row goes in the first grid row after the rows FileInformation fills.
    int row = FileInformation::rows();
    m_sheetLabel = new QLabel(QStringLiteral("工作表:"), info);
    m_worksheets = new NamedComboBox(info);
    m_worksheets->setObjectName(QStringLiteral("Combo1"));
    m_worksheets->setAccessibleName(QStringLiteral("工作表"));
    m_sheetLabel->setBuddy(m_worksheets);
    infoGrid->addWidget(m_sheetLabel, row, 0);
    infoGrid->addWidget(m_worksheets, row, 1);
    ++row;

    auto *buttons = new QVBoxLayout;
    // Each button is parented to the group box and stacked in call order, so the connect calls
    // below also fix the buttons' order on screen.
    auto addButton = [&](const QString &caption) {
        auto *button = new QPushButton(caption, info);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("导入已读取的姓名")), &QPushButton::clicked, this, &ImportWindow::handOver);
    // Copying and deleting go straight to the file list. Any change they make to the folder
    // relists it, and relisting clears the current reading through forgetReading.
    connect(addButton(QStringLiteral("导入姓名文件")), &QPushButton::clicked, m_files, &LibraryFileList::copyIn);
    connect(addButton(QStringLiteral("新建文件")), &QPushButton::clicked, this, &ImportWindow::newFile);
    connect(addButton(QStringLiteral("编辑文件")), &QPushButton::clicked, this, &ImportWindow::editFile);
    connect(addButton(QStringLiteral("删除文件")), &QPushButton::clicked, m_files, &LibraryFileList::deleteChosen);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(infoGrid);
    infoLayout->addStretch();
    infoLayout->addLayout(buttons);

    auto *namesLabel = new QLabel(QStringLiteral("姓名名单:"), this);
    // A plain string model: a class list of 100,000 names fills it at once.
    m_names = new QStringListModel(this);
    m_nameView = new QListView(this);
    m_nameView->setObjectName(QStringLiteral("List2"));
    m_nameView->setAccessibleName(QStringLiteral("姓名名单:"));
    m_nameView->setUniformItemSizes(true);
    m_nameView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_nameView->setModel(m_names);
    namesLabel->setBuddy(m_nameView);

    auto *namesColumn = new QVBoxLayout;
    namesColumn->addWidget(namesLabel);
    namesColumn->addWidget(m_nameView);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_files, 1);
    layout->addWidget(info, 1);
    layout->addLayout(namesColumn, 1);
    setFixedSize(720, 420);

    // The worksheet chooser shows only after a workbook has been read.
    setWorkbookChooserVisible(false);

    connect(m_files, &LibraryFileList::relisted, this, &ImportWindow::forgetReading);
    connect(m_files, &LibraryFileList::selected, this, &ImportWindow::readSelectedFile);
    connect(&m_import, &NameImport::namesChanged, this, &ImportWindow::showNames);
    connect(&m_import, &NameImport::sheetsChanged, this, &ImportWindow::showSheets);
    // Skips the index changes made while showSheets refills the chooser, and index -1, which means
    // no sheet.
    connect(m_worksheets, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            readWorksheet();
    });
}

ImportWindow::~ImportWindow() = default;

// Relisting emits relisted, which clears any earlier reading, so each showing starts with nothing
// read. The receiver pointer is kept after the window hides.
void ImportWindow::showFor(NameReceiver &receiver)
{
    m_files->relist();
    m_receiver = &receiver;
    show();
    raise();
    activateWindow();
}

void ImportWindow::forgetReading()
{
    m_import.clear();
    m_information->clear();
    setWorkbookChooserVisible(false);
}

QStringList ImportWindow::names() const
{
    return m_import.names();
}

void ImportWindow::showNames()
{
    m_names->setStringList(m_import.names());
    // The count comes from the model's row count, so it matches the names on screen.
    m_information->setCount(m_names->rowCount());
}

void ImportWindow::showSheets()
{
    // clear, addItems and setCurrentIndex can each emit currentIndexChanged; with m_filling set,
    // refilling the chooser reads no worksheet.
    m_filling = true;
    m_worksheets->clear();
    m_worksheets->addItems(m_import.sheets());
    // With no sheets the index is -1, so no sheet is current.
    m_worksheets->setCurrentIndex(m_import.sheets().isEmpty() ? -1 : 0);
    m_filling = false;
}

void ImportWindow::setWorkbookChooserVisible(bool visible)
{
    m_sheetLabel->setVisible(visible);
    m_worksheets->setVisible(visible);
}

// A missing Mix setting, or one that is not a boolean, counts as off.
bool ImportWindow::mixOn() const
{
    return m_context.settings.toBool(SettingsSchema::Key::Mix).value_or(false);
}

// The busy notice is hidden first, so the warning is not left behind it.
void ImportWindow::warnComposite(const QString &head, const QString &source, qint64 code, const QString &description)
{
    m_context.messages.busyHide();
    m_context.messages.warning(MessageMeans::errorReport(head, source, int(code), description));
}

void ImportWindow::readSelectedFile()
{
    // Nothing chosen gives a warning and an empty entry, and nothing is read.
    const QString entry = m_files->chosenOrWarn();
    if (entry.isEmpty())
        return;
    const QString path = m_import.library().pathOf(entry);
    if (!QFileInfo(path).isFile()) {
        m_context.messages.warning(QStringLiteral("文件不存在,请重新选择姓名文件!"));
        return;
    }

    // Text files are read in one step; readText returns an error text only on failure.
    if (NameLibrary::holdsText(entry)) {
        m_context.messages.busyShow(QStringLiteral("正在读取txt文件......"));
        if (const std::optional<QString> error = m_import.readText(entry, mixOn())) {
            // Nothing changes: the previous reading and the receivers stay as they were.
            m_context.messages.busyHide();
            m_context.messages.warning(QStringLiteral("无法读取姓名文件“") + entry + QStringLiteral("”:") + *error
                                       + kCrLf + QStringLiteral("请检查文件是否被其他程序占用。"));
            return;
        }
        setWorkbookChooserVisible(false);
        m_information->showFile(entry, path);
        m_information->setCount(m_import.names().size());
        // The closing step is shown and hidden at once, because nothing stays open after a text
        // read.
        m_context.messages.busyShow(QStringLiteral("正在关闭txt文件......"));
        m_context.messages.busyHide();
        return;
    }

    // For a workbook, the file details are shown before reading. The count is set after
    // readWorkbook even when it fails, and the chooser is then shown.
    setWorkbookChooserVisible(false);
    m_information->showFile(entry, path);
    m_context.messages.busyShow(QStringLiteral("正在读取Excel工作表..."));
    const std::optional<NameImport::WorkbookFailure> failure = m_import.readWorkbook(entry, mixOn());
    m_information->setCount(m_import.names().size());
    setWorkbookChooserVisible(true);
    // A failure at the Workbook stage means the workbook itself could not be read. Any other stage
    // is reported below, once the sheets are known.
    if (failure && failure->stage == NameImport::WorkbookFailure::Stage::Workbook) {
        warnComposite(QStringLiteral("读取Excel工作表时出现错误,请与Velmora软件工作室联系"), failure->error.source,
                      failure->error.code, failure->error.description);
        return;
    }
    m_context.messages.busyHide();
    // A workbook with no sheets ends here quietly, with the busy notice already hidden.
    if (m_import.sheets().isEmpty())
        return;
    m_context.messages.busyShow(QStringLiteral("正在打开Excel工作表..."));
    m_context.messages.busyShow(QStringLiteral("正在读取姓名..."));
    // The remaining failure came from reading the names from a sheet.
    if (failure) {
        warnComposite(QStringLiteral("读取Excel工作表里的姓名时出现错误,请与Velmora软件工作室联系"),
                      failure->error.source, failure->error.code, failure->error.description);
        return;
    }
    m_context.messages.busyShow(QStringLiteral("正在关闭Excel工作表..."));
    m_context.messages.busyHide();
}

void ImportWindow::readWorksheet()
{
    m_context.messages.busyShow(QStringLiteral("正在打开Excel工作表..."));
    m_context.messages.busyShow(QStringLiteral("正在读取姓名..."));
    // The sheet is chosen by the name the chooser shows.
    if (const std::optional<NameImport::WorkbookFailure> failure =
            m_import.readWorksheet(m_worksheets->currentText(), mixOn())) {
        warnComposite(QStringLiteral("读取Excel工作表里的姓名时出现错误,请与Velmora软件工作室联系"),
                      failure->error.source, failure->error.code, failure->error.description);
        return;
    }
    m_context.messages.busyShow(QStringLiteral("正在关闭Excel工作表..."));
    m_context.messages.busyHide();
}

// Without a receiver the names go nowhere, but the window still hides.
void ImportWindow::handOver()
{
    if (m_receiver)
        m_receiver->receiveNames(m_import.names(), m_import.entry());
    hide();
}

// An empty path asks the editor for a new file.
void ImportWindow::newFile()
{
    emit editRequested(QString());
}

void ImportWindow::editFile()
{
    const QString entry = m_files->chosenOrWarn();
    if (entry.isEmpty())
        return;
    // Only text entries can be edited; a workbook gets the library's warning instead.
    if (!NameLibrary::holdsText(entry)) {
        m_context.messages.warning(NameLibrary::workbookNotEditableMessage());
        return;
    }
    emit editRequested(m_import.library().pathOf(entry));
}
