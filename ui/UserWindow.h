#pragma once

#include "CloudProjects.h"

#include <QWidget>

struct AppContext;
class OnlineService;
class QLabel;
class QListWidget;
class QPushButton;

// The user window `Form3`: the account's facts, "上传工程" and "注销账户", and the frame
// "云端工程管理" with the cloud project list and its buttons. A view over OnlineService and
// CloudProjects; the list shows the entries of the last successful refresh.
class UserWindow : public QWidget
{
    Q_OBJECT

public:
    UserWindow(AppContext &context, OnlineService &account, CloudProjects &cloud, QWidget *parent = nullptr);

    // Reads a downloaded project file into the program; without one a load only reports.
    void setProjectLoader(CloudProjects::ProjectLoader loader) { m_loader = std::move(loader); }

    // The buttons' commands, also run by the program ("更新列表" after a login from the menu).
    void refreshList();
    void loadSelected();
    void removeSelected();
    void logOut();

    const QList<CloudProject> &projects() const { return m_projects; }

signals:
    // "上传工程": the project settings window takes over.
    void uploadRequested();
    // After "注销账户": the login window comes up.
    void loggedOut();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showAccount();
    void showProjects(const QList<CloudProject> &projects);
    void refreshed(const CloudProjects::RefreshOutcome &outcome);
    void loaded(const OnlineNotice &notice);
    void removed(const CloudProjects::RemoveOutcome &outcome);
    int selectedRow() const;

    AppContext &m_context;
    OnlineService &m_account;
    CloudProjects &m_cloud;
    CloudProjects::ProjectLoader m_loader;
    // The bare names behind the visible entries, in the same order.
    QList<CloudProject> m_projects;

    QLabel *m_userName = nullptr;
    QLabel *m_signIns = nullptr;
    QLabel *m_lastLogin = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_load = nullptr;
    QPushButton *m_remove = nullptr;
};
