/*
 * Joins the bank's file list, the details of the chosen document and the list of question numbers
 * in one window. Selecting a file reads it through the shared QuestionImport, whose
 * questionsChanged signal refills the number list. Relisting the bank drops that reading.
 * "导入已读取的题目" passes the read records and the file name to the DrawSession and hides the window.
 * New and edited documents open in the word processor through the platform's process service,
 * while the file list itself copies files in and deletes them.
 */
#include "QuestionImportWindow.h"

#include "AppContext.h"
#include "DrawSession.h"
#include "FileInformation.h"
#include "FileUtil.h"
#include "LibraryFileList.h"
#include "LibraryFolder.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "QuestionBank.h"
#include "QuestionImport.h"

#include <QDir>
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

} // namespace

// CustomizeWindowHint drops every hint that is not listed, so the window keeps only a title bar
// and a close button.
QuestionImportWindow::QuestionImportWindow(AppContext &context, QuestionImport &import, DrawSession &session,
                                           QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_import(import)
    , m_session(session)
{
    setObjectName(QStringLiteral("Frmdao1"));
    setWindowTitle(QStringLiteral("导入题目"));

    // The list works in Select mode on the import's bank and takes the texts it uses for its
    // prompt, its warnings, its file dialog and its messages.
    m_files = new LibraryFileList(context, import.bank(), LibraryFileList::Choice::Select,
                                  {QStringLiteral("请选择文件:"), kChooseFirst, QStringLiteral("导入题目文件"),
                                   QStringLiteral("支持导入题目的文件(*.doc *.docx)"),
                                   QStringLiteral("导入姓名文件时出现错误,请与Velmora软件工作室联系"),
                                   QStringLiteral("题目文件里已有同名的文件,要替换它吗?"),
                                   QStringLiteral("导入题目文件成功!")},
                                  this);

    auto *info = new QGroupBox(QStringLiteral("文件信息"), this);
    auto *infoGrid = new QGridLayout;
    m_information = std::make_unique<FileInformation>(info, infoGrid, FileInformation::Order::FormatFirst,
                                                      QStringLiteral("题目总数:"));

    auto *buttons = new QVBoxLayout;
    // Each button is parented to the group box and goes into the column below the info grid. The
    // returned pointer lets each connect call below wire it up in one statement.
    auto addButton = [&](const QString &caption) {
        auto *button = new QPushButton(caption, info);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("导入已读取的题目")), &QPushButton::clicked, this,
            &QuestionImportWindow::handOver);
    // The file list handles copying in and deleting on its own; this window only reads, creates
    // and edits files.
    connect(addButton(QStringLiteral("导入题目文件")), &QPushButton::clicked, m_files, &LibraryFileList::copyIn);
    connect(addButton(QStringLiteral("新建文件")), &QPushButton::clicked, this, &QuestionImportWindow::newFile);
    connect(addButton(QStringLiteral("编辑文件")), &QPushButton::clicked, this, &QuestionImportWindow::editFile);
    connect(addButton(QStringLiteral("删除文件")), &QPushButton::clicked, m_files, &LibraryFileList::deleteChosen);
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

    auto *numbersColumn = new QVBoxLayout;
    numbersColumn->addWidget(numbersLabel);
    numbersColumn->addWidget(m_numbers);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_files, 1);
    layout->addWidget(info, 1);
    layout->addLayout(numbersColumn, 1);
    setFixedSize(720, 420);

    // Relisting drops the reading and selecting reads the new file. The number list follows the
    // import's own signal rather than the result of a read, so any change to the import refills
    // it.
    connect(m_files, &LibraryFileList::relisted, this, &QuestionImportWindow::forgetReading);
    connect(m_files, &LibraryFileList::selected, this, &QuestionImportWindow::readSelectedFile);
    connect(&m_import, &QuestionImport::questionsChanged, this, &QuestionImportWindow::showQuestions);
}

QuestionImportWindow::~QuestionImportWindow() = default;

void QuestionImportWindow::showBank()
{
    m_files->relist();
    show();
    raise();
    activateWindow();
}

void QuestionImportWindow::forgetReading()
{
    m_import.clear();
    m_information->clear();
}

QStringList QuestionImportWindow::numbers() const
{
    return m_import.numbers();
}

void QuestionImportWindow::showQuestions()
{
    m_numbers->clear();
    m_numbers->addItems(m_import.numbers());
}

void QuestionImportWindow::readSelectedFile()
{
    // An empty entry means nothing is chosen, and the read ends here.
    const QString entry = m_files->chosenOrWarn();
    if (entry.isEmpty())
        return;
    const QString path = m_import.bank().pathOf(entry);
    if (!QFileInfo(path).isFile()) {
        m_context.messages.warning(QStringLiteral("文件不存在,请重新选择姓名文件!"));
        return;
    }
    // The details are shown before the in-use check, so a document that another program holds
    // still shows its details while it is refused.
    m_information->showFile(entry, path);
    if (FileUtil::fileInUse(path)) {
        m_context.messages.warning(QuestionBank::fileInUseMessage());
        return;
    }

    MessageMeans &messages = m_context.messages;
    messages.busyShow(QStringLiteral("正在打开Word文档......"));
    messages.busyShow(QStringLiteral("正在读取Word文档......"));
    // The callback gets the running count and the total and puts the progress text into the busy
    // message while the document is read.
    const QuestionBank::ReadResult result = m_import.read(
        entry, [&messages](int counter, int total) { messages.busyShow(QuestionBank::progressText(counter, total)); });
    if (result.outcome != QuestionBank::Outcome::Read) {
        // The previous reading stays, as every refusal of a document leaves it.
        messages.busyHide();
        messages.warning(result.message());
        return;
    }
    messages.busyShow(QStringLiteral("正在关闭Word文档......"));
    messages.busyHide();
    // Only a successful read sets the count, and it is taken from the import's numbers, so it
    // matches the list that questionsChanged fills.
    m_information->setCount(m_import.numbers().size());
}

void QuestionImportWindow::handOver()
{
    // Nothing is emptied here: "导入题目" emptied the draw before this window opened.
    m_session.loadQuestions(m_import.records(), m_information->fileName());
    hide();
}

void QuestionImportWindow::newFile()
{
    const QString title = m_context.platform.dialogs->inputText(this, MessageMeans::titleText(),
                                                                QStringLiteral("请输入一个题目文件的标题"));
    // An empty title ends the command without a message.
    if (title.isEmpty())
        return;
    if (!QuestionImport::acceptableTitle(title)) {
        m_context.messages.warning(QStringLiteral("题目文件的标题不能含有以下字符: \\ / : * ? \" < > |"));
        return;
    }
    const QString folder = m_import.bank().folder();
    // The title becomes the file name with ".doc" added: the title 期中 gives 期中.doc in the bank
    // folder.
    const QString path = QDir(folder).filePath(title + QStringLiteral(".doc"));
    // An existing file of that name is replaced only if the operator agrees; the question shows
    // the file name on a second line.
    if (QFileInfo::exists(path)
        && !m_context.messages.question(QStringLiteral("已有同名的题目文件,要用新的空白文件替换它吗?") + kCrLf
                                        + QFileInfo(path).fileName()))
        return;
    QString error;
    // mkpath creates the bank folder when it is missing, and the template is written only after
    // that; both failures give the same warning.
    if (!QDir().mkpath(folder) || !QuestionBank::writeTemplate(path, &error)) {
        m_context.messages.warning(QStringLiteral("新建doc文件失败,请稍后重试!"));
        return;
    }
    // If the word processor will not start, the new file still stays on disk and the warning gives
    // its full path. The success message is shown in either case.
    if (!m_context.platform.processes->openDocument(path))
        m_context.messages.warning(QStringLiteral("无法打开文字处理软件,请手动打开文件:") + kCrLf + path);
    m_context.messages.information(QStringLiteral("生成题目文件成功!"));
    m_import.bank().announceChange();
}

void QuestionImportWindow::editFile()
{
    const QString entry = m_files->chosenOrWarn();
    if (entry.isEmpty())
        return;
    const QString path = m_import.bank().pathOf(entry);
    // Editing checks the choice and the file's existence as reading does, but does not check
    // whether the file is in use.
    if (!QFileInfo(path).isFile()) {
        m_context.messages.warning(QStringLiteral("文件不存在"));
        return;
    }
    if (!m_context.platform.processes->openDocument(path))
        m_context.messages.warning(QStringLiteral("无法打开文字处理软件,请手动打开文件:") + kCrLf + path);
}
