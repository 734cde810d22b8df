// Our web service by itself: the wire format over HTTP, the account pages, password storage, login
// throttling, the limits a connection meets, and the same flows on a PostgreSQL server of the
// test's own (skipped only when PostgreSQL is not installed).
#include "OnlineTestSupport.h"
#include "ServiceStore.h"
#include "VelmoraService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Status and body of one HTTP reply. A reply that never finished comes back as status 0 with an
// empty body. json() then yields an empty object, whose value() lookups read 0 through toInt(),
// just as a "state": 0 reply would.
struct Answer
{
    // Stays 0 when no reply arrived or the reply carried no HTTP status attribute.
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Raw bytes to the service and what comes back until it closes the connection or `ms` pass.
struct RawExchange
{
    // Every byte read from the socket, in arrival order, across all readyRead signals plus a final
    // read.
    QByteArray received;
    // True when the server dropped the connection within the wait, or the socket was found
    // unconnected afterwards.
    bool closed = false;
};

// Returns an empty exchange (nothing received, closed false) when the connection is not made
// within 5 s. Otherwise it waits up to `ms` for a disconnect, collecting whatever the server sends
// meanwhile. For example, a `ms` of 1000 on a kept-alive connection returns after one second with
// closed false.
RawExchange sendRaw(quint16 port, const QByteArray &bytes, int ms = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(bytes);
    RawExchange exchange;
    QSignalSpy gone(&socket, &QTcpSocket::disconnected);
    // Connecting the slot after write() loses nothing: readyRead can only be delivered once
    // gone.wait spins the event loop.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { exchange.received += socket.readAll(); });
    // The state check also counts a socket that ended up unconnected even though no disconnected
    // signal was caught during the wait.
    exchange.closed = gone.wait(ms) || socket.state() == QAbstractSocket::UnconnectedState;
    // Picks up bytes that were buffered but not yet delivered through the slot when the wait
    // ended.
    exchange.received += socket.readAll();
    return exchange;
}

} // namespace

// Each test starts its own TestService and talks to it over loopback. The data-driven tests run
// once per row of driverRows, first on a SQLite file, then on a database of the test's PostgreSQL
// cluster.
class TestWebService : public QObject
{
    Q_OBJECT

private:
    // One manager serves every request; exchange() schedules each reply for deletion once it has
    // been read.
    QNetworkAccessManager m_network;
    // Created in initTestCase and reset in cleanupTestCase, so freshConfig and needCluster
    // dereference it only after initTestCase has run.
    std::unique_ptr<PostgresCluster> m_postgres;

    // Settings for a fresh database of `driver` in `folder` (SQLite) or on the test's cluster.
    std::optional<ServiceConfig> freshConfig(const QString &driver, const QTemporaryDir &folder)
    {
        ServiceConfig config;
        // For PostgreSQL, nullopt means the cluster is down or createDatabase gave an empty name;
        // callers then fail with m_postgres->problem(). Each call makes a new database, so every
        // round starts empty.
        if (driver == u"QPSQL") {
            if (!m_postgres->isRunning())
                return std::nullopt;
            const QString name = m_postgres->createDatabase();
            if (name.isEmpty())
                return std::nullopt;
            config = m_postgres->config(name);
        } else {
            // The SQLite file lives in the caller's QTemporaryDir, so that folder must outlive
            // every service or store using this config.
            config.databaseName = folder.filePath(QStringLiteral("service.sqlite"));
        }
        // Applied after either branch, so both drivers get the same hash settings.
        TestService::useQuickHashes(config);
        return config;
    }

    // Waits up to 60 s unless the reply is already finished. A finished reply will not emit
    // finished again, so waiting on it would only time out. It reads the status attribute and the
    // whole body before scheduling the reply's deletion.
    Answer exchange(QNetworkReply *reply)
    {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(60000))
            return {};
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        reply->deleteLater();
        return answer;
    }
    // QUrl::fromEncoded takes pathAndQuery as already percent-encoded, so the test chooses the
    // exact bytes on the wire. For example, %2F inside a value is not turned into a path separator
    // by the client.
    Answer get(quint16 port, const QByteArray &pathAndQuery)
    {
        return exchange(m_network.get(QNetworkRequest(
            QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) + pathAndQuery, QUrl::StrictMode))));
    }
    // The body must already be form-encoded; only the content type is added here.
    Answer post(quint16 port, const QByteArray &pathAndQuery, const QByteArray &body)
    {
        QNetworkRequest request(
            QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) + pathAndQuery, QUrl::StrictMode));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return exchange(m_network.post(request, body));
    }
    // Every API call goes through the `s` query parameter. For example, api(port,
    // "login/username/u/password/p") fetches /index.php?s=/api/qelvo/login/username/u/password/p,
    // with the operation followed by name/value segment pairs.
    Answer api(quint16 port, const QByteArray &route) { return get(port, "/index.php?s=/api/qelvo/" + route); }

    // Two rows; the QPSQL row is skipped by needCluster only when PostgreSQL is not installed.
    void driverRows()
    {
        QTest::addColumn<QString>("driver");
        QTest::addRow("sqlite") << "QSQLITE";
        QTest::addRow("postgresql") << "QPSQL";
    }
    // Skips only when PostgreSQL is absent; a cluster that is installed but fails is a failure.
    bool needCluster(const QString &driver)
    {
        // SQLite needs nothing beyond the temporary folder.
        if (driver != u"QPSQL")
            return true;
        if (!m_postgres->isInstalled())
            return false;
        // Installed but not running: the test goes on after a warning, so the following QVERIFY2
        // on freshConfig fails and prints the cluster's problem.
        if (!m_postgres->isRunning())
            qWarning("PostgreSQL: %s", qPrintable(m_postgres->problem()));
        return true;
    }

private slots:
    void initTestCase() { m_postgres = std::make_unique<PostgresCluster>(); }
    void cleanupTestCase() { m_postgres.reset(); }

    void flows_data() { driverRows(); }
    void flows()
    {
        QFETCH(QString, driver);
        if (!needCluster(driver))
            QSKIP("PostgreSQL is not installed");
        QTemporaryDir folder; // a fresh SQLite file per run, never one left in the working folder
        const std::optional<ServiceConfig> config = freshConfig(driver, folder);
        // For SQLite the config is always present; only the QPSQL branch can return nullopt.
        QVERIFY2(config, qPrintable(m_postgres->problem()));
        {
            TestService service(*config);
            QVERIFY(service.isRunning());
            const quint16 port = service.port();
            // /health answers 200 before any account or project exists.
            QCOMPARE(get(port, "/health").status, 200);
            // Accounts are made straight through the store, not over HTTP. The second call with
            // the same name gives Exists whatever the password.
            QCOMPARE(service.service().store().createAccount(QStringLiteral("李/四"), QStringLiteral("secret 1")),
                     ServiceStore::Result::Ok);
            QCOMPARE(service.service().store().createAccount(QStringLiteral("李/四"), QStringLiteral("x")),
                     ServiceStore::Result::Exists);

            // "/" in a value arrives as %2F and stays inside its segment; GB18030 bytes for Chinese.
            const QByteArray user = "%C0%EE%2F%CB%C4";
            // secret%201 decodes to "secret 1", the password created above.
            QJsonObject login = api(port, "login/username/" + user + "/password/secret%201").json();
            QCOMPARE(login.value(QStringLiteral("state")).toInt(), 1);
            const QString openid = login.value(QStringLiteral("openid")).toString();
            // The openid is 32 lowercase hex digits.
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(openid).hasMatch());
            QCOMPARE(login.value(QStringLiteral("time")).toString(), QStringLiteral("2024-05-01 08:30:00"));
            // qiandao is 1 after the account's first successful login;
            // oldHashesLogInAndAreRehashed sees it reach 2 on the second.
            QCOMPARE(login.value(QStringLiteral("qiandao")).toInt(), 1);
            // The reply's sign must equal VelmoraService::signature over the state, openid, time
            // and the two fixed strings.
            QCOMPARE(login.value(QStringLiteral("sign")).toString(),
                     VelmoraService::signature(1, openid, QStringLiteral("2024-05-01 08:30:00"),
                                               QStringLiteral("velmora"), QStringLiteral("qelvo")));
            // The same account with a wrong password gets state 0.
            QCOMPARE(
                api(port, "login/username/" + user + "/password/secret").json().value(QStringLiteral("state")).toInt(),
                0);

            // The openid holds hex digits only, so toLatin1 carries it unchanged into the path.
            const QByteArray id = openid.toLatin1();
            QCOMPARE(api(port, "createproject/openid/" + id + "/projectname/p//")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     1);
            // The form's projectstring decodes to 2@[PRJinformation]@a=…@. The download below
            // shows the stored file with the inner @ turned into CRLF and with the leading 2@ and
            // the trailing @ gone.
            const Answer upload =
                post(port, "/index.php?s=/api/qelvo/createproject/openid/" + id + "/",
                     "projectname=%B9%A4%B3%CC&projectstring=2%40%5BPRJinformation%5D%40a%3D%D6%B5%40");
            QCOMPARE(upload.json().value(QStringLiteral("state")).toInt(), 1);
            // The listing is one string field plus a count, and it holds only the posted project.
            const QJsonObject list = api(port, "getprojectlist/openid/" + id).json();
            QCOMPARE(list.value(QStringLiteral("list")).toString(), QStringLiteral("工程"));
            QCOMPARE(list.value(QStringLiteral("count")).toInt(), 1);
            // Replies are plain ASCII.
            QVERIFY(!api(port, "getprojectlist/openid/" + id).body.contains("\xB9"));

            // The lookup yields the stored file's name, 32 hex digits, rather than the project
            // name.
            const QJsonObject lookup = api(port, "getprojectstring/openid/" + id + "/projectname/%B9%A4%B3%CC").json();
            const QByteArray file = lookup.value(QStringLiteral("projectfilename")).toString().toLatin1();
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(file)).hasMatch());
            // loadproject takes that file name and no openid; the raw file bytes come back with
            // status 200.
            const Answer download = api(port, "loadproject/projectname/" + file);
            QCOMPARE(download.status, 200);
            QCOMPARE(download.body, QByteArray("[PRJinformation]\r\na=\xD6\xB5"));
            // A name one digit off (the last digit changed, whatever it was).
            const QByteArray otherFile = file.left(31) + (file.endsWith('0') ? "1" : "0");
            // An unknown file name gives an empty body; only the status of the deleted file's
            // request is checked, at 404 below.
            QCOMPARE(api(port, "loadproject/projectname/" + otherFile).body, QByteArray());

            // Another account sees none of it.
            QCOMPARE(api(port, "getprojectstring/openid/00000000000000000000000000000000/projectname/%B9%A4%B3%CC")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     0);
            // An empty openid value is refused with state 0.
            QCOMPARE(api(port, "getprojectlist/openid/").json().value(QStringLiteral("state")).toInt(), 0);

            // Deleting by project name empties the list and removes the file, so the old file name
            // then gets 404.
            QCOMPARE(api(port, "deleteproject/openid/" + id + "/projectname/%B9%A4%B3%CC")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     1);
            QCOMPARE(api(port, "getprojectlist/openid/" + id).json().value(QStringLiteral("count")).toInt(), 0);
            QCOMPARE(api(port, "loadproject/projectname/" + file).status, 404);

            // A CR LF inside the advice text is accepted, while an empty name value is refused.
            QCOMPARE(api(port, "advice/name/a/contact/b/advice/c%0D%0Ad").json().value(QStringLiteral("state")).toInt(),
                     1);
            QCOMPARE(api(port, "advice/name//contact/b/advice/c").json().value(QStringLiteral("state")).toInt(), 0);
            // stat answers 1 with the account's openid and also with an empty one.
            QCOMPARE(api(port, "stat/compname/pc/username/u/openid/" + id + "/")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     1);
            QCOMPARE(api(port, "stat/compname/pc/username/u/openid/").json().value(QStringLiteral("state")).toInt(), 1);
        }
    }

    // Four addresses: an unknown operation, an API other than qelvo, no route at all, and a path
    // outside index.php.
    void unknownAddressesGetAnHtmlPage_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addRow("unknown operation") << QByteArray("/index.php?s=/api/qelvo/nothing/a/b");
        QTest::addRow("other api") << QByteArray("/index.php?s=/api/other/login");
        QTest::addRow("no route") << QByteArray("/index.php");
        QTest::addRow("other path") << QByteArray("/admin");
    }
    // Each one gets 404 with an HTML page rather than a JSON reply.
    void unknownAddressesGetAnHtmlPage()
    {
        QFETCH(QByteArray, address);
        TestService service;
        const Answer answer = get(service.port(), address);
        QCOMPARE(answer.status, 404);
        QVERIFY(answer.body.startsWith("<!DOCTYPE html>"));
    }

    void signUpAndPasswordPages()
    {
        TestService service;
        const quint16 port = service.port();
        const QByteArray signUp = "/index.php/member/member/register.html";
        const QByteArray password = "/index.php/member/member/resetpwd.html";
        // Both pages carry their forms' input fields.
        QVERIFY(get(port, signUp).body.contains("name=\"username\""));
        QVERIFY(get(port, password).body.contains("name=\"newpassword\""));

        // Browsers send the form in the page's UTF-8.
        QCOMPARE(post(port, signUp, "username=%E7%8E%8B&password=123456&confirm=123456").status, 200);
        // The same name again gets 400. A five-character password gets 400, while six were
        // accepted above. A confirm that differs gets 400.
        QCOMPARE(post(port, signUp, "username=%E7%8E%8B&password=654321&confirm=654321").status, 400);
        QCOMPARE(post(port, signUp, "username=b&password=12345&confirm=12345").status, 400);
        QCOMPARE(post(port, signUp, "username=c&password=123456&confirm=1234567").status, 400);
        // A name containing markup is accepted. On the repeated sign-up below, the page must not
        // contain the raw <b>.
        QCOMPARE(post(port, signUp, "username=%3Cb%3E&password=1234567&confirm=1234567").status, 200);
        QVERIFY(!post(port, signUp, "username=%3Cb%3E&password=1234567&confirm=1234567").body.contains("<b>"));

        // Changing the password needs the current one: a wrong current password gets 400 and the
        // right one 200.
        QCOMPARE(post(port, password, "username=%E7%8E%8B&password=wrong1&newpassword=abcdefg").status, 400);
        QCOMPARE(post(port, password, "username=%E7%8E%8B&password=123456&newpassword=abcdefg").status, 200);
        // The account logs in (GB18030 on the wire) with the new password only.
        QCOMPARE(api(port, "login/username/%CD%F5/password/123456").json().value(QStringLiteral("state")).toInt(), 0);
        QCOMPARE(api(port, "login/username/%CD%F5/password/abcdefg").json().value(QStringLiteral("state")).toInt(), 1);
    }

    void passwordsAreSaltedSlowHashes()
    {
        // The cost holds passes, then memory in bytes. For example, 8192 bytes appear as m=8 in
        // KiB, and 1 pass as t=1 in the hash prefix.
        const ServiceStore::PasswordCost cost{1, 8192};
        const QString first = ServiceStore::hashPassword(QStringLiteral("secret"), cost);
        const QString second = ServiceStore::hashPassword(QStringLiteral("secret"), cost);
        QVERIFY(first.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$")));
        // Two hashes of one password differ, yet both verify. A different case, a stored plain
        // password and an empty hash all fail to verify.
        QVERIFY(first != second);
        QVERIFY(!first.contains(QStringLiteral("secret")));
        QVERIFY(ServiceStore::verifyPassword(QStringLiteral("secret"), first));
        QVERIFY(ServiceStore::verifyPassword(QStringLiteral("secret"), second));
        QVERIFY(!ServiceStore::verifyPassword(QStringLiteral("Secret"), first));
        QVERIFY(!ServiceStore::verifyPassword(QStringLiteral("secret"), QStringLiteral("secret")));
        QVERIFY(!ServiceStore::verifyPassword(QStringLiteral("secret"), QString()));
        // A hash made at the given cost needs no rehash; a higher cost than the hash's own calls
        // for one.
        QVERIFY(!ServiceStore::needsRehash(first, cost));
        QVERIFY(ServiceStore::needsRehash(first, {2, 64 * 1024 * 1024}));
        QVERIFY(ServiceStore::newToken() != ServiceStore::newToken());
        // Never below OWASP's recommendation (19 MiB, 2 passes).
        const ServiceConfig defaults;
        QVERIFY(defaults.hashPasses >= 2);
        QVERIFY(defaults.hashMemory >= std::size_t(19 * 1024 * 1024));
    }

    // Accounts made before Argon2id keep their PBKDF2 hash until they next log in.
    void oldHashesLogInAndAreRehashed_data() { driverRows(); }
    void oldHashesLogInAndAreRehashed()
    {
        QFETCH(QString, driver);
        if (!needCluster(driver))
            QSKIP("PostgreSQL is not installed");
        QTemporaryDir folder;
        const std::optional<ServiceConfig> config = freshConfig(driver, folder);
        QVERIFY2(config, qPrintable(m_postgres->problem()));
        TestService service(*config);
        QVERIFY(service.isRunning());
        ServiceStore &store = service.service().store();
        // The old format records its iteration count, 1000 here, right after the scheme name.
        const QString old = ServiceStore::hashPasswordPbkdf2(QStringLiteral("old secret"), 1000);
        QVERIFY(old.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
        // insertAccount stores the given hash as it is; createAccount would hash the password
        // itself.
        QCOMPARE(store.insertAccount(QStringLiteral("old"), old), ServiceStore::Result::Ok);

        // A failed login leaves the old hash untouched.
        QCOMPARE(api(service.port(), "login/username/old/password/wrong").json().value(QStringLiteral("state")).toInt(),
                 0);
        QCOMPARE(store.passwordHash(QStringLiteral("old")), old);
        // A successful login replaces the PBKDF2 hash with an Argon2id one.
        QCOMPARE(api(service.port(), "login/username/old/password/old%20secret")
                     .json()
                     .value(QStringLiteral("state"))
                     .toInt(),
                 1);
        const QString renewed = store.passwordHash(QStringLiteral("old")).value_or(QString());
        QVERIFY2(renewed.startsWith(QStringLiteral("$argon2id$")), qPrintable(renewed));
        // The second login reports qiandao 2 and leaves the now-current hash as it was.
        QCOMPARE(api(service.port(), "login/username/old/password/old%20secret")
                     .json()
                     .value(QStringLiteral("qiandao"))
                     .toInt(),
                 2);
        QCOMPARE(store.passwordHash(QStringLiteral("old")), renewed);
    }

    // Instances that start together on an empty database each open it, whoever creates the tables.
    void instancesStartTogether_data() { driverRows(); }
    void instancesStartTogether()
    {
        QFETCH(QString, driver);
        if (!needCluster(driver))
            QSKIP("PostgreSQL is not installed");
        // Three rounds, each on a new empty database, give the race several chances to show.
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir folder;
            const std::optional<ServiceConfig> config = freshConfig(driver, folder);
            QVERIFY2(config, qPrintable(m_postgres->problem()));
            constexpr int kInstances = 4;
            // Each thread writes only its own slot, and the slots are read only after every thread
            // has joined.
            QString errors[kInstances];
            bool opened[kInstances] = {};
            std::latch lineUp(kInstances); // so the opens overlap
            std::vector<std::thread> threads;
            for (int i = 0; i < kInstances; ++i) {
                threads.emplace_back([&, i] {
                    // Each store is built and opened on its own thread, as Qt SQL requires a
                    // connection to be used only on the thread that created it. Building it before
                    // the latch leaves only open() overlapping.
                    ServiceStore store(*config);
                    lineUp.arrive_and_wait();
                    opened[i] = store.open(&errors[i]);
                });
            }
            for (std::thread &thread : threads)
                thread.join();
            for (int i = 0; i < kInstances; ++i)
                QVERIFY2(opened[i], qPrintable(errors[i]));
        }
        // Opening an up-to-date database again changes nothing.
        QTemporaryDir folder;
        const std::optional<ServiceConfig> config = freshConfig(driver, folder);
        QVERIFY(config);
        // The first store creates the tables and the second reopens them. Their distinct names a0
        // and a1 keep createAccount at Ok, where a repeated name would give Exists.
        for (int i = 0; i < 2; ++i) {
            ServiceStore store(*config);
            QString error;
            QVERIFY2(store.open(&error), qPrintable(error));
            QCOMPARE(store.createAccount(QStringLiteral("a%1").arg(i), QStringLiteral("secret")),
                     ServiceStore::Result::Ok);
        }
    }

    // Wrong passwords make the next try wait, per account and address; the owner elsewhere is not
    // kept out, and the wait ends within a minute.
    void repeatedWrongPasswordsAreThrottled()
    {
        ServiceConfig config;
        // With localhost as the trusted proxy, the X-Real-IP header sets the client address each
        // try is counted under.
        config.trustedProxy = QHostAddress::LocalHost; // lets the test speak for two addresses
        TestService service(config);
        QVERIFY(service.isRunning());
        QCOMPARE(service.service().store().createAccount(QStringLiteral("u"), QStringLiteral("right one")),
                 ServiceStore::Result::Ok);
        const auto tryLogin = [&](const QByteArray &password, const QByteArray &address) {
            QNetworkRequest request(QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(service.port())
                                                      + "/index.php?s=/api/qelvo/login/username/u/password/"
                                                      + password));
            request.setRawHeader("X-Real-IP", address);
            return exchange(m_network.get(request)).json();
        };
        // Six failures from one address all get the ordinary wrong-password reason.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(tryLogin("wrong", "192.0.2.1").value(QStringLiteral("reason")).toString(),
                     QStringLiteral("用户名或密码错误"));
        // Even the right password waits now from there, without the password being tried.
        const QJsonObject held = tryLogin("right%20one", "192.0.2.1");
        QCOMPARE(held.value(QStringLiteral("state")).toInt(), 0);
        QVERIFY2(held.value(QStringLiteral("reason")).toString().contains(QStringLiteral("频繁")),
                 qPrintable(held.value(QStringLiteral("reason")).toString()));
        // The owner at another address is not held up.
        QCOMPARE(tryLogin("right%20one", "198.51.100.7").value(QStringLiteral("state")).toInt(), 1);

        // Each further failure doubles the wait, which stops at a minute.
        QDateTime now = service.fixedTime();
        for (int i = 0; i < 10; ++i) {
            now = now.addSecs(61);
            service.setNow(now);
            QCOMPARE(tryLogin("wrong", "192.0.2.1").value(QStringLiteral("reason")).toString(),
                     QStringLiteral("用户名或密码错误"));
        }
        const QString reason = tryLogin("right%20one", "192.0.2.1").value(QStringLiteral("reason")).toString();
        QVERIFY2(reason.contains(QStringLiteral("60秒")), qPrintable(reason));
        // 61 s after the last failure the right password works from the throttled address.
        service.setNow(now.addSecs(61));
        QCOMPARE(tryLogin("right%20one", "192.0.2.1").value(QStringLiteral("state")).toInt(), 1);
    }

    // A login's hash runs beside the requests that follow it, not before them.
    void otherRequestsGoOnDuringALogin()
    {
        ServiceConfig config;
        TestService service(config);
        // A costly hash for this account only: the service's own cost stays the quick one.
        QCOMPARE(
            service.service().store().insertAccount(
                QStringLiteral("slow"), ServiceStore::hashPassword(QStringLiteral("secret"), {4, 64 * 1024 * 1024})),
            ServiceStore::Result::Ok);
        // Sent without waiting, so the login is in flight while the next request goes out.
        QNetworkReply *login = m_network.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/index.php?s=/api/qelvo/login/username/slow/password/secret")
                     .arg(service.port()))));
        // The login's hash is under way before the next request leaves.
        QTRY_COMPARE(service.service().pendingHashes(), 1);
        const Answer health = get(service.port(), "/health");
        QCOMPARE(health.status, 200);
        // The health reply arrived while the login was still unfinished, so it did not queue
        // behind the hash.
        QVERIFY(!login->isFinished());
        QCOMPARE(exchange(login).json().value(QStringLiteral("state")).toInt(), 1);
    }

    void connectionLimits_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        // The shared head ends after one header line, so each row adds its own headers and the
        // blank line.
        const QByteArray upload = "POST /index.php?s=/api/qelvo/createproject/openid/x/ HTTP/1.1\r\nHost: a\r\n";
        // Refused from the declared length alone: nothing of the body is sent, let alone read.
        QTest::addRow("200 MB body") << upload + "Content-Length: 209715200\r\n\r\n" << QByteArray("413");
        // This length is beyond any 64-bit integer, yet it must still read as too large (413)
        // rather than as malformed.
        QTest::addRow("huge length") << upload + "Content-Length: 99999999999999999999999\r\n\r\n" << QByteArray("413");
        // Chunked bodies are refused with 411, and two Content-Length headers with 400.
        QTest::addRow("chunked body") << upload + "Transfer-Encoding: chunked\r\n\r\n" << QByteArray("411");
        QTest::addRow("two lengths") << upload + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab"
                                     << QByteArray("400");
        // One 70000-byte header line gets 431, with a line end or without one.
        QTest::addRow("long header") << "GET / HTTP/1.1\r\nX: " + QByteArray(70000, 'a') + "\r\n\r\n"
                                     << QByteArray("431");
        QTest::addRow("endless header") << "GET / HTTP/1.1\r\nX: " + QByteArray(70000, 'a') << QByteArray("431");
        // 101 header lines are refused with 431.
        QTest::addRow("many headers") << "GET / HTTP/1.1\r\n" + QByteArray("X: 1\r\n").repeated(101) + "\r\n"
                                      << QByteArray("431");
        // A continuation line starting with a space is refused with 400, as are a request line
        // without a version, HTTP/2's preface, and version 1.2 (with 505).
        QTest::addRow("folded header") << QByteArray("GET / HTTP/1.1\r\nX: 1\r\n 2\r\n\r\n") << QByteArray("400");
        QTest::addRow("not http") << QByteArray("HELLO\r\n\r\n") << QByteArray("400");
        QTest::addRow("http 2") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << QByteArray("400");
        QTest::addRow("http 1.2") << QByteArray("GET / HTTP/1.2\r\n\r\n") << QByteArray("505");
        // A request sent in part, then silence.
        QTest::addRow("half-sent head") << QByteArray("GET /index.php?s=/api/qelvo/stat HTTP/1.1\r\nHost:")
                                        << QByteArray("408");
        QTest::addRow("half-sent body") << upload + "Content-Length: 100\r\n\r\nprojectname=" << QByteArray("408");
    }
    // Every row must get its status line, Connection: close and a disconnect, and the service must
    // drop the connection from its count.
    void connectionLimits()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        ServiceConfig config;
        // Short timeouts let the 408 rows end well inside sendRaw's 10-second wait.
        config.limits.headerTimeout = std::chrono::milliseconds(300);
        config.limits.idleTimeout = std::chrono::milliseconds(300);
        TestService service(config);
        QVERIFY(service.isRunning());
        const RawExchange answer = sendRaw(service.port(), request, 10000);
        QVERIFY2(answer.received.startsWith("HTTP/1.1 " + status + ' '), answer.received.left(200).constData());
        QVERIFY(answer.received.contains("\r\nConnection: close\r\n"));
        QVERIFY(answer.closed);
        QTRY_COMPARE(service.service().http().connectionCount(), 0);
    }

    void connectionCloseIsHonoured()
    {
        TestService service;
        // The ping head has no blank line; each use appends its own.
        const QByteArray ping = "GET /index.php?s=/api/qelvo/stat/compname/pc HTTP/1.1\r\nHost: a\r\n";
        // Kept open: two requests answered on one connection, which then stays until the client goes.
        const RawExchange kept = sendRaw(service.port(), ping + "\r\n" + ping + "\r\n", 1000);
        QCOMPARE(kept.received.count("HTTP/1.1 200 OK"), 2);
        QVERIFY(!kept.closed);
        // Connection: close on the first request means the second is never answered.
        const RawExchange closed = sendRaw(service.port(), ping + "Connection: close\r\n\r\n" + ping + "\r\n");
        QCOMPARE(closed.received.count("HTTP/1.1 200 OK"), 1);
        QVERIFY(closed.received.contains("\r\nConnection: close\r\n"));
        QVERIFY(closed.closed);
        // HTTP/1.0 closes unless asked not to.
        const RawExchange old = sendRaw(service.port(), "GET /health HTTP/1.0\r\n\r\n");
        QVERIFY(old.received.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(old.closed);
    }

    void silentConnectionsAreClosed()
    {
        ServiceConfig config;
        config.limits.idleTimeout = std::chrono::milliseconds(300);
        TestService service(config);
        // Nothing is sent; after 300 ms idle the service closes without a reply, not even a 408.
        const RawExchange silent = sendRaw(service.port(), QByteArray(), 10000);
        QVERIFY(silent.closed);
        QVERIFY(silent.received.isEmpty());
    }

    void connectionsPerAddressAreCapped()
    {
        ServiceConfig config;
        config.limits.maxConnectionsPerAddress = 3;
        TestService service(config);
        std::vector<std::unique_ptr<QTcpSocket>> held;
        // Three connections from the same address that send nothing fill the cap of 3.
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, service.port());
            QVERIFY(held.back()->waitForConnected(5000));
        }
        // Waits until the service has registered all three before the fourth tries.
        QTRY_COMPARE(service.service().http().connectionCount(), 3);
        const RawExchange refused = sendRaw(service.port(), "GET /health HTTP/1.1\r\n\r\n");
        QVERIFY2(refused.received.startsWith("HTTP/1.1 503 "), refused.received.constData());
        QVERIFY(refused.closed);
        // Destroying one held socket closes it, and once the count drops to 2 a new connection is
        // served again.
        held.pop_back();
        QTRY_COMPARE(service.service().http().connectionCount(), 2);
        QVERIFY(sendRaw(service.port(), "GET /health HTTP/1.1\r\nConnection: close\r\n\r\n")
                    .received.startsWith("HTTP/1.1 200 OK"));
    }
};

// No GUI application is needed; the core event loop drives the sockets and timers.
QTEST_GUILESS_MAIN(TestWebService)
#include "tst_webservice.moc"
