#pragma once

#include "CloudProjects.h"
#include "Feedback.h"

#include <QObject>

#include <functional>
#include <memory>

struct AppContext;
class FeedbackWindow;
class KeychainCredentialStore;
class LoginCheck;
class LoginWindow;
class MainWindow;
class OnlineService;
class ProjectWindow;
class UserWindow;

// The account of one run and its windows: the login window, the user window with the cloud
// projects, the feedback window, and the usage ping that the main window's close box sends
// before the program ends. Windows are created on first use and only hidden afterwards.
class AccountWiring : public QObject
{
    Q_OBJECT

public:
    AccountWiring(AppContext &context, MainWindow &mainWindow, QObject *parent = nullptr);
    ~AccountWiring() override;

    // The program's project save and load for the cloud: the writer produces the project file to
    // upload, the loader reads a downloaded one (main, prize and multi-box parts, in that order).
    void setProjectWriter(CloudProjects::ProjectWriter writer);
    void setProjectLoader(CloudProjects::ProjectLoader loader);

    OnlineService &account() { return *m_account; }
    LoginWindow &loginWindow();
    UserWindow &userWindow();
    FeedbackWindow &feedbackWindow();
    CloudProjects &cloud();

    // The project settings window's cloud side: its two buttons follow the login, "生成工程并上传"
    // uploads, "读取帐号中的工程" shows the user window, and the user window's "上传工程" brings it up
    // with an empty project name. The window is built when first asked for: `window` gives it
    // (building it if need be), and attachProjectWindow() takes it once it is built.
    void setProjectWindow(std::function<ProjectWindow &()> window);
    void attachProjectWindow(ProjectWindow *window);
    // "投诉与建议" of the main and prize windows.
    void showFeedbackWindow();

    // Start-up with "启动软件自动登陆账号" ticked: the start-up ("Special") login with the stored credentials.
    void automaticLogin();
    // "上传工程" of the project settings window, with its project-name field; uploadFinished() follows
    // unless the name is refused at once.
    bool uploadProject(const QString &projectName);
    // The main window's close box: the usage ping, then exitReady() (at the latest after its time-out).
    void exitWithPing();
    // The multi-box window's close box: the same with the ping's shorter form and time-out.
    void exitFromMultiBoxWindow();

signals:
    // "上传工程" in the user window: the project settings window clears its project name and shows.
    void uploadRequested();
    void uploadFinished();
    // The account logged in or out (the project settings window's two cloud buttons follow it).
    void loggedInChanged(bool loggedIn);
    void exitReady();

private:
    WebApiConfig config() const;
    LoginCheck &login();
    void accountMenuTriggered();
    void openPage(const QString &path);
    void exitWith(UsagePing::Variant variant);

    AppContext &m_context;
    MainWindow &m_mainWindow;
    std::unique_ptr<KeychainCredentialStore> m_store;
    OnlineService *m_account;
    LoginCheck *m_login = nullptr;
    CloudProjects *m_cloud = nullptr;
    Feedback *m_feedback = nullptr;
    CloudProjects::ProjectWriter m_writer;
    CloudProjects::ProjectLoader m_loader;
    bool m_exiting = false;

    // Top-level windows without a parent; owned here.
    LoginWindow *m_loginWindow = nullptr;
    UserWindow *m_userWindow = nullptr;
    FeedbackWindow *m_feedbackWindow = nullptr;
};
