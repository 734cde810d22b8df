/*
 * Ties the single online account to the main window's account and feedback menu items and to the
 * login, user and feedback windows, each built by its getter on first request. The login checker,
 * cloud-project client and feedback client are also made on demand and parented to this object,
 * while the three windows have no parent and are deleted in the destructor. The account's changed
 * signal refreshes the account menu caption and is re-emitted as loggedInChanged, which attached
 * project windows follow. Uploads go from a project window through uploadProject() to the cloud
 * client and return as uploadFinished; closing sends one usage ping before exitReady.
 */
#include "AccountWiring.h"

#include "AppContext.h"
#include "Clock.h"
#include "Feedback.h"
#include "FeedbackWindow.h"
#include "KeychainCredentialStore.h"
#include "LoginCheck.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "OnlineNoticeView.h"
#include "OnlineService.h"
#include "Platform.h"
#include "ProcessLauncher.h"
#include "ProjectWindow.h"
#include "UserWindow.h"
#include "WindowRegistry.h"

#include <QAction>

namespace {
// Shows, lifts and focuses the window, so a hidden or buried window comes to the front the same
// way from every caller.
void bringUp(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
} // namespace

// The credential store and the online service exist from construction; everything else waits for
// first use.
AccountWiring::AccountWiring(AppContext &context, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_mainWindow(mainWindow)
    , m_store(createDesktopCredentialStore())
    , m_account(new OnlineService(this))
{
    attachMenuItem(m_mainWindow, QStringLiteral("mnuAccount"), this, [this] { accountMenuTriggered(); });
    attachMenuItem(m_mainWindow, QStringLiteral("mnuFeedback"), this, [this] { showFeedbackWindow(); });
    // The action is looked up again on each change and the caption skipped when the item is
    // missing; the signal is emitted either way.
    connect(m_account, &OnlineService::changed, this, [this] {
        if (QAction *entry = m_mainWindow.action(QStringLiteral("mnuAccount")))
            entry->setText(m_account->accountCaption());
        emit loggedInChanged(m_account->loggedIn());
    });
    // Set once here as well, because changed only fires on later changes of the account.
    if (QAction *entry = m_mainWindow.action(QStringLiteral("mnuAccount")))
        entry->setText(m_account->accountCaption());
}

// Only the parentless windows are deleted here; the checker, cloud client and feedback client are
// children of this object and go with it.
AccountWiring::~AccountWiring()
{
    delete m_loginWindow;
    delete m_userWindow;
    delete m_feedbackWindow;
}

// Read from the settings on each call, so each helper takes the configuration current when it is
// created.
WebApiConfig AccountWiring::config() const
{
    return WebApiConfig::fromSettings(m_context.settings);
}

void AccountWiring::setProjectWriter(CloudProjects::ProjectWriter writer)
{
    m_writer = std::move(writer);
}

void AccountWiring::setProjectLoader(CloudProjects::ProjectLoader loader)
{
    m_loader = std::move(loader);
    // A loader set after the user window exists is passed on at once; before that, userWindow()
    // hands it over at creation.
    if (m_userWindow)
        m_userWindow->setProjectLoader(m_loader);
}

LoginCheck &AccountWiring::login()
{
    if (!m_login) {
        m_login = new LoginCheck(m_account, &m_context.settings, m_store.get(), config(), this);
        // Login replies are checked for freshness against the program's clock.
        m_login->setClock([clock = &m_context.clock] { return clock->now(); });
    }
    return *m_login;
}

CloudProjects &AccountWiring::cloud()
{
    if (!m_cloud) {
        m_cloud = new CloudProjects(m_account, config(), this);
        connect(m_cloud, &CloudProjects::uploaded, this, [this](const OnlineNotice &notice) {
            showOnlineNotice(m_context.messages, notice);
            emit uploadFinished();
        });
    }
    return *m_cloud;
}

LoginWindow &AccountWiring::loginWindow()
{
    if (!m_loginWindow) {
        // Calling login() builds the checker if needed; the stored credentials fill the form only
        // here, at creation.
        m_loginWindow = new LoginWindow(m_context, login());
        m_loginWindow->setCredentials(login().storedCredentials());
        connect(m_loginWindow, &LoginWindow::pageRequested, this, &AccountWiring::openPage);
        // The user window is built on every successful login even when it stays hidden, so its
        // signals are wired before it is opened; only showUserWindow shows it and refreshes its
        // list.
        connect(m_loginWindow, &LoginWindow::loggedIn, this, [this](bool showUserWindow) {
            UserWindow &window = userWindow();
            if (!showUserWindow)
                return;
            bringUp(window);
            window.refreshList();
        });
    }
    return *m_loginWindow;
}

UserWindow &AccountWiring::userWindow()
{
    if (!m_userWindow) {
        // Calls cloud(), so the cloud client exists whenever the user window does.
        m_userWindow = new UserWindow(m_context, *m_account, cloud());
        m_userWindow->setProjectLoader(m_loader);
        connect(m_userWindow, &UserWindow::uploadRequested, this, &AccountWiring::uploadRequested);
        // Logging out brings the login window forward, building it if it was never made.
        connect(m_userWindow, &UserWindow::loggedOut, this, [this] { bringUp(loginWindow()); });
    }
    return *m_userWindow;
}

FeedbackWindow &AccountWiring::feedbackWindow()
{
    if (!m_feedbackWindow) {
        m_feedback = new Feedback(config(), this);
        m_feedbackWindow = new FeedbackWindow(m_context, *m_feedback);
    }
    return *m_feedbackWindow;
}

void AccountWiring::showFeedbackWindow()
{
    bringUp(feedbackWindow());
}

void AccountWiring::setProjectWindow(std::function<ProjectWindow &()> window)
{
    // Each call adds another connection; the function runs on every upload request, so the project
    // window may be built at that moment.
    connect(this, &AccountWiring::uploadRequested, this, [window = std::move(window)] {
        ProjectWindow &shown = window();
        shown.setProjectName(QString());
        bringUp(shown);
    });
}

void AccountWiring::attachProjectWindow(ProjectWindow *window)
{
    // Sets the buttons to the current state before subscribing, since loggedInChanged only reports
    // later changes.
    window->setCloudEnabled(m_account->loggedIn());
    connect(this, &AccountWiring::loggedInChanged, window, &ProjectWindow::setCloudEnabled);
    window->setUploadAction([this](const QString &projectName) { return uploadProject(projectName); });
    connect(this, &AccountWiring::uploadFinished, window, &ProjectWindow::finishUpload);
    // Only shows the window: the list stays as the last refresh left it.
    connect(window, &ProjectWindow::accountProjectsRequested, this, [this] { bringUp(userWindow()); });
}

void AccountWiring::accountMenuTriggered()
{
    if (m_account->loggedIn())
        bringUp(userWindow());
    else
        bringUp(loginWindow());
}

void AccountWiring::openPage(const QString &path)
{
    m_context.platform.processes->openUrl(config().pageAddress(path).toString());
}

void AccountWiring::automaticLogin()
{
    LoginWindow &window = loginWindow(); // takes the stored credentials when created
    if (window.userName().isEmpty())
        return;
    // A user name with no password is a stored user whose password was not kept.
    if (window.password().isEmpty()) {
        // The password could only come from the keychain; without one the operator learns why the
        // login did not happen instead of finding the account silently logged out.
        if (!m_store->hasKeychain())
            m_context.messages.toast(KeychainCredentialStore::noKeychainReason());
        return;
    }
    window.logIn(LoginCheck::Kind::Special);
}

// Order matters: a refused name shows its notice and returns false before the cloud client is
// used, and a running upload returns false with no notice, so uploadFinished follows only a true
// return.
bool AccountWiring::uploadProject(const QString &projectName)
{
    const OnlineNotice refusal = CloudProjects::checkUploadName(projectName);
    if (refusal.kind != OnlineNotice::Kind::None) {
        showOnlineNotice(m_context.messages, refusal);
        return false;
    }
    if (cloud().uploading())
        return false;
    // The writer runs later with the path to write; an unset writer makes that step report failure
    // instead of being called.
    cloud().upload(projectName, [this](const QString &path) { return m_writer && m_writer(path); });
    return true;
}

void AccountWiring::exitWithPing()
{
    exitWith(UsagePing::Variant::MainWindow);
}

void AccountWiring::exitFromMultiBoxWindow()
{
    exitWith(UsagePing::Variant::MultiBox);
}

void AccountWiring::exitWith(UsagePing::Variant variant)
{
    // The flag makes the first close win: a later close from either window sends no second ping,
    // and the ping's finished signal is the only route to exitReady.
    if (m_exiting)
        return;
    m_exiting = true;
    auto *ping = new UsagePing(config(), this);
    connect(ping, &UsagePing::finished, this, &AccountWiring::exitReady);
    ping->send(variant, m_account->openid());
}
