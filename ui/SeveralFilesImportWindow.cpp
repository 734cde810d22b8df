#include "SeveralFilesImportWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "FileInformation.h"
#include "MessageMeans.h"
#include "NameFile.h"
#include "NamedComboBox.h"
#include "Platform.h"
#include "ValueLabel.h"
#include "XlsWorkbook.h"

#include <QComboBox>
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
// What the three information fields show: this window reads many files at once.
const QString kManyFiles = QStringLiteral("多个文件");

} // namespace

SeveralFilesImportWindow::SeveralFilesImportWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frmdao2"));
    setWindowTitle(QStringLiteral("导入多个姓名文件"));

    auto *filesLabel = new QLabel(QStringLiteral("请选择文件:"), this);
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setAccessibleName(QStringLiteral("请选择文件:"));
    filesLabel->setBuddy(m_list1);

    auto *info = new QGroupBox(QStringLiteral("文件信息"), this);
    auto *infoGrid = new QGridLayout;
    m_information = std::make_unique<FileInformation>(info, infoGrid, FileInformation::Order::DateFirst);
    const int row = FileInformation::rows();
    for (ValueLabel *value : m_information->fileValues())
        value->setValue(kManyFiles);
    m_sheetLabel = new QLabel(QStringLiteral("工作表:"), info);
    m_combo1 = new NamedComboBox(info);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setAccessibleName(QStringLiteral("工作表"));
    m_sheetLabel->setBuddy(m_combo1);
    infoGrid->addWidget(m_sheetLabel, row, 0);
    infoGrid->addWidget(m_combo1, row, 1);

    auto *buttons = new QVBoxLayout;
    auto addButton = [&](const QString &caption, void (SeveralFilesImportWindow::*slot)()) {
        auto *button = new QPushButton(caption, info);
        button->setAccessibleName(caption);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("导入已读取的姓名"), &SeveralFilesImportWindow::handOver);
    addButton(QStringLiteral("导入姓名文件"), &SeveralFilesImportWindow::copyIn);
    addButton(QStringLiteral("新建文件"), &SeveralFilesImportWindow::newFile);
    addButton(QStringLiteral("编辑文件"), &SeveralFilesImportWindow::editFile);
    addButton(QStringLiteral("删除文件"), &SeveralFilesImportWindow::deleteFile);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(infoGrid);
    infoLayout->addStretch();
    infoLayout->addLayout(buttons);

    auto *entriesLabel = new QLabel(QStringLiteral("总姓名名单:"), this);
    m_entries = new QStringListModel(this);
    m_list2 = new QListView(this);
    m_list2->setObjectName(QStringLiteral("List2"));
    m_list2->setAccessibleName(QStringLiteral("总姓名名单:"));
    m_list2->setUniformItemSizes(true);
    m_list2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list2->setModel(m_entries);
    entriesLabel->setBuddy(m_list2);

    auto *filesColumn = new QVBoxLayout;
    filesColumn->addWidget(filesLabel);
    filesColumn->addWidget(m_list1);
    auto *entriesColumn = new QVBoxLayout;
    entriesColumn->addWidget(entriesLabel);
    entriesColumn->addWidget(m_list2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(filesColumn, 1);
    layout->addWidget(info, 1);
    layout->addLayout(entriesColumn, 1);
    setFixedSize(720, 420);

    setWorkbookChooserVisible(false);

    connect(m_list1, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            rebuild();
    });
    connect(m_combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            readWorksheet();
    });
}

SeveralFilesImportWindow::~SeveralFilesImportWindow() = default;

QString SeveralFilesImportWindow::tagged(const QString &file, const QString &name)
{
    return file + u'|' + name;
}

void SeveralFilesImportWindow::showme()
{
    Loadfilelist();
    show();
    raise();
    activateWindow();
}

void SeveralFilesImportWindow::Loadfilelist()
{
    m_filling = true;
    m_list1->clear();
    m_entries->setStringList({});
    m_combo1->clear();
    for (const QString &file : NameFile::libraryFiles(m_context.paths.nameFolder())) {
        auto *item = new QListWidgetItem(file, m_list1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    setWorkbookChooserVisible(false);
    updateCount();
}

QStringList SeveralFilesImportWindow::entries() const
{
    return m_entries->stringList();
}

QStringList SeveralFilesImportWindow::tickedFiles() const
{
    QStringList files;
    for (int row = 0; row < m_list1->count(); ++row) {
        const QListWidgetItem *item = m_list1->item(row);
        if (item->checkState() == Qt::Checked)
            files.append(item->text());
    }
    return files;
}

QString SeveralFilesImportWindow::libraryPath(const QString &file) const
{
    return QDir(m_context.paths.nameFolder()).filePath(file);
}

void SeveralFilesImportWindow::appendEntries(const QStringList &entries)
{
    if (!entries.isEmpty())
        m_entries->setStringList(m_entries->stringList() + entries);
}

void SeveralFilesImportWindow::updateCount()
{
    m_information->setCount(m_entries->rowCount());
}

void SeveralFilesImportWindow::setWorkbookChooserVisible(bool visible)
{
    m_sheetLabel->setVisible(visible);
    m_combo1->setVisible(visible);
}

void SeveralFilesImportWindow::warnComposite(const QString &head, const QString &source, qint64 code,
                                             const QString &description)
{
    m_context.messages.busyHide();
    m_context.messages.warning(head + kCrLf + kCrLf + QStringLiteral("错误位置:") + source + kCrLf
                               + QStringLiteral("错误代码:") + QString::number(code) + kCrLf
                               + QStringLiteral("错误描述:") + description);
}

void SeveralFilesImportWindow::rebuild()
{
    setWorkbookChooserVisible(false);
    m_entries->setStringList({});
    for (const QString &file : tickedFiles()) {
        const QString path = libraryPath(file);
        if (NameFile::kindOf(file) == NameFile::Kind::Workbook) {
            loadbook(path, file);
            setWorkbookChooserVisible(true);
            continue;
        }
        m_context.messages.busyShow(QStringLiteral("正在读取txt文件......"));
        const NameFile::ReadResult result = NameFile::readText(path);
        if (!result.ok) {
            // The other ticked files still count; this one adds nothing.
            m_context.messages.busyHide();
            m_context.messages.warning(QStringLiteral("无法读取姓名文件“") + file + QStringLiteral("”:") + result.error
                                       + kCrLf + QStringLiteral("请检查文件是否被其他程序占用。"));
            continue;
        }
        QStringList tags;
        tags.reserve(result.names.size());
        for (const QString &name : result.names)
            tags.append(tagged(file, name));
        appendEntries(tags);
        m_context.messages.busyShow(QStringLiteral("正在关闭txt文件......"));
        m_context.messages.busyHide();
    }
    updateCount();
}

void SeveralFilesImportWindow::loadbook(const QString &path, const QString &name)
{
    m_context.messages.busyShow(QStringLiteral("正在读取Excel工作表..."));
    const XlsWorkbook::SheetsResult result = XlsWorkbook::sheetNames(path);
    m_filling = true;
    m_combo1->clear();
    m_filling = false;
    if (result.error) {
        warnComposite(QStringLiteral("读取Excel工作表时出现错误,请与Velmora软件工作室联系"), result.error->source,
                      result.error->code, result.error->description);
        return;
    }
    m_filling = true;
    m_combo1->addItems(result.sheets);
    m_combo1->setCurrentIndex(-1);
    m_filling = false;
    m_context.messages.busyHide();
    file_now = name;
    if (!result.sheets.isEmpty())
        m_combo1->setCurrentIndex(0); // appends the first worksheet
}

void SeveralFilesImportWindow::readWorksheet()
{
    m_context.messages.busyShow(QStringLiteral("正在打开Excel工作表..."));
    m_context.messages.busyShow(QStringLiteral("正在读取姓名..."));
    const XlsWorkbook::NamesResult result = XlsWorkbook::readNames(libraryPath(file_now), m_combo1->currentText());
    QStringList tags;
    tags.reserve(result.names.size());
    for (const QString &name : result.names)
        tags.append(tagged(file_now, name));
    // Names read before a failure stay, as they would have been added one by one.
    appendEntries(tags);
    updateCount();
    if (result.error) {
        warnComposite(QStringLiteral("读取Excel工作表里的姓名时出现错误,请与Velmora软件工作室联系"),
                      result.error->source, result.error->code, result.error->description);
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
    hide();
}

void SeveralFilesImportWindow::copyIn()
{
    const QString folder = m_context.paths.nameFolder();
    const QString chosen = m_context.platform.dialogs->openFile(this, QStringLiteral("导入姓名文件"), folder,
                                                                QStringLiteral("支持导入姓名的文件(*.txt *.xls)"));
    if (chosen.isEmpty())
        return;
    const QString target = QDir(folder).filePath(QFileInfo(chosen).fileName());
    // A library file of the same name is never overwritten, and nothing is said about it.
    if (!QFileInfo::exists(target)) {
        QFile source(chosen);
        if (!source.copy(target)) {
            warnComposite(QStringLiteral("导入姓名文件时出现错误,请与Velmora软件工作室联系"), chosen, source.error(),
                          source.errorString());
            return;
        }
    }
    Loadfilelist();
}

void SeveralFilesImportWindow::newFile()
{
    emit editRequested(QString());
}

void SeveralFilesImportWindow::editFile()
{
    const QStringList ticked = tickedFiles();
    if (ticked.isEmpty()) {
        m_context.messages.warning(QStringLiteral("请先选择一个姓名文件"));
        return;
    }
    if (NameFile::kindOf(ticked.first()) == NameFile::Kind::Workbook) {
        // The text editor would write the workbook back as plain text and destroy it.
        m_context.messages.warning(QStringLiteral("文本编辑器只能编辑txt姓名文件,Excel工作簿请用电子表格软件编辑"));
        return;
    }
    emit editRequested(libraryPath(ticked.first()));
}

void SeveralFilesImportWindow::deleteFile()
{
    const QStringList ticked = tickedFiles();
    if (ticked.isEmpty()) {
        m_context.messages.warning(QStringLiteral("请先选择一个姓名文件"));
        return;
    }
    const QString file = ticked.first();
    if (!m_context.messages.question(QStringLiteral("你确定要删除以下文件吗?") + kCrLf + file))
        return;
    QFile doomed(libraryPath(file));
    if (doomed.exists() && !doomed.remove()) {
        m_context.messages.warning(QStringLiteral("删除文件时发生错误:") + doomed.errorString());
        return;
    }
    Loadfilelist();
}
