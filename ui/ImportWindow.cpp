#include "ImportWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "FileInformation.h"
#include "MessageMeans.h"
#include "NameFile.h"
#include "NameLibrary.h"
#include "NameReceiver.h"
#include "NamedComboBox.h"
#include "Platform.h"
#include "Settings.h"
#include "XlsWorkbook.h"

#include <QDir>
#include <QFile>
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
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

ImportWindow::ImportWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frmdao"));
    setWindowTitle(QStringLiteral("导入姓名"));

    auto *filesLabel = new QLabel(QStringLiteral("姓名文件:"), this);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("List1"));
    m_files->setAccessibleName(QStringLiteral("姓名文件"));
    filesLabel->setBuddy(m_files);

    auto *info = new QGroupBox(QStringLiteral("文件信息"), this);
    auto *infoGrid = new QGridLayout;
    m_information = std::make_unique<FileInformation>(info, infoGrid);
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
    auto addButton = [&](const QString &caption, void (ImportWindow::*slot)()) {
        auto *button = new QPushButton(caption, info);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("导入已读取的姓名"), &ImportWindow::handOver);
    addButton(QStringLiteral("导入姓名文件"), &ImportWindow::copyIn);
    addButton(QStringLiteral("新建文件"), &ImportWindow::newFile);
    addButton(QStringLiteral("编辑文件"), &ImportWindow::editFile);
    addButton(QStringLiteral("删除文件"), &ImportWindow::deleteFile);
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

    auto *filesColumn = new QVBoxLayout;
    filesColumn->addWidget(filesLabel);
    filesColumn->addWidget(m_files);
    auto *namesColumn = new QVBoxLayout;
    namesColumn->addWidget(namesLabel);
    namesColumn->addWidget(m_nameView);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(filesColumn, 1);
    layout->addWidget(info, 1);
    layout->addLayout(namesColumn, 1);
    setFixedSize(720, 420);

    setWorkbookChooserVisible(false);

    // Reading follows the selection, not the current row: keyboard focus alone makes the first
    // entry current without selecting it, which must neither read it nor ask for a selection.
    connect(m_files, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling && !m_files->selectedItems().isEmpty())
            readSelectedFile();
    });
    connect(m_worksheets, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            readWorksheet();
    });
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::showme(NameReceiver &receiver)
{
    Loadfilelist();
    m_receiver = &receiver;
    show();
    raise();
    activateWindow();
}

void ImportWindow::Loadfilelist()
{
    m_filling = true;
    m_files->clear();
    m_names->setStringList({});
    m_worksheets->clear();
    m_filling = false;
    m_information->clear();
    setWorkbookChooserVisible(false);
    m_files->addItems(NameLibrary(m_context.paths.nameFolder()).files());
}

QStringList ImportWindow::names() const
{
    return m_names->stringList();
}

QString ImportWindow::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_files->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString ImportWindow::libraryPath(const QString &entry) const
{
    return NameLibrary(m_context.paths.nameFolder()).pathOf(entry);
}

void ImportWindow::setNames(const QStringList &names)
{
    m_names->setStringList(names);
    updateCount();
}

void ImportWindow::updateCount()
{
    m_information->setCount(m_names->rowCount());
}

void ImportWindow::setWorkbookChooserVisible(bool visible)
{
    m_sheetLabel->setVisible(visible);
    m_worksheets->setVisible(visible);
}

bool ImportWindow::mixOn() const
{
    return m_context.settings.toBool(SettingsSchema::Key::Mix).value_or(false);
}

QStringList ImportWindow::mixed(const QStringList &names) const
{
    return mixOn() ? NameLibrary::shuffled(names, m_context.random) : names;
}

void ImportWindow::warnComposite(const QString &head, const QString &source, qint64 code, const QString &description)
{
    m_context.messages.busyHide();
    m_context.messages.warning(MessageMeans::errorReport(head, source, int(code), description));
}

void ImportWindow::readSelectedFile()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_context.messages.warning(QStringLiteral("请先选择一个姓名文件"));
        return;
    }
    const QString path = libraryPath(entry);
    if (!QFileInfo(path).isFile()) {
        m_context.messages.warning(QStringLiteral("文件不存在,请重新选择姓名文件!"));
        return;
    }

    if (NameLibrary::holdsText(entry)) {
        m_context.messages.busyShow(QStringLiteral("正在读取txt文件......"));
        const NameFile::ReadResult result = NameFile::readText(path);
        if (!result.ok) {
            // Nothing changes: the previous reading and the receivers stay as they were.
            m_context.messages.busyHide();
            m_context.messages.warning(QStringLiteral("无法读取姓名文件“") + entry + QStringLiteral("”:") + result.error
                                       + kCrLf + QStringLiteral("请检查文件是否被其他程序占用。"));
            return;
        }
        setWorkbookChooserVisible(false);
        m_information->showFile(entry, path);
        setNames(mixed(result.names));
        m_context.messages.busyShow(QStringLiteral("正在关闭txt文件......"));
        m_context.messages.busyHide();
        return;
    }

    setWorkbookChooserVisible(false);
    m_information->showFile(entry, path);
    setNames({});
    loadbook(path);
    setWorkbookChooserVisible(true);
}

void ImportWindow::loadbook(const QString &path)
{
    m_filling = true;
    m_names->setStringList({});
    m_worksheets->clear();
    m_filling = false;
    m_context.messages.busyShow(QStringLiteral("正在读取Excel工作表..."));
    // One reading gives the worksheet list and the first worksheet's names.
    const XlsWorkbook::BookResult book = XlsWorkbook::readBook(path);
    if (book.error) {
        updateCount();
        warnComposite(QStringLiteral("读取Excel工作表时出现错误,请与Velmora软件工作室联系"), book.error->source,
                      book.error->code, book.error->description);
        return;
    }
    m_filling = true;
    m_worksheets->addItems(book.sheets);
    m_worksheets->setCurrentIndex(book.sheets.isEmpty() ? -1 : 0);
    m_filling = false;
    m_context.messages.busyHide();
    if (book.sheets.isEmpty()) {
        updateCount();
        return;
    }
    m_context.messages.busyShow(QStringLiteral("正在打开Excel工作表..."));
    m_context.messages.busyShow(QStringLiteral("正在读取姓名..."));
    showWorksheet(book.firstSheet);
}

void ImportWindow::readWorksheet()
{
    m_context.messages.busyShow(QStringLiteral("正在打开Excel工作表..."));
    m_names->setStringList({});
    const QString path = libraryPath(m_information->fileName());
    m_context.messages.busyShow(QStringLiteral("正在读取姓名..."));
    showWorksheet(XlsWorkbook::readNames(path, m_worksheets->currentText()));
}

void ImportWindow::showWorksheet(const XlsWorkbook::NamesResult &result)
{
    if (result.error) {
        // The names read before the failure stay, as they do when names are added one by one.
        if (!mixOn())
            m_names->setStringList(result.names);
        updateCount();
        warnComposite(QStringLiteral("读取Excel工作表里的姓名时出现错误,请与Velmora软件工作室联系"),
                      result.error->source, result.error->code, result.error->description);
        return;
    }
    m_context.messages.busyShow(QStringLiteral("正在关闭Excel工作表..."));
    setNames(mixed(result.names));
    m_context.messages.busyHide();
}

void ImportWindow::handOver()
{
    if (m_receiver)
        m_receiver->receiveNames(names(), m_information->fileName());
    hide();
}

void ImportWindow::copyIn()
{
    const QString folder = m_context.paths.nameFolder();
    const QString chosen = m_context.platform.dialogs->openFile(
        this, QStringLiteral("导入姓名文件"), folder, QStringLiteral("支持导入姓名的文件(*.txt *.xls *.xlsx *.csv)"));
    if (chosen.isEmpty())
        return;
    // A library file of the same name is never overwritten, and nothing is said about it.
    const NameLibrary::CopyResult copied = NameLibrary(folder).copyIn(chosen);
    if (copied.outcome == NameLibrary::CopyOutcome::Failed) {
        warnComposite(QStringLiteral("导入姓名文件时出现错误,请与Velmora软件工作室联系"), chosen, copied.errorCode,
                      copied.error);
        return;
    }
    Loadfilelist();
}

void ImportWindow::newFile()
{
    emit editRequested(QString());
}

void ImportWindow::editFile()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_context.messages.warning(QStringLiteral("请先选择一个姓名文件"));
        return;
    }
    if (!NameLibrary::holdsText(entry)) {
        m_context.messages.warning(NameLibrary::workbookNotEditableMessage());
        return;
    }
    emit editRequested(libraryPath(entry));
}

void ImportWindow::deleteFile()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_context.messages.warning(QStringLiteral("请先选择一个姓名文件"));
        return;
    }
    if (!m_context.messages.question(QStringLiteral("你确定要删除以下文件吗?") + kCrLf + entry))
        return;
    QString error;
    if (!NameLibrary(m_context.paths.nameFolder()).remove(entry, &error)) {
        m_context.messages.warning(QStringLiteral("删除文件时发生错误:") + error);
        return;
    }
    Loadfilelist();
}
