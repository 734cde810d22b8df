/*
 * Drives the program's account-related windows, with the whole program running against either a
 * local test service or a canned server. The tests cover logging in and out through the login and
 * user windows, sending feedback, uploading a project, the ping sent when a window closes,
 * automatic login, and the keychain store. Program writes a settings file that points at the given
 * port before it builds the TestApp over the same folder, so every setting it needs exists before
 * start(). The tests then act on windows by object name and wait for network replies with QTRY_
 * macros or signal spies. Results are checked in the recording message boxes, the service's store
 * and the settings file.
 */
#include "AccountWiring.h"
#include "DataPaths.h"
#include "KeychainCredentialStore.h"
#include "OnlineService.h"
#include "OnlineTestSupport.h"
#include "ProjectIo.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TestApp.h"
#include "TextCodec.h"
#include "TipWindows.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using SettingsSchema::Key;

namespace {

const QString kUser = QStringLiteral("张老师");
// The password mixes a space with '/', '?', '#', '%', '&' and '+', all of which have a meaning
// inside URLs.
const QString kPassword = QStringLiteral("pass word/?#%&+");

// The whole program against a settings file that points it at `port`, with the program's clock
// on the service's fixed time so login replies count as fresh.
struct Program
{
    Program(quint16 port, bool automaticLogin, const QString &storedUser = QString())
    {
        // The settings are written through a Settings object of their own, before the TestApp
        // exists, so the program reads them at start-up.
        const Settings settings(DataPaths(dir.path()).settingsFile());
        settings.write(Key::WebApiBase, TestService::clientConfig(port).baseAddress);
        settings.write(Key::ALogin, automaticLogin ? QStringLiteral("1") : QStringLiteral("0"));
        settings.write(Key::WXtip, QStringLiteral("1"));
        if (!storedUser.isEmpty())
            settings.write(Key::Username, storedUser);
        app = std::make_unique<TestApp>(dir.path());
        app->clock.value = TestService::fixedTime();
    }

    bool start() { return app->start(); }
    QWidget *mainWindow() const { return app->window(QStringLiteral("Form1")); }
    // The lookup is by the action's object name. A missing item gives null, and callers use the
    // result directly.
    QAction *menu(const char *name) const { return mainWindow()->findChild<QAction *>(QString::fromUtf8(name)); }
    // The account wiring is found among the application object's children. Its account() gives the
    // login state and the openid the tests compare.
    AccountWiring *account() const { return app->app().findChild<AccountWiring *>(); }
    template<typename T>
    T *get(const char *window, const char *name) const
    {
        return app->child<T>(QString::fromUtf8(window), QString::fromUtf8(name));
    }
    QString settingsText() const { return TextCodec::readFile(DataPaths(dir.path()).settingsFile()).text; }
    // Through the login window, as the operator does.
    bool logIn()
    {
        menu("mnuAccount")->trigger();
        get<QLineEdit>("frmlogin", "txtUserName")->setText(kUser);
        get<QLineEdit>("frmlogin", "txtPassword")->setText(kPassword);
        get<QPushButton>("frmlogin", "cmdLogin")->click();
        // Waits up to 10 s with the event loop running. It returns false when the login has not
        // succeeded by then.
        return QTest::qWaitFor([this] { return account()->account().loggedIn(); }, 10000);
    }
    // The project settings window behind the menu item "gc".
    QWidget *projectWindow() const
    {
        // The project window may only be created by this trigger, so form11 is looked up
        // afterwards rather than before.
        menu("gc")->trigger();
        return app->window(QStringLiteral("form11"));
    }

    QTemporaryDir dir;
    std::unique_ptr<TestApp> app;
};

// A keychain that answers from memory, or refuses every write.
class FakeKeychain : public KeychainBackend
{
public:
    explicit FakeKeychain(bool refuses)
        : m_refuses(refuses)
    { }
    std::optional<QString> read(const QString &userName) const override
    {
        // An unknown user gives nullopt, not an empty string.
        return m_stored.contains(userName) ? std::optional<QString>(m_stored.value(userName)) : std::nullopt;
    }
    bool write(const QString &userName, const QString &password) override
    {
        // A refused write stores nothing, so a later read of that user gives nullopt.
        if (m_refuses)
            return false;
        m_stored.insert(userName, password);
        return true;
    }

private:
    bool m_refuses;
    QHash<QString, QString> m_stored;
};

} // namespace

class TestAccountWindows : public QObject
{
    Q_OBJECT

private slots:
    void logInThroughTheWindowThenLogOut()
    {
        TestService service;
        QVERIFY(service.isRunning());
        // The account must exist in the service's store before any login can succeed.
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Program p(service.port(), false);
        QVERIFY(p.start());

        QAction *accountEntry = p.menu("mnuAccount");
        QCOMPARE(accountEntry->text(), QStringLiteral("帐号:(未登录)"));
        accountEntry->trigger();
        QWidget *login = p.app->window(QStringLiteral("frmlogin"));
        QVERIFY(login && login->isVisible());
        auto *button = p.get<QPushButton>("frmlogin", "cmdLogin");

        // With the user name empty, the refusal appears as a toast in Tip2 instead of a message
        // box.
        button->click(); // both fields empty
        QCOMPARE(qobject_cast<Toast *>(p.app->window(QStringLiteral("Tip2")))->text(),
                 QStringLiteral("用户名不能为空"));

        p.get<QLineEdit>("frmlogin", "txtUserName")->setText(kUser);
        p.get<QLineEdit>("frmlogin", "txtPassword")->setText(kPassword);
        button->click();
        // Checked straight after click(), before the event loop delivers the reply: the button is
        // disabled and relabelled while the request is pending.
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("正在登录中..."));

        // QTRY_VERIFY keeps the event loop running until the user window Form3 exists and is
        // visible, or its time-out ends.
        QTRY_VERIFY(p.app->window(QStringLiteral("Form3")) && p.app->window(QStringLiteral("Form3"))->isVisible());
        QWidget *user = p.app->window(QStringLiteral("Form3"));
        QVERIFY(!login->isVisible());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("登录"));
        QCOMPARE(p.get<QLabel>("Form3", "lblUserName")->text(), kUser);
        // The freshly created account shows "1" sign-ins after this first login.
        QCOMPARE(p.get<QLabel>("Form3", "lblSignIns")->text(), QStringLiteral("1"));
        // A screen reader hears the caption and the value, as in the import windows.
        for (const char *value : {"lblUserName", "lblSignIns", "lblLastLogin"}) {
            QLabel *label = p.get<QLabel>("Form3", value);
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description), label->text());
        }
        QCOMPARE(user->windowTitle(), QStringLiteral("用户名:") + kUser);
        QCOMPARE(accountEntry->text(), QStringLiteral("帐号:") + kUser);
        QVERIFY(p.app->boxes.warnings.isEmpty());
        // The user name is remembered; the password never reaches the settings file.
        QCOMPARE(Settings(DataPaths(p.dir.path()).settingsFile()).read(Key::Username), kUser);
        QVERIFY(!p.settingsText().contains(kPassword));

        // The login's own refresh finds nothing yet; a project stored since shows on "更新列表".
        auto *refresh = p.get<QPushButton>("Form3", "cmdRefresh");
        // Waiting for the refresh that the login itself starts means the click below begins a new
        // request, not one already in flight.
        QTRY_VERIFY(refresh->isEnabled());
        auto *list = p.get<QListWidget>("Form3", "lstProjects");
        QCOMPARE(list->count(), 0);
        const QString openid = p.account()->account().openid();
        // The project is stored straight into the service after login, so it can only appear
        // through the refresh button.
        QCOMPARE(service.service().store().saveProject(openid, QStringLiteral("年会"), QStringLiteral("1@x@")),
                 ServiceStore::Result::Ok);
        refresh->click();
        QCOMPARE(refresh->text(), QStringLiteral("正在更新"));
        QTRY_COMPARE(list->count(), 1);
        // Each list entry starts with the project's name and an opening parenthesis.
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("年会(")));
        QTRY_VERIFY(refresh->isEnabled());
        QCOMPARE(refresh->text(), QStringLiteral("更新列表"));

        p.get<QPushButton>("Form3", "cmdLogout")->click();
        QCOMPARE(accountEntry->text(), QStringLiteral("帐号:(未登录)"));
        // Logging out clears the list and the user name, hides the user window and shows the login
        // window again.
        QCOMPARE(list->count(), 0);
        QVERIFY(p.get<QLabel>("Form3", "lblUserName")->text().isEmpty());
        QVERIFY(!user->isVisible());
        QVERIFY(login->isVisible());
        // The fields stay, so "登录" brings the same user back.
        QCOMPARE(p.get<QLineEdit>("frmlogin", "txtUserName")->text(), kUser);
        // The openid is still the same after logout.
        QCOMPARE(p.account()->account().openid(), openid);
    }

    void feedbackIsSentAndTheTextCleared()
    {
        TestService service;
        QVERIFY(service.isRunning());
        Program p(service.port(), false);
        QVERIFY(p.start());
        p.menu("mnuFeedback")->trigger();
        QWidget *window = p.app->window(QStringLiteral("Form6"));
        QVERIFY(window && window->isVisible());
        auto *name = p.get<QLineEdit>("Form6", "txtName");
        auto *contact = p.get<QLineEdit>("Form6", "txtContact");
        auto *text = p.get<QPlainTextEdit>("Form6", "txtAdvice");
        auto *submit = p.get<QPushButton>("Form6", "cmdSubmit");

        contact->setText(QStringLiteral("qq 10001"));
        text->setPlainText(QStringLiteral("第一行\n第二行"));
        submit->click(); // no name
        // Without a name, nothing is sent: exactly this warning is recorded and the button stays
        // enabled.
        QCOMPARE(p.app->boxes.warnings, QStringList{QStringLiteral("所有需要输入的地方不得为空！")});
        QVERIFY(submit->isEnabled());

        name->setText(QStringLiteral("李四"));
        submit->click();
        QVERIFY(!submit->isEnabled());
        QCOMPARE(submit->text(), QStringLiteral("正在提交申请..."));
        // The success box is the signal that the reply has arrived. After it, the window is closed
        // and the button is restored.
        QTRY_COMPARE(p.app->boxes.informations,
                     QStringList{QStringLiteral("提交成功,感谢你的投诉与建议,我们将在最新的版本中改进。")});
        QVERIFY(!window->isVisible());
        QVERIFY(submit->isEnabled());
        QCOMPARE(submit->text(), QStringLiteral("提交"));

        p.menu("mnuFeedback")->trigger();
        QVERIFY(window->isVisible());
        // Reopening the window shows the advice text cleared while the name and contact stay
        // filled in.
        QVERIFY(text->toPlainText().isEmpty());
        QCOMPARE(name->text(), QStringLiteral("李四"));
        QCOMPARE(contact->text(), QStringLiteral("qq 10001"));
    }

    void closingWithTheServiceDownStillEnds()
    {
        // A service that takes the request and never answers: only the ping's time-out ends it.
        CannedServer silent;
        // The silent server accepts the request and never answers it.
        silent.setSilent(true);
        const quint16 port = silent.start();
        QVERIFY(port != 0);
        Program p(port, false);
        QVERIFY(p.start());
        QSignalSpy quit(&p.app->app(), &VelmoraApplication::quitRequested);
        p.mainWindow()->close();
        // close() does not end the program while the ping is pending, and quitRequested has not
        // fired yet.
        QVERIFY(p.mainWindow()->isVisible()); // stays up, showing "正在退出...", until the ping ends
        QCOMPARE(quit.count(), 0);
        // quitRequested must fire within 15 s and exactly once, with the stat ping as the only
        // request the server saw.
        QVERIFY(quit.wait(15000));
        QCOMPARE(quit.count(), 1);
        QCOMPARE(silent.requestLines().size(), 1);
        QVERIFY(silent.requestLines().first().contains("stat/compname/"));
    }

    void uploadFromTheProjectWindow()
    {
        TestService service;
        QVERIFY(service.isRunning());
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Program p(service.port(), false);
        QVERIFY(p.start());
        QWidget *window = p.projectWindow();
        QVERIFY(window && window->isVisible());
        auto *upload = p.get<QPushButton>("form11", "Command5");
        auto *accountProjects = p.get<QPushButton>("form11", "Command6");
        // Both cloud buttons stay disabled until someone logs in.
        QVERIFY(!upload->isEnabled());
        QVERIFY(!accountProjects->isEnabled());
        QVERIFY(p.logIn());
        QVERIFY(upload->isEnabled());
        QVERIFY(accountProjects->isEnabled());
        const QString openid = p.account()->account().openid();

        // An empty name is refused before anything is written or sent.
        p.get<QLineEdit>("form11", "Text1")->clear();
        upload->click();
        // An empty Text1 gives exactly this warning, leaves the button usable and puts nothing in
        // the store for this openid.
        QCOMPARE(p.app->boxes.warnings, QStringList{QStringLiteral("工程名称和工程时间不得为空")});
        QVERIFY(upload->isEnabled());
        QCOMPARE(upload->text(), QStringLiteral("生成工程并上传"));
        QVERIFY(service.service().store().projects(openid).isEmpty());

        p.get<QLineEdit>("form11", "Text1")->setText(QStringLiteral("期末"));
        upload->click();
        QVERIFY(!upload->isEnabled());
        QCOMPARE(upload->text(), QStringLiteral("正在生成并上传工程"));
        QTRY_COMPARE(p.app->boxes.informations, QStringList{QStringLiteral("生成工程并上传成功！")});
        QVERIFY(upload->isEnabled());
        QCOMPARE(upload->text(), QStringLiteral("生成工程并上传"));
        // The upload itself adds no warning, so the count is still the one from the empty-name
        // attempt.
        QCOMPARE(p.app->boxes.warnings.size(), 1);

        // The service rebuilt the whole project file from the uploaded text, line for line.
        const std::optional<ServiceStore::Project> stored =
            service.service().store().project(openid, QStringLiteral("期末"));
        QVERIFY(stored);
        const QString content = service.service().store().projectContent(stored->fileName).value_or(QString());
        // The program's ProjectIo is found by object name and saves the current project to a local
        // file, so the service's copy can be compared with it.
        auto *projects = p.app->app().findChild<ProjectIo *>(QStringLiteral("projectIo"));
        QVERIFY(projects);
        const QString local = p.dir.filePath(QStringLiteral("本地.vmprj"));
        QVERIFY(projects->saveAll(local));
        const QStringList lines = TextCodec::splitLines(TextCodec::readFile(local).text);
        QVERIFY(lines.size() > 10);
        // The service's content is joined with CRLF; splitting it on "\r\n" must give the same
        // lines that splitLines gives for the local file.
        QCOMPARE(content.split(QStringLiteral("\r\n")), lines);
        QVERIFY(lines.contains(QStringLiteral("prjname=期末")));

        // "读取帐号中的工程" only shows the user window; its list is not refreshed.
        QTRY_VERIFY(p.get<QPushButton>("Form3", "cmdRefresh")->isEnabled()); // the login's own refresh
        QWidget *user = p.app->window(QStringLiteral("Form3"));
        user->hide();
        auto *list = p.get<QListWidget>("Form3", "lstProjects");
        QVERIFY(list);
        const int shown = list->count();
        accountProjects->click();
        user = p.app->window(QStringLiteral("Form3"));
        QVERIFY(user && user->isVisible());
        QVERIFY(p.get<QPushButton>("Form3", "cmdRefresh")->isEnabled());
        // The list count is unchanged, so this button only brings the user window up again.
        QCOMPARE(list->count(), shown);

        // "上传工程" in the user window brings the project window up with an empty name.
        window->hide();
        // findByText looks the button up by caption; the test assumes it exists and uses it
        // directly.
        findByText<QPushButton>(user, QStringLiteral("上传工程"))->click();
        QVERIFY(window->isVisible());
        QVERIFY(p.get<QLineEdit>("form11", "Text1")->text().isEmpty());

        // Logging out takes both buttons away again.
        p.get<QPushButton>("Form3", "cmdLogout")->click();
        // After logout both cloud buttons are disabled again.
        QVERIFY(!upload->isEnabled());
        QVERIFY(!accountProjects->isEnabled());
    }

    // The project window is built when first asked for; logged in before that, the user window's
    // "上传工程" brings it up with both cloud buttons usable.
    void uploadRequestBuildsTheProjectWindow()
    {
        TestService service;
        QVERIFY(service.isRunning());
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Program p(service.port(), false);
        QVERIFY(p.start());
        // Before anything asks for it, no form11 window exists.
        QVERIFY(!p.app->window(QStringLiteral("form11")));
        QVERIFY(p.logIn());
        p.menu("mnuAccount")->trigger();
        QWidget *user = p.app->window(QStringLiteral("Form3"));
        QVERIFY(user && user->isVisible());
        findByText<QPushButton>(user, QStringLiteral("上传工程"))->click();
        QWidget *window = p.app->window(QStringLiteral("form11"));
        QVERIFY(window && window->isVisible());
        QVERIFY(p.get<QLineEdit>("form11", "Text1")->text().isEmpty());
        QVERIFY(p.get<QPushButton>("form11", "Command5")->isEnabled());
        QVERIFY(p.get<QPushButton>("form11", "Command6")->isEnabled());
    }

    void closingTheMultiBoxWindowSendsTheShortPing_data()
    {
        QTest::addColumn<bool>("multiBox");
        QTest::addRow("main window") << false;
        QTest::addRow("multi-box window") << true;
    }

    void closingTheMultiBoxWindowSendsTheShortPing()
    {
        QFETCH(bool, multiBox);
        CannedServer server;
        server.setReply("{}");
        const quint16 port = server.start();
        QVERIFY(port != 0);
        Program p(port, false);
        QVERIFY(p.start());
        QSignalSpy quit(&p.app->app(), &VelmoraApplication::quitRequested);
        QWidget *closing = p.mainWindow();
        if (multiBox) {
            // Checking the multi-box option is expected to show the Multi window, which is then
            // the one closed.
            p.get<QRadioButton>("Form1", "optMultiText")->setChecked(true);
            closing = p.app->window(QStringLiteral("Multi"));
            QVERIFY(closing && closing->isVisible());
        }
        closing->close();
        // The window being closed stays visible until the ping has been sent and quitRequested has
        // fired.
        QVERIFY(closing->isVisible()); // until the ping has gone
        QVERIFY(quit.wait(15000));
        QCOMPARE(quit.count(), 1);
        QCOMPARE(server.requestLines().size(), 1);
        const QByteArray line = server.requestLines().first();
        QVERIFY2(line.contains("stat/compname/"), line.constData());
        // Nobody logged in: the account part is empty, and only the main window adds the final "/".
        QVERIFY2(line.contains(multiBox ? "/openid/ " : "/openid// "), line.constData());
    }

    void prizeWindowOpensTheFeedbackWindow()
    {
        TestService service;
        QVERIFY(service.isRunning());
        Program p(service.port(), false);
        QVERIFY(p.start());
        p.get<QRadioButton>("Form1", "optPrize")->setChecked(true);
        QWidget *prize = p.app->window(QStringLiteral("form7"));
        QVERIFY(prize && prize->isVisible());
        // The prize window has its own mnuFeedback action, and it opens the same Form6 window as
        // the main menu.
        prize->findChild<QAction *>(QStringLiteral("mnuFeedback"))->trigger();
        QWidget *feedback = p.app->window(QStringLiteral("Form6"));
        QVERIFY(feedback && feedback->isVisible());
        QCOMPARE(feedback->windowTitle(), QStringLiteral("投诉与建议"));
    }

    void automaticLoginWithoutKeychainSaysWhy()
    {
        TestService service;
        QVERIFY(service.isRunning());
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        // Automatic login is on and a user name is stored. The expected toast shows that no
        // keychain is available in this run.
        Program p(service.port(), true, kUser);
        QVERIFY(p.start());

        auto *toast = qobject_cast<Toast *>(p.app->window(QStringLiteral("Tip2")));
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), KeychainCredentialStore::noKeychainReason());
        QVERIFY(p.app->boxes.warnings.isEmpty());
        QVERIFY(!p.account()->account().loggedIn());
        QCOMPARE(p.menu("mnuAccount")->text(), QStringLiteral("帐号:(未登录)"));
        // Neither the automatic login nor the user window came up; the login window holds the user.
        QVERIFY(!p.app->window(QStringLiteral("Form3")));
        QCOMPARE(p.get<QLineEdit>("frmlogin", "txtUserName")->text(), kUser);
        // The user name is filled in from the settings while the password field stays empty.
        QVERIFY(p.get<QLineEdit>("frmlogin", "txtPassword")->text().isEmpty());

        // A login by hand works, and its password is still not written anywhere.
        p.menu("mnuAccount")->trigger();
        p.get<QLineEdit>("frmlogin", "txtPassword")->setText(kPassword);
        p.get<QPushButton>("frmlogin", "cmdLogin")->click();
        QTRY_VERIFY(p.account()->account().loggedIn());
        // A login by hand still works, and afterwards the settings text contains no trace of the
        // password.
        QVERIFY(!p.settingsText().contains(kPassword));
    }

    void keychainStore_data()
    {
        QTest::addColumn<int>("keychain"); // 0 none, 1 working, 2 refusing
        QTest::addColumn<bool>("kept");
        QTest::addRow("no keychain") << 0 << false;
        QTest::addRow("working keychain") << 1 << true;
        QTest::addRow("refusing keychain") << 2 << false;
    }

    void keychainStore()
    {
        QFETCH(int, keychain);
        QFETCH(bool, kept);
        // Row 0 passes no backend at all; row 2 passes a fake that refuses every write.
        KeychainCredentialStore store(keychain == 0 ? nullptr : std::make_unique<FakeKeychain>(keychain == 2));
        QCOMPARE(store.setPassword(kUser, kPassword), kept);
        QCOMPARE(store.password(kUser), kept ? std::optional<QString>(kPassword) : std::nullopt);
        // hasKeychain matches kept in all three rows. In the refusing row, for example,
        // setPassword gives false, password gives nullopt and hasKeychain gives false.
        QCOMPARE(store.hasKeychain(), kept);
    }

    void automaticLoginWithoutStoredUserIsSilent()
    {
        TestService service;
        QVERIFY(service.isRunning());
        Program p(service.port(), true);
        QVERIFY(p.start());
        const QWidget *toast = p.app->window(QStringLiteral("Tip2"));
        // With no stored user the toast window may not exist at all, or may exist but be hidden;
        // either case passes.
        QVERIFY(!toast || !toast->isVisible());
        QVERIFY(p.app->boxes.warnings.isEmpty());
    }
};

QTEST_MAIN(TestAccountWindows)
#include "tst_accountwindows.moc"
