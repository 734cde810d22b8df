#include "ProjectWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "Dialogs.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "ProjectFile.h"
#include "ProjectOptions.h"
#include "SaveName.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// "工程文件(*.vmprj)|*.vmprj" in the form the dialogs take.
QString dialogFilter()
{
    const QString filter = QString::fromUtf16(ProjectFile::kFilter);
    const qsizetype bar = filter.indexOf(u'|');
    return bar < 0 ? filter : filter.left(bar);
}
// Where projects are saved and looked for: the program's data folder, beside its working folders.
QString projectFolder(const AppContext &context)
{
    return context.paths.dataDir();
}

} // namespace

ProjectWindow::ProjectWindow(AppContext &context, ProjectOptions &options, Actions actions, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_options(options)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("form11"));
    setWindowTitle(QStringLiteral("工程设置"));
    // A fixed single border without minimise or maximise, above the other windows.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto *nameLabel = new QLabel(QStringLiteral("工程名称:"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setAccessibleName(QStringLiteral("工程名称"));
    QFont nameFont = m_name->font();
    nameFont.setPointSize(12);
    m_name->setFont(nameFont);
    nameLabel->setBuddy(m_name);
    m_name->setText(options.name());
    connect(m_name, &QLineEdit::textChanged, &options, &ProjectOptions::setName);
    connect(&options, &ProjectOptions::nameChanged, this, [this](const QString &name) {
        // Only a change from elsewhere is written back, so typing keeps its cursor.
        if (m_name->text() != name)
            m_name->setText(name);
    });

    auto *tip =
        new QLabel(QStringLiteral("提示:先设置好所有可输入的东西,再生成工程文件,在安装了本软件的电脑可以直接读取所有"
                                  "设置好的数据,直接进行抽取工作.(在生成工程文件前,先设置好抽取名单，就不用在其他"
                                  "的电脑再次设置好候选和屏蔽名单了.)"),
                   this);
    tip->setObjectName(QStringLiteral("Label3"));
    tip->setWordWrap(true);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    QPushButton *save = button("Command2", "生成工程文件");
    QPushButton *open = button("Command3", "读取工程文件");
    QPushButton *openOlder = button("Command4", "读取旧工程文件");
    m_upload = button("Command5", "生成工程并上传");
    m_accountProjects = button("Command6", "读取帐号中的工程");
    // The account windows enable them at login.
    setCloudEnabled(false);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    auto *buttons = new QGridLayout;
    buttons->addWidget(save, 0, 0);
    buttons->addWidget(open, 0, 1);
    buttons->addWidget(openOlder, 0, 2);
    buttons->addWidget(m_upload, 1, 0);
    buttons->addWidget(m_accountProjects, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(tip, 1);
    layout->addLayout(buttons);
    // 4680 × 3735 twips, or what the captions need in a larger font.
    setFixedSize(QSize(312, 249).expandedTo(minimumSizeHint()));

    connect(save, &QPushButton::clicked, this, &ProjectWindow::saveProject);
    connect(open, &QPushButton::clicked, this, &ProjectWindow::openProject);
    connect(openOlder, &QPushButton::clicked, this, &ProjectWindow::openOlderProject);
    connect(m_upload, &QPushButton::clicked, this, &ProjectWindow::upload);
    connect(m_accountProjects, &QPushButton::clicked, this, &ProjectWindow::accountProjectsRequested);
}

QString ProjectWindow::projectName() const
{
    return m_options.name();
}

void ProjectWindow::setProjectName(const QString &name)
{
    m_options.setName(name);
}

void ProjectWindow::setCloudEnabled(bool enabled)
{
    m_cloudEnabled = enabled;
    // A running upload keeps its button until it ends.
    m_upload->setEnabled(enabled && !m_uploading);
    m_accountProjects->setEnabled(enabled);
}

void ProjectWindow::setUploadAction(std::function<bool(const QString &)> upload)
{
    m_uploadAction = std::move(upload);
}

void ProjectWindow::upload()
{
    // The action refuses an empty name before anything runs; its end always comes later, from
    // the event loop.
    if (m_uploading || !m_uploadAction || !m_uploadAction(projectName()))
        return;
    m_uploading = true;
    m_upload->setText(QStringLiteral("正在生成并上传工程"));
    m_upload->setEnabled(false);
}

void ProjectWindow::finishUpload()
{
    m_uploading = false;
    m_upload->setText(QStringLiteral("生成工程并上传"));
    m_upload->setEnabled(m_cloudEnabled);
}

void ProjectWindow::saveProject()
{
    const QString name = projectName();
    if (name.isEmpty()) {
        m_context.messages.warning(QStringLiteral("工程名称不得为空"));
        return;
    }
    // Projects are saved and looked for in one folder, and with their ending: a file without it is
    // not listed by the open dialog's filter.
    const QString suggested = QDir(projectFolder(m_context)).filePath(name);
    const QString path =
        SaveName::completed(m_context.platform.dialogs->saveFile(this, QStringLiteral("请选择工程文件的路径和名称"),
                                                                 suggested, dialogFilter()),
                            dialogFilter());
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !m_context.messages.question(QStringLiteral("工程文件已存在,是否覆盖原文件?")))
        return;
    // The success message only for a file that was really written.
    if (m_actions.save && m_actions.save(path))
        m_context.messages.information(QStringLiteral("生成工程文件成功(") + path + QStringLiteral(")!"));
}

void ProjectWindow::openProject()
{
    const QString path =
        m_context.platform.dialogs->openFile(this, QString(), projectFolder(m_context), dialogFilter());
    if (path.isEmpty())
        return;
    if (m_actions.load && m_actions.load(path))
        m_context.messages.information(QStringLiteral("读取工程文件成功"));
}

void ProjectWindow::openOlderProject()
{
    const QString path =
        m_context.platform.dialogs->openFile(this, QString(), projectFolder(m_context), dialogFilter());
    if (path.isEmpty())
        return;
    if (m_actions.loadOlder)
        m_actions.loadOlder(path);
}
