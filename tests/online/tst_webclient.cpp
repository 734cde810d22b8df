// The web client against our own service on 127.0.0.1, and against a stand-in that misbehaves.
#include "CloudProjects.h"
#include "CredentialStore.h"
#include "Feedback.h"
#include "LoginCheck.h"
#include "LoginReply.h"
#include "OnlineService.h"
#include "OnlineTestSupport.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TextCodec.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QtTest>

#include <optional>

using SettingsSchema::Key;

namespace {

const QString kUser = QStringLiteral("张老师");
const QString kPassword = QStringLiteral("pass word/?#%&+");

// Builds exactly count lines: the given first line, then numbered key/value lines with non-ASCII
// values; count 3 yields first, key1=值1, key2=值2, and count 1 yields the first line alone.
QStringList projectLines(const QString &first, int count)
{
    QStringList lines{first};
    for (int i = 1; i < count; ++i)
        lines.append(QStringLiteral("key%1=值%1").arg(i));
    return lines;
}

// A port on which nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free local port; the listener closes when probe is destroyed
    // on return, so the returned port has nothing listening on it, and connections to it are
    // refused at once.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestWebClient : public QObject
{
    Q_OBJECT

private:
    // Members are initialized in declaration order, and that order is relied on: dir must exist
    // before settings takes a path inside it, and settings, store and account must exist before
    // login and projects receive pointers to them.
    struct Client
    {
        explicit Client(const WebApiConfig &config)
            : settings(dir.filePath(QStringLiteral("qelvo.cgj")))
            , login(&account, &settings, &store, config)
            , projects(&account, config)
        { }
        QTemporaryDir dir;
        Settings settings;
        MemoryCredentialStore store;
        OnlineService account;
        LoginCheck login;
        CloudProjects projects;

        // Returns a default-constructed Outcome both when checkLogin refuses synchronously and
        // when no finished signal arrives within 10 s; otherwise returns the first argument of the
        // first emission.
        LoginCheck::Outcome logIn(const QString &user = kUser, const QString &password = kPassword)
        {
            // The spy is attached before checkLogin is called so that an emission during the
            // request cannot be missed.
            QSignalSpy spy(&login, &LoginCheck::finished);
            if (!login.checkLogin(LoginCheck::Kind::Normal, user, password))
                return {};
            if (!spy.wait(10000))
                return {};
            return spy.at(0).at(0).value<LoginCheck::Outcome>();
        }
    };

    template<typename Outcome, typename Sender, typename Signal>
    static Outcome waitFor(Sender *sender, Signal signal)
    {
        // The spy is created only after the caller has started the request, so this relies on the
        // signal being emitted later from the event loop and not inside the starting call.
        QSignalSpy spy(sender, signal);
        if (!spy.wait(10000))
            return {};
        return spy.at(0).at(0).template value<Outcome>();
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy can record signal arguments only for registered metatypes; without these
        // calls the spies below would capture nothing usable for these outcome types.
        qRegisterMetaType<LoginCheck::Outcome>();
        qRegisterMetaType<CloudProjects::RefreshOutcome>();
        qRegisterMetaType<CloudProjects::RemoveOutcome>();
        qRegisterMetaType<Feedback::Outcome>();
        qRegisterMetaType<OnlineNotice>();
    }

    void loginFreshness_data()
    {
        // Offset in seconds of the client's clock from the service's fixed time; the rows put the
        // acceptance boundary at 15 s in both directions, with 16 s refused either way.
        QTest::addColumn<int>("clientAhead");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("same second") << 0 << true;
        QTest::addRow("15 s ahead") << 15 << true;
        QTest::addRow("15 s behind") << -15 << true;
        QTest::addRow("16 s ahead") << 16 << false;
        QTest::addRow("16 s behind") << -16 << false;
        QTest::addRow("20 s behind") << -20 << false;
    }
    void loginFreshness()
    {
        QFETCH(int, clientAhead);
        QFETCH(bool, accepted);
        TestService service;
        QVERIFY(service.isRunning());
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Client client(service.clientConfig());
        // The clock is replaced so the request's timestamp is the service's fixed time shifted by
        // the row's offset, e.g. 16 gives a timestamp 16 s after what the service expects.
        client.login.setClock([=] { return TestService::fixedTime().addSecs(clientAhead); });

        const LoginCheck::Outcome outcome = client.logIn();
        QCOMPARE(outcome.loggedIn, accepted);
        QCOMPARE(client.account.loggedIn(), accepted);
        // A stale request must leave no trace: no stored user name, no stored password and the
        // caption for a logged-out account.
        if (!accepted) {
            QCOMPARE(outcome.notice, OnlineNotice::warning(QStringLiteral("非法请求，请重新操作")));
            QCOMPARE(client.account.accountCaption(), QStringLiteral("帐号:(未登录)"));
            QVERIFY(client.settings.read(Key::Username).isEmpty());
            QVERIFY(!client.store.password(kUser));
            return;
        }
        QCOMPARE(outcome.notice, OnlineNotice());
        QVERIFY(outcome.showUserWindow);
        QCOMPARE(client.account.accountCaption(), QStringLiteral("帐号:") + kUser);
        QCOMPARE(client.account.signInCount(), QStringLiteral("1"));
        QCOMPARE(client.account.openid().size(), 32);
        // The user name is remembered in the settings file, the password only in the credential store.
        QCOMPARE(client.settings.read(Key::Username), kUser);
        QCOMPARE(client.store.password(kUser), kPassword);
        // Reads the raw settings file to prove the password was written to the credential store
        // only and never reached the file.
        QVERIFY(!TextCodec::readFile(client.settings.path()).text.contains(kPassword));
        QCOMPARE(client.login.storedCredentials().password, kPassword);
    }

    void loginCountsSignIns()
    {
        TestService service;
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Client client(service.clientConfig());
        client.login.setClock(&TestService::fixedTime);
        QVERIFY(client.logIn().loggedIn);
        // On the first sign-in there is no earlier login, so the last login time stays empty.
        QVERIFY(client.account.lastLoginTime().isEmpty());
        const QString openid = client.account.openid();
        client.account.logOut();
        QCOMPARE(client.account.openid(), openid); // kept for the usage ping
        QVERIFY(client.logIn().loggedIn);
        QCOMPARE(client.account.signInCount(), QStringLiteral("2"));
        // The second login reports the time of the first one, which was the service's fixed time.
        QCOMPARE(client.account.lastLoginTime(), QStringLiteral("2024-05-01 08:30:00"));
    }

    void loginRefusals()
    {
        TestService service;
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Client client(service.clientConfig());
        client.login.setClock(&TestService::fixedTime);
        // A previously remembered user name, which a failed login must not overwrite.
        QVERIFY(client.settings.write(Key::Username, QStringLiteral("老用户")));

        const LoginCheck::Outcome wrong = client.logIn(kUser, QStringLiteral("wrong password"));
        QVERIFY(!wrong.loggedIn);
        QCOMPARE(wrong.notice, OnlineNotice::toast(QStringLiteral("用户名或密码错误")));
        QCOMPARE(client.settings.read(Key::Username), QStringLiteral("老用户"));

        OnlineNotice refusal;
        // Empty fields are refused synchronously: checkLogin returns false and fills refusal
        // without sending anything.
        QVERIFY(!client.login.checkLogin(LoginCheck::Kind::Normal, QString(), kPassword, &refusal));
        QCOMPARE(refusal, OnlineNotice::toast(QStringLiteral("用户名不能为空")));
        QVERIFY(!client.login.checkLogin(LoginCheck::Kind::Normal, kUser, QString(), &refusal));
        QCOMPARE(refusal, OnlineNotice::toast(QStringLiteral("密码不能为空")));
        // For the Special kind, empty fields are refused silently, with an empty notice.
        QVERIFY(!client.login.checkLogin(LoginCheck::Kind::Special, QString(), QString(), &refusal));
        QCOMPARE(refusal, OnlineNotice());
    }

    void loginWithoutService()
    {
        Client client(TestService::clientConfig(closedPort()));
        QSignalSpy spy(&client.login, &LoginCheck::finished);
        // Unlike the empty-field case, a connection failure is reported only later through
        // finished, so checkLogin itself still returns true.
        QVERIFY(client.login.checkLogin(LoginCheck::Kind::Special, kUser, kPassword));
        QVERIFY(spy.wait());
        const auto outcome = spy.at(0).at(0).value<LoginCheck::Outcome>();
        QCOMPARE(outcome.notice, OnlineNotice::warning(QStringLiteral("登录失败:无法连接到远程服务器,请稍后再试")));
        QVERIFY(!outcome.showUserWindow);
    }

    void droppedConnectionSendsOnce()
    {
        // The service takes the login and closes the connection without a word; a second login
        // would be answered. The client reports the failure and never tries again on its own.
        CannedServer server;
        server.setDropped(1);
        Client client(TestService::clientConfig(server.start()));
        QSignalSpy spy(&client.login, &LoginCheck::finished);
        QVERIFY(client.login.checkLogin(LoginCheck::Kind::Normal, kUser, kPassword));
        QVERIFY(spy.wait(15000));
        QCOMPARE(spy.at(0).at(0).value<LoginCheck::Outcome>().notice,
                 OnlineNotice::warning(QStringLiteral("登录失败:无法连接到远程服务器,请稍后再试")));
        // Exactly one request line proves the client did not resend the login after the dropped
        // connection.
        QCOMPARE(server.requestLines().size(), 1);

        // An upload above all.
        server.setDropped(1);
        // A transfer used directly; after the dropped POST its result status is Empty, and the
        // server's line count grows by one, proving that the upload was also not retried.
        WebTransfer transfer;
        std::optional<WebResult> posted;
        transfer.postForm(TestService::clientConfig(server.serverPort()).address("createproject"), "a=1",
                          WebRequest::kProjectTimeout, [&](const WebResult &r) { posted = r; });
        QTRY_VERIFY_WITH_TIMEOUT(posted.has_value(), 15000);
        QCOMPARE(posted->status, WebResult::Status::Empty);
        QCOMPARE(server.requestLines().size(), 2);
        QVERIFY(server.requestLines().last().startsWith("POST "));
    }

    void chunkedReplyIsRead()
    {
        // Replies framed by chunks, as web servers send generated pages.
        CannedServer server;
        const quint16 port = server.start();
        // Chunk sizes are hexadecimal: 4 bytes, then b = 11, then 3 and 2, then 0 ending the body;
        // the chunk extension after ";" must be ignored, so the joined body is the 20-byte JSON
        // line checked below.
        server.setRawResponse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                              "4;x=y\r\n{\"st\r\nb\r\nate\":1,\"a\":\r\n3\r\n\"b\"\r\n2\r\n}\n\r\n0\r\n\r\n");
        WebTransfer transfer;
        std::optional<WebResult> fetched;
        transfer.fetch(TestService::clientConfig(port).address("stat"), WebRequest::kProjectTimeout,
                       [&](const WebResult &r) { fetched = r; });
        QTRY_VERIFY_WITH_TIMEOUT(fetched.has_value(), 15000);
        QCOMPARE(fetched->status, WebResult::Status::Body);
        QCOMPARE(fetched->body, QByteArray("{\"state\":1,\"a\":\"b\"}\n"));
    }

    void loginTimesOut()
    {
        CannedServer silent;
        silent.setSilent(true);
        Client client(TestService::clientConfig(silent.start()));
        QSignalSpy spy(&client.login, &LoginCheck::finished);
        QVERIFY(client.login.checkLogin(LoginCheck::Kind::Normal, kUser, kPassword));
        // The 15 s spy wait is longer than the login's own time-out, so the failure comes from the
        // client's timer, not from the spy giving up.
        QVERIFY(spy.wait(15000)); // the login's own time-out ends it
        QCOMPARE(spy.at(0).at(0).value<LoginCheck::Outcome>().notice,
                 OnlineNotice::warning(QStringLiteral("登录失败(4):连接超时,请稍后再试")));
    }

    // Replies the service could send, checked by the client's signature rule.
    void loginSignature_data()
    {
        // Raw JSON text placed after "qiandao": either a number or a quoted string.
        QTest::addColumn<QString>("qiandao");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("number") << "3" << false << true;
        QTest::addRow("text 03") << "\"03\"" << false << true;
        QTest::addRow("upper-case sign") << "3" << true << false;
    }
    void loginSignature()
    {
        QFETCH(QString, qiandao);
        QFETCH(bool, upperCase);
        QFETCH(bool, accepted);
        const WebApiConfig config = WebApiConfig::defaults();
        const QString time = QStringLiteral("2024-05-01 08:30:00");
        const QString openid = QStringLiteral("0123456789abcdef0123456789abcdef");
        // The signature is computed over the numeric count 3 in every row, including the row whose
        // reply carries the text "03".
        QString sign = VelmoraService::signature(3, openid, time, config.key, config.secret);
        if (upperCase)
            sign = sign.toUpper();
        const QString reply =
            QStringLiteral("{\"state\":1,\"time\":\"%1\",\"qiandao\":%2,\"openid\":\"%3\",\"sign\":\"%4\"}")
                .arg(time, qiandao, openid, sign);

        JsonReader reader;
        const JsonValue parsed = *reader.parse(reply);
        // The signing text uses the normalized count 3 even when the reply carries the string
        // "03", fields joined in a fixed order with "&".
        QCOMPARE(LoginReply::signingText(parsed, config.key, config.secret),
                 QStringLiteral("qiandao=3&openid=%1&timestamp=%2&key=%3&secret=%4")
                     .arg(openid, time, config.key, config.secret));

        CannedServer canned;
        // The canned server replies to the login with this signed JSON body; an upper-case
        // signature must be refused, so the comparison is case-sensitive.
        canned.setReply(reply.toLatin1());
        WebApiConfig cannedConfig = TestService::clientConfig(canned.start());
        Client client(cannedConfig);
        client.login.setClock(&TestService::fixedTime);
        const LoginCheck::Outcome outcome = client.logIn();
        QCOMPARE(outcome.loggedIn, accepted);
        // remove strips the quotes in place, so an accepted login shows the count as sent: "3", or
        // "03" for the text row, while signing used 3.
        QCOMPARE(client.account.signInCount(), accepted ? qiandao.remove(u'"') : QString());
    }

    void legacyPasswordLeavesSettingsFile()
    {
        Client client(WebApiConfig::defaults());
        QVERIFY(client.settings.write(Key::Username, kUser));
        QVERIFY(client.settings.write(Key::Password, QStringLiteral("old secret")));
        // Reading stored credentials moves a password found in the settings file into the
        // credential store and clears it from the file.
        const LoginCheck::Credentials stored = client.login.storedCredentials();
        QCOMPARE(stored.userName, kUser);
        QCOMPARE(stored.password, QStringLiteral("old secret"));
        QVERIFY(client.settings.read(Key::Password).isEmpty());
        QCOMPARE(client.store.password(kUser), QStringLiteral("old secret"));
        // A second read still finds the password, now taken from the credential store.
        QCOMPARE(client.login.storedCredentials().password, QStringLiteral("old secret"));
    }

    void cloudProjects()
    {
        TestService service;
        QCOMPARE(service.service().store().createAccount(kUser, kPassword), ServiceStore::Result::Ok);
        Client client(service.clientConfig());
        client.login.setClock(&TestService::fixedTime);
        QVERIFY(client.logIn().loggedIn);

        // Upload two projects, the second a minute later.
        const QStringList first = projectLines(QStringLiteral("[PRJinformation]"), 40);
        const QStringList second = projectLines(QStringLiteral("second project & more"), 3);
        QString writtenAt;
        // writer returns a file-writing callback that keeps its own copy of the lines and records,
        // in writtenAt, the path it was asked to write.
        auto writer = [&](const QStringList &lines) {
            return [&, lines](const QString &path) {
                writtenAt = path;
                return TextCodec::writeFile(path, TextCodec::joinLines(lines));
            };
        };
        client.projects.upload(QStringLiteral("a"), writer(first));
        QCOMPARE(waitFor<OnlineNotice>(&client.projects, &CloudProjects::uploaded),
                 OnlineNotice::information(QStringLiteral("生成工程并上传成功！")));
        // After the upload, both the written file and the folder that held it have been removed.
        QVERIFY(!QFileInfo::exists(writtenAt));
        QVERIFY(!QFileInfo::exists(QFileInfo(writtenAt).path()));
        // Moving the service clock 60 s forward gives the second project a time one minute after
        // the first.
        service.setNow(TestService::fixedTime().addSecs(60));
        client.projects.upload(QStringLiteral("b"), writer(second));
        QCOMPARE(waitFor<OnlineNotice>(&client.projects, &CloudProjects::uploaded).kind,
                 OnlineNotice::Kind::Information);

        // The list reads a.b with its times.
        client.projects.refresh();
        auto refresh = waitFor<CloudProjects::RefreshOutcome>(&client.projects, &CloudProjects::refreshed);
        // The service joins names and times with "."; parsed pairwise this gives a with the first
        // time and b with the second.
        const QList<CloudProject> both{{QStringLiteral("a"), QStringLiteral("2024-05-01 08:30:00")},
                                       {QStringLiteral("b"), QStringLiteral("2024-05-01 08:31:00")}};
        QCOMPARE(refresh.projects, both);
        QCOMPARE(refresh.notice, OnlineNotice());

        // Loading the second entry hands over a file of our own naming with the project's lines.
        QString loadedPath;
        QStringList loadedLines;
        client.projects.load(refresh.projects->at(1).name, [&](const QString &path) {
            loadedPath = path;
            loadedLines = TextCodec::splitLines(TextCodec::readFile(path).text);
        });
        QCOMPARE(waitFor<OnlineNotice>(&client.projects, &CloudProjects::loaded),
                 OnlineNotice::information(QStringLiteral("读取工程文件成功")));
        QCOMPARE(loadedLines, second);
        QCOMPARE(QFileInfo(loadedPath).fileName(), QStringLiteral("cloud.vmprj"));
        // The loaded file is named by the client, not the service, and is deleted once the
        // callback returns.
        QVERIFY(!QFileInfo::exists(loadedPath));

        // The 40-line project arrived as 40 lines.
        client.projects.load(QStringLiteral("a"), [&](const QString &path) {
            loadedLines = TextCodec::splitLines(TextCodec::readFile(path).text);
        });
        waitFor<OnlineNotice>(&client.projects, &CloudProjects::loaded);
        QCOMPARE(loadedLines, first);

        // Deleting the last entry refreshes the list before it reports.
        client.projects.remove(QStringLiteral("b"));
        auto removed = waitFor<CloudProjects::RemoveOutcome>(&client.projects, &CloudProjects::removed);
        QCOMPARE(removed.notice, OnlineNotice::information(QStringLiteral("删除工程成功")));
        // A successful remove carries a fresh list, which here has lost entry b.
        QVERIFY(removed.refresh);
        QCOMPARE(removed.refresh->projects, QList<CloudProject>{both.at(0)});
        client.projects.remove(QStringLiteral("a"));
        removed = waitFor<CloudProjects::RemoveOutcome>(&client.projects, &CloudProjects::removed);
        QCOMPARE(removed.refresh->projects, QList<CloudProject>());

        // A second delete of the same name is refused by the service.
        client.projects.remove(QStringLiteral("a"));
        removed = waitFor<CloudProjects::RemoveOutcome>(&client.projects, &CloudProjects::removed);
        QCOMPARE(removed.notice, OnlineNotice::toast(QStringLiteral("工程不存在")));
        // A refused remove carries no refreshed list.
        QVERIFY(!removed.refresh);

        // A name with "." could not be listed, and a line with "@" not told from a line end: both are refused.
        client.projects.upload(QStringLiteral("x.y"), writer(second));
        QCOMPARE(waitFor<OnlineNotice>(&client.projects, &CloudProjects::uploaded).kind, OnlineNotice::Kind::Toast);
        client.projects.upload(QStringLiteral("c"), writer({QStringLiteral("mail=a@b.org")}));
        QCOMPARE(waitFor<OnlineNotice>(&client.projects, &CloudProjects::uploaded).kind, OnlineNotice::Kind::Toast);
        client.projects.refresh();
        refresh = waitFor<CloudProjects::RefreshOutcome>(&client.projects, &CloudProjects::refreshed);
        // The empty list proves that neither refused upload reached the service.
        QCOMPARE(refresh.projects, QList<CloudProject>());
    }

    void projectTextAndList()
    {
        // Project text is the line count, then each line, each followed by "@": three lines give
        // "3@L1@L2@L3@".
        QCOMPARE(CloudProjects::projectText({"L1", "L2", "L3"}), QStringLiteral("3@L1@L2@L3@"));
        QVERIFY(CloudProjects::projectText(projectLines(QStringLiteral("x"), 40)).startsWith(QStringLiteral("40@x@")));
        JsonReader reader;
        const QList<CloudProject> two{{"a", "t1"}, {"b", "t2"}};
        QCOMPARE(
            CloudProjects::parseList(*reader.parse(u"{\"state\":1,\"list\":\"a.b\",\"time\":\"t1.t2\",\"count\":2}")),
            two);
        // Empty list and time fields with count 0 give an empty list, not one empty entry.
        QCOMPARE(CloudProjects::parseList(*reader.parse(u"{\"state\":1,\"list\":\"\",\"time\":\"\",\"count\":0}")),
                 QList<CloudProject>());
        QCOMPARE(CloudProjects::removeQuestion(two.at(0)), QStringLiteral("你确定要删除工程:a(t1)吗？"));
        QCOMPARE(CloudProjects::checkUploadName(QString()),
                 OnlineNotice::warning(QStringLiteral("工程名称和工程时间不得为空")));
    }

    // The service's file name goes into the request, never into a path.
    void hostileProjectFileName()
    {
        QTemporaryDir sandbox;
        // TMPDIR is redirected two levels deep so a file name that climbed out with "../../" would
        // land at sandbox/x, where it can be checked for.
        const QString tempBefore = qEnvironmentVariable("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(sandbox.filePath(QStringLiteral("a/b"))));
        QDir().mkpath(sandbox.filePath(QStringLiteral("a/b")));

        CannedServer canned;
        canned.setReply("{\"state\":1,\"projectfilename\":\"../../x\"}");
        OnlineService account;
        CloudProjects projects(&account, TestService::clientConfig(canned.start()));
        QString loadedPath;
        projects.load(QStringLiteral("p"), [&](const QString &path) { loadedPath = path; });
        const OnlineNotice notice = waitFor<OnlineNotice>(&projects, &CloudProjects::loaded);
        // TMPDIR is restored before any assertion, so a failing check cannot leave the environment
        // changed for later tests.
        qputenv("TMPDIR", tempBefore.toLocal8Bit());

        QCOMPARE(notice, OnlineNotice::information(QStringLiteral("读取工程文件成功")));
        QCOMPARE(QFileInfo(loadedPath).fileName(), QStringLiteral("cloud.vmprj"));
        QVERIFY(loadedPath.startsWith(sandbox.filePath(QStringLiteral("a/b/"))));
        QVERIFY(!QFileInfo::exists(sandbox.filePath(QStringLiteral("x"))));
        // The load makes two requests; the second carries the service's file name percent-encoded,
        // with each "/" as %2F, so it stays one path segment.
        QCOMPARE(canned.requestLines().size(), 2);
        QVERIFY(canned.requestLines().at(1).contains("loadproject/projectname/..%2F..%2Fx HTTP"));
    }

    void htmlErrorPage()
    {
        CannedServer canned;
        // A 502 status with an HTML body instead of JSON.
        canned.setReply("<html><body><h1>502 Bad Gateway</h1></body></html>", 502, "text/html");
        OnlineService account;
        CloudProjects projects(&account, TestService::clientConfig(canned.start()));
        projects.refresh();
        const auto refresh = waitFor<CloudProjects::RefreshOutcome>(&projects, &CloudProjects::refreshed);
        // An unreadable reply yields no list at all, plus a warning with code 1000.
        QVERIFY(!refresh.projects);
        QCOMPARE(refresh.notice,
                 OnlineNotice::warning(QStringLiteral("刷新工程列表时发生错误(1000):服务器的回复无法读取,请稍后再试")));

        // The feedback counts an unreadable reply as a refusal.
        Feedback feedback(TestService::clientConfig(canned.serverPort()));
        feedback.send(QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("t"));
        const auto outcome = waitFor<Feedback::Outcome>(&feedback, &Feedback::finished);
        QVERIFY(!outcome.sent);
        QCOMPARE(outcome.notice.kind, OnlineNotice::Kind::Toast);
    }

    void longReplyIsCut()
    {
        // The JSON framing around 30000 characters gives a body well above the 20000-byte cut
        // checked below.
        const QByteArray body = "{\"state\":1,\"reason\":\"" + QByteArray(30000, 'x') + "\"}";
        CannedServer canned;
        canned.setReply(body);
        const WebApiConfig config = TestService::clientConfig(canned.start());

        WebTransfer transfer;
        // objectNameChanged serves as a completion signal: each callback sets a different name,
        // since setting the same name again would not emit.
        QSignalSpy done(&transfer, &QObject::objectNameChanged);
        WebResult result;
        transfer.postForm(config.address(WebRequest::upload(QStringLiteral("id"))), "a=1", WebRequest::kProjectTimeout,
                          [&](const WebResult &r) {
                              result = r;
                              transfer.setObjectName(QStringLiteral("done"));
                          });
        QVERIFY(done.wait());
        QCOMPARE(result.status, WebResult::Status::Body);
        // Replies to a form post are cut to their first 20000 bytes.
        QCOMPARE(result.body, body.left(20000));
        // A fetch reads the whole body.
        transfer.fetch(config.address(WebRequest::projectList(QStringLiteral("id"))), WebRequest::kProjectTimeout,
                       [&](const WebResult &r) {
                           result = r;
                           transfer.setObjectName(QStringLiteral("again"));
                       });
        QVERIFY(done.wait());
        QCOMPARE(result.body.size(), body.size());

        // The upload reads the fields before the cut: "state" 1 is a success.
        OnlineService account;
        CloudProjects projects(&account, config);
        projects.upload(QStringLiteral("p"), [](const QString &path) { return TextCodec::writeFile(path, "x\r\n"); });
        // The "state" field lies within the first bytes, so the cut body still reads as a success.
        QCOMPARE(waitFor<OnlineNotice>(&projects, &CloudProjects::uploaded),
                 OnlineNotice::information(QStringLiteral("生成工程并上传成功！")));
    }

    void busyTransferSendsNothing()
    {
        CannedServer silent;
        silent.setSilent(true);
        const WebApiConfig config = TestService::clientConfig(silent.start());
        WebTransfer transfer;
        // The silent server never replies, so this fetch keeps the transfer busy for the rest of
        // the test.
        transfer.fetch(config.address("stat"), WebRequest::kProjectTimeout, [](const WebResult &) {});
        QVERIFY(transfer.isBusy());
        bool called = false;
        // Starts as a Body result so that the later Empty status proves the callback replaced it.
        WebResult second{WebResult::Status::Body, "x", 0, {}};
        transfer.postForm(config.address("stat"), "a=1", WebRequest::kProjectTimeout, [&](const WebResult &r) {
            called = true;
            second = r;
        });
        // While busy, the second request is refused, but its callback runs later from the event
        // loop, never inside postForm.
        QVERIFY(!called); // never inside the call
        QTRY_VERIFY(called);
        QCOMPARE(second.status, WebResult::Status::Empty);
    }

    void feedback()
    {
        TestService service;
        QVERIFY(service.isRunning());
        Feedback feedback(service.clientConfig());
        // check is synchronous: an empty name gives a warning without any request.
        QCOMPARE(Feedback::check(QString(), QStringLiteral("c"), QStringLiteral("t")),
                 OnlineNotice::warning(QStringLiteral("所有需要输入的地方不得为空！")));
        // Every character arrives as typed: separators of the address, line breaks, Chinese text.
        const QString text = QStringLiteral("第一行 a/b?c=d&e#f%20+g\r\n第二行");
        feedback.send(QStringLiteral("王/五"), QStringLiteral("qq:1&2"), text);
        const auto outcome = waitFor<Feedback::Outcome>(&feedback, &Feedback::finished);
        QVERIFY(outcome.sent);
        QCOMPARE(outcome.notice,
                 OnlineNotice::information(QStringLiteral("提交成功,感谢你的投诉与建议,我们将在最新的版本中改进。")));

        // A separate named connection reads the service's SQLite file directly to see what was
        // stored.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        {
            db.setDatabaseName(service.databaseFile());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT name, contact, advice FROM feedback")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("王/五"));
            QCOMPARE(query.value(1).toString(), QStringLiteral("qq:1&2"));
            QCOMPARE(query.value(2).toString(), text);
            // Closing inside the block destroys the query before the connection is dropped.
            db.close();
        }
        // The handle is released before removeDatabase, which expects no remaining users of the
        // connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));

        Feedback offline(TestService::clientConfig(closedPort()));
        offline.send(QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("t"));
        QCOMPARE(waitFor<Feedback::Outcome>(&offline, &Feedback::finished).notice,
                 OnlineNotice::warning(QStringLiteral("提交建议失败:无法连接到远程服务器,请稍后再试")));
    }

    void pings_data()
    {
        QTest::addColumn<UsagePing::Variant>("variant");
        QTest::addRow("main window") << UsagePing::Variant::MainWindow;
        QTest::addRow("multi-box window") << UsagePing::Variant::MultiBox;
    }
    void pings()
    {
        QFETCH(UsagePing::Variant, variant);
        // The ping time-out is 4000 ms from the main window and 3000 ms from the multi-box window.
        QCOMPARE(UsagePing::timeout(variant).count(), variant == UsagePing::Variant::MainWindow ? 4000 : 3000);

        // Answered: the request names the machine and ends with "/" only from the main window.
        CannedServer canned;
        UsagePing answered(TestService::clientConfig(canned.start()));
        QSignalSpy answeredSpy(&answered, &UsagePing::finished);
        answered.send(variant, QStringLiteral("id"));
        QVERIFY(answeredSpy.wait());
        const QByteArray line = canned.requestLines().value(0);
        // The computer name is sent encoded with the same value encoding as other request fields.
        QVERIFY(line.contains("stat/compname/" + WebRequest::encodeValue(UsagePing::computerName()) + "/username/"));
        // Only the main window's request ends with a trailing "/" after the openid.
        QCOMPARE(line.endsWith("/openid/id/ HTTP/1.1"), variant == UsagePing::Variant::MainWindow);

        // The service down: refused at once.
        UsagePing refused(TestService::clientConfig(closedPort()));
        QSignalSpy refusedSpy(&refused, &UsagePing::finished);
        refused.send(variant, QString());
        // With nothing listening, finished comes from the refused connection, well before any
        // time-out.
        QVERIFY(refusedSpy.wait());

        // The service hanging: the ping's own time-out ends it.
        CannedServer silent;
        silent.setSilent(true);
        UsagePing hanging(TestService::clientConfig(silent.start()));
        QSignalSpy hangingSpy(&hanging, &UsagePing::finished);
        hanging.send(variant, QString());
        // The 10 s wait exceeds both ping time-outs, so finished here comes from the ping's own
        // timer.
        QVERIFY(hangingSpy.wait(10000));
    }

    void pageAddresses()
    {
        WebApiConfig config = WebApiConfig::defaults();
        config.baseAddress = QStringLiteral("https://api.example.org/index.php?s=/api/qelvo/");
        // pageAddress keeps only scheme and host from the base address, dropping its path and
        // query, and appends the page path.
        QCOMPARE(config.pageAddress(QStringLiteral("index.php/member/member/register.html")).toString(),
                 QStringLiteral("https://api.example.org/index.php/member/member/register.html"));
        // Each value is percent-encoded as one path segment: "/" becomes %2F and "&" becomes %26.
        QCOMPARE(WebRequest::login(QStringLiteral("a/b"), QStringLiteral("p&q")),
                 QByteArray("login/username/a%2Fb/password/p%26q"));
        // The probe ends with "//": an empty segment follows the project name.
        QCOMPARE(WebRequest::uploadProbe(QStringLiteral("id"), QStringLiteral("p")),
                 QByteArray("createproject/openid/id/projectname/p//"));
        QCOMPARE(WebRequest::encodeValue(QStringLiteral("登录")), QByteArray("%B5%C7%C2%BC"));
        // address appends the request to the base address verbatim, query part included, without
        // re-encoding the %2F.
        QCOMPARE(config.address(WebRequest::login(QStringLiteral("a/b"), QStringLiteral("x"))).toEncoded(),
                 QByteArray("https://api.example.org/index.php?s=/api/qelvo/login/username/a%2Fb/password/x"));
    }

    void halfWidth()
    {
        // Full-width ASCII forms become their ASCII counterparts and the ideographic space becomes
        // a plain space, while Chinese characters stay unchanged.
        QCOMPARE(WebReply::toHalfWidth(QStringLiteral("｛＂ｓｔａｔｅ＂：１，　登录｝")),
                 QStringLiteral("{\"state\":1, 登录}"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestWebClient)
#include "tst_webclient.moc"
