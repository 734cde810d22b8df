/*
 * Presents the account and its cloud projects and routes the buttons to OnlineService and
 * CloudProjects. Each cloud command disables its button behind a busy caption and starts the
 * request; the matching CloudProjects signal (refreshed, loaded or removed) restores the button
 * and shows the returned notice. m_projects keeps the projects in list order, so a list row
 * indexes it directly, and showProjects replaces both at once. Account changes arrive through
 * OnlineService::changed and are drawn by showAccount. Closing the window only hides it.
 */
#include "UserWindow.h"

#include "AppContext.h"
#include "MessageMeans.h"
#include "OnlineNoticeView.h"
#include "OnlineService.h"
#include "ValueLabel.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kRefreshCaption = QStringLiteral("更新列表");
const QString kLoadCaption = QStringLiteral("读取工程");
const QString kRemoveCaption = QStringLiteral("删除工程");

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Disabling the button blocks a second click while its request runs; restore puts the fixed
// caption back and enables the button again.
void setBusy(QPushButton *b, const QString &caption)
{
    b->setEnabled(false);
    b->setText(caption);
}

void restore(QPushButton *b, const QString &caption)
{
    b->setText(caption);
    b->setEnabled(true);
}
// The value is what a screen reader hears besides the caption, as in the import windows.
void showValue(QLabel *label, const QString &value)
{
    // Each label passed here is created as a ValueLabel in the constructor, which the downcast
    // relies on.
    static_cast<ValueLabel *>(label)->setValue(value);
}

} // namespace

UserWindow::UserWindow(AppContext &context, OnlineService &account, CloudProjects &cloud, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_account(account)
    , m_cloud(cloud)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("用户管理"));

    auto value = [this](const QString &name, const QString &label) { return new ValueLabel(name, label, this); };
    m_userName = value(QStringLiteral("lblUserName"), QStringLiteral("用户名:"));
    m_signIns = value(QStringLiteral("lblSignIns"), QStringLiteral("签到次数:"));
    m_lastLogin = value(QStringLiteral("lblLastLogin"), QStringLiteral("上次登录:"));
    auto *facts = new QFormLayout;
    facts->addRow(QStringLiteral("用户名:"), m_userName);
    facts->addRow(QStringLiteral("签到次数:"), m_signIns);
    facts->addRow(QStringLiteral("上次登录:"), m_lastLogin);

    QPushButton *upload = button(this, QStringLiteral("cmdUpload"), QStringLiteral("上传工程"));
    QPushButton *logout = button(this, QStringLiteral("cmdLogout"), QStringLiteral("注销账户"));
    connect(upload, &QPushButton::clicked, this, &UserWindow::uploadRequested);
    connect(logout, &QPushButton::clicked, this, &UserWindow::logOut);
    auto *accountButtons = new QHBoxLayout;
    accountButtons->addWidget(upload);
    accountButtons->addWidget(logout);

    auto *frame = new QGroupBox(QStringLiteral("云端工程管理"), this);
    frame->setObjectName(QStringLiteral("fraCloud"));
    auto *listLabel = new QLabel(QStringLiteral("工程列表:"), frame);
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("lstProjects"));
    m_list->setAccessibleName(QStringLiteral("工程列表:"));
    listLabel->setBuddy(m_list);
    m_refresh = button(frame, QStringLiteral("cmdRefresh"), kRefreshCaption);
    m_load = button(frame, QStringLiteral("cmdLoad"), kLoadCaption);
    m_remove = button(frame, QStringLiteral("cmdDelete"), kRemoveCaption);
    connect(m_refresh, &QPushButton::clicked, this, &UserWindow::refreshList);
    connect(m_load, &QPushButton::clicked, this, &UserWindow::loadSelected);
    connect(m_remove, &QPushButton::clicked, this, &UserWindow::removeSelected);
    auto *cloudButtons = new QHBoxLayout;
    cloudButtons->addWidget(m_refresh);
    cloudButtons->addWidget(m_load);
    cloudButtons->addWidget(m_remove);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(listLabel);
    frameLayout->addWidget(m_list);
    frameLayout->addLayout(cloudButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addLayout(accountButtons);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&m_account, &OnlineService::changed, this, &UserWindow::showAccount);
    connect(&m_cloud, &CloudProjects::refreshed, this, &UserWindow::refreshed);
    connect(&m_cloud, &CloudProjects::loaded, this, &UserWindow::loaded);
    connect(&m_cloud, &CloudProjects::removed, this, &UserWindow::removed);
    // Fills the title and the facts once at the start; later changes come in through the changed
    // signal.
    showAccount();
}

void UserWindow::showAccount()
{
    if (m_account.loggedIn()) {
        setWindowTitle(QStringLiteral("用户名:") + m_account.userName());
        showValue(m_userName, m_account.userName());
        showValue(m_signIns, m_account.signInCount());
        showValue(m_lastLogin, m_account.lastLoginTime());
        return;
    }
    setWindowTitle(m_account.accountCaption());
    showValue(m_userName, QString());
    showValue(m_signIns, QString());
    showValue(m_lastLogin, QString());
    // When logged out the project list is emptied as well, so no row left over from the account
    // can be loaded or removed.
    showProjects({});
}

void UserWindow::showProjects(const QList<CloudProject> &projects)
{
    m_projects = projects;
    m_list->clear();
    for (const CloudProject &project : projects)
        m_list->addItem(project.caption());
}

int UserWindow::selectedRow() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The current item counts only while it is selected; otherwise -1 goes back and the caller
    // shows the selection notice.
    return item && item->isSelected() ? m_list->row(item) : -1;
}

void UserWindow::refreshList()
{
    // A refresh already under way, whoever started it, returns here without touching the button.
    if (m_cloud.refreshing())
        return;
    setBusy(m_refresh, QStringLiteral("正在更新"));
    m_cloud.refresh();
}

void UserWindow::refreshed(const CloudProjects::RefreshOutcome &outcome)
{
    // An outcome without a project list leaves the old entries on screen, and only its notice is
    // shown.
    if (outcome.projects)
        showProjects(*outcome.projects);
    restore(m_refresh, kRefreshCaption);
    showOnlineNotice(m_context.messages, outcome.notice);
}

void UserWindow::loadSelected()
{
    const int row = selectedRow();
    // A missing selection is reported before the busy check, so it is reported even while a load
    // is running.
    if (row < 0 || row >= m_projects.size()) {
        showOnlineNotice(m_context.messages, CloudProjects::checkSelection(false));
        return;
    }
    if (m_cloud.loading())
        return;
    setBusy(m_load, QStringLiteral("正在读取"));
    // The callback reads m_loader only when the download has finished, so a loader set after the
    // click is still used; with none set the load only reports.
    m_cloud.load(m_projects.at(row).name, [this](const QString &path) {
        if (m_loader)
            m_loader(path);
    });
}

void UserWindow::loaded(const OnlineNotice &notice)
{
    restore(m_load, kLoadCaption);
    showOnlineNotice(m_context.messages, notice);
}

void UserWindow::removeSelected()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_projects.size()) {
        showOnlineNotice(m_context.messages, CloudProjects::checkSelection(false));
        return;
    }
    // The question is asked only while no removal is running; answering no returns before the
    // button changes.
    if (m_cloud.removing() || !m_context.messages.question(CloudProjects::removeQuestion(m_projects.at(row))))
        return;
    setBusy(m_remove, QStringLiteral("正在删除"));
    m_cloud.remove(m_projects.at(row).name);
}

void UserWindow::removed(const CloudProjects::RemoveOutcome &outcome)
{
    // A removal can bring a fresh list with its own notice, which is shown before the removal's
    // notice.
    if (outcome.refresh) {
        if (outcome.refresh->projects)
            showProjects(*outcome.refresh->projects);
        showOnlineNotice(m_context.messages, outcome.refresh->notice);
    }
    restore(m_remove, kRemoveCaption);
    showOnlineNotice(m_context.messages, outcome.notice);
}

void UserWindow::logOut()
{
    m_account.logOut();
    showAccount(); // also when the account had already gone
    hide();
    emit loggedOut();
}

void UserWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the close keeps the widget with its list and facts, so showing it again brings it
    // back as it was.
    event->ignore();
    hide();
}
