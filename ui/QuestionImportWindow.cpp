#include "QuestionImportWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawSession.h"
#include "FileInformation.h"
#include "FileUtil.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "QuestionBank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kChooseFirst = QStringLiteral("请先选择一个题目文件");

// Copies `source` to `target` through a temporary file beside it, so an existing target is
// either replaced whole or left as it was.
bool copyReplacing(const QString &source, const QString &target, QString *error)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    QFile in(source);
    if (!in.copy(temporary)) {
        *error = in.errorString();
        return false;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(temporary);
        *error = QStringLiteral("无法替换已有的文件");
        return false;
    }
    QFile copied(temporary);
    if (!copied.rename(target)) {
        *error = copied.errorString();
        QFile::remove(temporary);
        return false;
    }
    return true;
}
} // namespace

QuestionImportWindow::QuestionImportWindow(AppContext &context, DrawSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_session(session)
{
    setObjectName(QStringLiteral("Frmdao1"));
    setWindowTitle(QStringLiteral("导入题目"));

    auto *filesLabel = new QLabel(QStringLiteral("请选择文件:"), this);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("List1"));
    m_files->setAccessibleName(QStringLiteral("请选择文件:"));
    filesLabel->setBuddy(m_files);

    auto *info = new QGroupBox(QStringLiteral("文件信息"), this);
    auto *infoGrid = new QGridLayout;
    m_information = std::make_unique<FileInformation>(info, infoGrid);

    auto *buttons = new QVBoxLayout;
    auto addButton = [&](const QString &caption, void (QuestionImportWindow::*slot)()) {
        auto *button = new QPushButton(caption, info);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("导入已读取的题目"), &QuestionImportWindow::handOver);
    addButton(QStringLiteral("导入题目文件"), &QuestionImportWindow::copyIn);
    addButton(QStringLiteral("新建文件"), &QuestionImportWindow::newFile);
    addButton(QStringLiteral("编辑文件"), &QuestionImportWindow::editFile);
    addButton(QStringLiteral("删除文件"), &QuestionImportWindow::deleteFile);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(infoGrid);
    infoLayout->addStretch();
    infoLayout->addLayout(buttons);

    auto *numbersLabel = new QLabel(QStringLiteral("题目列表:"), this);
    m_numbers = new QListWidget(this);
    m_numbers->setObjectName(QStringLiteral("List2"));
    m_numbers->setAccessibleName(QStringLiteral("题目列表:"));
    m_numbers->setUniformItemSizes(true);
    numbersLabel->setBuddy(m_numbers);

    auto *filesColumn = new QVBoxLayout;
    filesColumn->addWidget(filesLabel);
    filesColumn->addWidget(m_files);
    auto *numbersColumn = new QVBoxLayout;
    numbersColumn->addWidget(numbersLabel);
    numbersColumn->addWidget(m_numbers);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(filesColumn, 1);
    layout->addWidget(info, 1);
    layout->addLayout(numbersColumn, 1);
    setFixedSize(720, 420);

    // Reading follows the selection: focus alone makes an entry current without selecting it.
    connect(m_files, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling && !m_files->selectedItems().isEmpty())
            readSelectedFile();
    });
}

QuestionImportWindow::~QuestionImportWindow() = default;

QStringList QuestionImportWindow::bankFiles(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString suffix = entry.suffix();
        if (suffix.compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0
            || suffix.compare(QStringLiteral("docx"), Qt::CaseInsensitive) == 0)
            out.append(entry.fileName());
    }
    return out;
}

bool QuestionImportWindow::acceptableTitle(const QString &title)
{
    if (title.trimmed().isEmpty() || title == QStringLiteral(".") || title == QStringLiteral(".."))
        return false;
    for (const QChar c : title) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

void QuestionImportWindow::showme()
{
    Loadfilelist();
    show();
    raise();
    activateWindow();
}

void QuestionImportWindow::Loadfilelist()
{
    m_filling = true;
    m_files->clear();
    m_filling = false;
    setQuestions({}, {});
    m_information->clear();
    m_files->addItems(bankFiles(m_context.paths.questionFolder()));
}

QStringList QuestionImportWindow::numbers() const
{
    QStringList out;
    for (int i = 0; i < m_numbers->count(); ++i)
        out.append(m_numbers->item(i)->text());
    return out;
}

QString QuestionImportWindow::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_files->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString QuestionImportWindow::bankPath(const QString &entry) const
{
    return QDir(m_context.paths.questionFolder()).filePath(entry);
}

void QuestionImportWindow::setQuestions(const QStringList &records, const QStringList &numbers)
{
    m_records = records;
    m_numbers->clear();
    m_numbers->addItems(numbers);
}

void QuestionImportWindow::readSelectedFile()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_context.messages.warning(kChooseFirst);
        return;
    }
    const QString path = bankPath(entry);
    if (!QFileInfo(path).isFile()) {
        m_context.messages.warning(QStringLiteral("文件不存在,请重新选择姓名文件!"));
        return;
    }
    m_information->showFile(entry, path);
    if (FileUtil::fileInUse(path)) {
        m_context.messages.warning(QuestionBank::fileInUseMessage());
        return;
    }

    MessageMeans &messages = m_context.messages;
    messages.busyShow(QStringLiteral("正在打开Word文档......"));
    messages.busyShow(QStringLiteral("正在读取Word文档......"));
    const QuestionBank::ReadResult result = QuestionBank::read(
        path, [&messages](int counter, int total) { messages.busyShow(QuestionBank::progressText(counter, total)); });
    if (result.outcome != QuestionBank::Outcome::Read) {
        // The previous reading stays, as every refusal of a document leaves it.
        messages.busyHide();
        messages.warning(result.message());
        return;
    }
    setQuestions(result.records, result.numbers);
    messages.busyShow(QStringLiteral("正在关闭Word文档......"));
    messages.busyHide();
    m_information->setCount(m_numbers->count());
}

void QuestionImportWindow::handOver()
{
    // Nothing is emptied here: "导入题目" emptied the draw before this window opened.
    m_session.loadQuestions(m_records, m_information->fileName());
    hide();
}

void QuestionImportWindow::copyIn()
{
    const QString folder = m_context.paths.questionFolder();
    const QString chosen = m_context.platform.dialogs->openFile(this, QStringLiteral("导入题目文件"), folder,
                                                                QStringLiteral("支持导入题目的文件(*.doc *.docx)"));
    if (chosen.isEmpty())
        return;
    const QFileInfo source(chosen);
    const QString target = QDir(folder).filePath(source.fileName());
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath()) {
        Loadfilelist(); // the bank's own file: already there
        return;
    }
    if (QFileInfo::exists(target)
        && !m_context.messages.question(QStringLiteral("题目文件里已有同名的文件,要替换它吗?") + kCrLf
                                        + source.fileName()))
        return;
    QString error;
    if (!QDir().mkpath(folder) || !copyReplacing(chosen, target, &error)) {
        m_context.messages.warning(MessageMeans::errorReport(
            QStringLiteral("导入姓名文件时出现错误,请与Velmora软件工作室联系"), chosen, 1, error));
        return;
    }
    Loadfilelist();
    m_context.messages.warning(QStringLiteral("导入题目文件成功!"));
}

void QuestionImportWindow::newFile()
{
    const QString title = m_context.platform.dialogs->inputText(this, MessageMeans::titleText(),
                                                                QStringLiteral("请输入一个题目文件的标题"));
    if (title.isEmpty())
        return;
    if (!acceptableTitle(title)) {
        m_context.messages.warning(QStringLiteral("题目文件的标题不能含有以下字符: \\ / : * ? \" < > |"));
        return;
    }
    const QString folder = m_context.paths.questionFolder();
    const QString path = QDir(folder).filePath(title + QStringLiteral(".doc"));
    if (QFileInfo::exists(path)
        && !m_context.messages.question(QStringLiteral("已有同名的题目文件,要用新的空白文件替换它吗?") + kCrLf
                                        + QFileInfo(path).fileName()))
        return;
    QString error;
    if (!QDir().mkpath(folder) || !QuestionBank::writeTemplate(path, &error)) {
        m_context.messages.warning(QStringLiteral("新建doc文件失败,请稍后重试!"));
        return;
    }
    if (!m_context.platform.processes->openDocument(path))
        m_context.messages.warning(QStringLiteral("无法打开文字处理软件,请手动打开文件:") + kCrLf + path);
    m_context.messages.information(QStringLiteral("生成题目文件成功!"));
    Loadfilelist();
}

void QuestionImportWindow::editFile()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_context.messages.warning(kChooseFirst);
        return;
    }
    const QString path = bankPath(entry);
    if (!QFileInfo(path).isFile()) {
        m_context.messages.warning(QStringLiteral("文件不存在"));
        return;
    }
    if (!m_context.platform.processes->openDocument(path))
        m_context.messages.warning(QStringLiteral("无法打开文字处理软件,请手动打开文件:") + kCrLf + path);
}

void QuestionImportWindow::deleteFile()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_context.messages.warning(kChooseFirst);
        return;
    }
    if (!m_context.messages.question(QStringLiteral("你确定要删除以下文件吗?") + kCrLf + entry))
        return;
    QFile file(bankPath(entry));
    if (!file.remove()) {
        m_context.messages.warning(QStringLiteral("删除文件时发生错误:") + file.errorString());
        return;
    }
    Loadfilelist();
}
