// Our web service by itself: the wire format over HTTP, the account pages, password storage, and the
// same flows on PostgreSQL when a server is reachable (libpq's PGHOST, PGPORT, PGUSER; skipped otherwise).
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
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct Answer
{
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// An empty database on the PostgreSQL server, dropped again with the object.
class PostgresDatabase
{
public:
    PostgresDatabase()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return;
        m_admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        m_admin.setDatabaseName(qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")));
        if (!m_admin.open())
            return;
        m_name = QStringLiteral("velmora_test_") + ServiceStore::newToken().left(12);
        if (!QSqlQuery(m_admin).exec(QStringLiteral("CREATE DATABASE ") + m_name))
            m_name.clear();
    }
    ~PostgresDatabase()
    {
        if (!m_name.isEmpty())
            QSqlQuery(m_admin).exec(QStringLiteral("DROP DATABASE ") + m_name);
        m_admin.close();
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }
    const QString &name() const { return m_name; }

private:
    QSqlDatabase m_admin;
    QString m_name;
};

} // namespace

class TestWebService : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_network;

    Answer exchange(QNetworkReply *reply)
    {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(60000))
            return {};
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        reply->deleteLater();
        return answer;
    }
    Answer get(quint16 port, const QByteArray &pathAndQuery)
    {
        return exchange(m_network.get(QNetworkRequest(
            QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) + pathAndQuery, QUrl::StrictMode))));
    }
    Answer post(quint16 port, const QByteArray &pathAndQuery, const QByteArray &body)
    {
        QNetworkRequest request(
            QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) + pathAndQuery, QUrl::StrictMode));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return exchange(m_network.post(request, body));
    }
    Answer api(quint16 port, const QByteArray &route) { return get(port, "/index.php?s=/api/qelvo/" + route); }

private slots:
    void flows_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addRow("sqlite") << "QSQLITE";
        QTest::addRow("postgresql") << "QPSQL";
    }
    void flows()
    {
        QFETCH(QString, driver);
        std::unique_ptr<PostgresDatabase> postgres;
        ServiceConfig config;
        config.driver = driver;
        QTemporaryDir folder; // a fresh SQLite file per run, never one left in the working folder
        config.databaseName = folder.filePath(QStringLiteral("service.sqlite"));
        // The wire flows, not the hash's cost (tested on its own below): a loaded machine must not
        // turn a deliberately slow hash into a time-out.
        config.passwordIterations = 1000;
        if (driver == u"QPSQL") {
            postgres = std::make_unique<PostgresDatabase>();
            if (postgres->name().isEmpty())
                QSKIP("no PostgreSQL server reachable");
            config.databaseName = postgres->name();
        }
        {
            TestService service(config);
            QVERIFY(service.isRunning());
            const quint16 port = service.port();
            QCOMPARE(service.service().store().createAccount(QStringLiteral("李/四"), QStringLiteral("secret 1")),
                     ServiceStore::Result::Ok);
            QCOMPARE(service.service().store().createAccount(QStringLiteral("李/四"), QStringLiteral("x")),
                     ServiceStore::Result::Exists);

            // "/" in a value arrives as %2F and stays inside its segment; GB18030 bytes for Chinese.
            const QByteArray user = "%C0%EE%2F%CB%C4";
            QJsonObject login = api(port, "login/username/" + user + "/password/secret%201").json();
            QCOMPARE(login.value(QStringLiteral("state")).toInt(), 1);
            const QString openid = login.value(QStringLiteral("openid")).toString();
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(openid).hasMatch());
            QCOMPARE(login.value(QStringLiteral("time")).toString(), QStringLiteral("2024-05-01 08:30:00"));
            QCOMPARE(login.value(QStringLiteral("qiandao")).toInt(), 1);
            QCOMPARE(login.value(QStringLiteral("sign")).toString(),
                     VelmoraService::signature(1, openid, QStringLiteral("2024-05-01 08:30:00"),
                                               QStringLiteral("velmora"), QStringLiteral("qelvo")));
            QCOMPARE(
                api(port, "login/username/" + user + "/password/secret").json().value(QStringLiteral("state")).toInt(),
                0);

            const QByteArray id = openid.toLatin1();
            QCOMPARE(api(port, "createproject/openid/" + id + "/projectname/p//")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     1);
            const Answer upload =
                post(port, "/index.php?s=/api/qelvo/createproject/openid/" + id + "/",
                     "projectname=%B9%A4%B3%CC&projectstring=2%40%5BPRJinformation%5D%40a%3D%D6%B5%40");
            QCOMPARE(upload.json().value(QStringLiteral("state")).toInt(), 1);
            const QJsonObject list = api(port, "getprojectlist/openid/" + id).json();
            QCOMPARE(list.value(QStringLiteral("list")).toString(), QStringLiteral("工程"));
            QCOMPARE(list.value(QStringLiteral("count")).toInt(), 1);
            // Replies are plain ASCII.
            QVERIFY(!api(port, "getprojectlist/openid/" + id).body.contains("\xB9"));

            const QJsonObject lookup = api(port, "getprojectstring/openid/" + id + "/projectname/%B9%A4%B3%CC").json();
            const QByteArray file = lookup.value(QStringLiteral("projectfilename")).toString().toLatin1();
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(file)).hasMatch());
            const Answer download = api(port, "loadproject/projectname/" + file);
            QCOMPARE(download.status, 200);
            QCOMPARE(download.body, QByteArray("[PRJinformation]\r\na=\xD6\xB5"));
            // A name one digit off (the last digit changed, whatever it was).
            const QByteArray otherFile = file.left(31) + (file.endsWith('0') ? "1" : "0");
            QCOMPARE(api(port, "loadproject/projectname/" + otherFile).body, QByteArray());

            // Another account sees none of it.
            QCOMPARE(api(port, "getprojectstring/openid/00000000000000000000000000000000/projectname/%B9%A4%B3%CC")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     0);
            QCOMPARE(api(port, "getprojectlist/openid/").json().value(QStringLiteral("state")).toInt(), 0);

            QCOMPARE(api(port, "deleteproject/openid/" + id + "/projectname/%B9%A4%B3%CC")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     1);
            QCOMPARE(api(port, "getprojectlist/openid/" + id).json().value(QStringLiteral("count")).toInt(), 0);
            QCOMPARE(api(port, "loadproject/projectname/" + file).status, 404);

            QCOMPARE(api(port, "advice/name/a/contact/b/advice/c%0D%0Ad").json().value(QStringLiteral("state")).toInt(),
                     1);
            QCOMPARE(api(port, "advice/name//contact/b/advice/c").json().value(QStringLiteral("state")).toInt(), 0);
            QCOMPARE(api(port, "stat/compname/pc/username/u/openid/" + id + "/")
                         .json()
                         .value(QStringLiteral("state"))
                         .toInt(),
                     1);
            QCOMPARE(api(port, "stat/compname/pc/username/u/openid/").json().value(QStringLiteral("state")).toInt(), 1);
        }
    }

    void unknownAddressesGetAnHtmlPage_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addRow("unknown operation") << QByteArray("/index.php?s=/api/qelvo/nothing/a/b");
        QTest::addRow("other api") << QByteArray("/index.php?s=/api/other/login");
        QTest::addRow("no route") << QByteArray("/index.php");
        QTest::addRow("other path") << QByteArray("/admin");
    }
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
        QVERIFY(get(port, signUp).body.contains("name=\"username\""));
        QVERIFY(get(port, password).body.contains("name=\"newpassword\""));

        // Browsers send the form in the page's UTF-8.
        QCOMPARE(post(port, signUp, "username=%E7%8E%8B&password=123456&confirm=123456").status, 200);
        QCOMPARE(post(port, signUp, "username=%E7%8E%8B&password=654321&confirm=654321").status, 400);
        QCOMPARE(post(port, signUp, "username=b&password=12345&confirm=12345").status, 400);
        QCOMPARE(post(port, signUp, "username=c&password=123456&confirm=1234567").status, 400);
        QCOMPARE(post(port, signUp, "username=%3Cb%3E&password=1234567&confirm=1234567").status, 200);
        QVERIFY(!post(port, signUp, "username=%3Cb%3E&password=1234567&confirm=1234567").body.contains("<b>"));

        QCOMPARE(post(port, password, "username=%E7%8E%8B&password=wrong1&newpassword=abcdefg").status, 400);
        QCOMPARE(post(port, password, "username=%E7%8E%8B&password=123456&newpassword=abcdefg").status, 200);
        // The account logs in (GB18030 on the wire) with the new password only.
        QCOMPARE(api(port, "login/username/%CD%F5/password/123456").json().value(QStringLiteral("state")).toInt(), 0);
        QCOMPARE(api(port, "login/username/%CD%F5/password/abcdefg").json().value(QStringLiteral("state")).toInt(), 1);
    }

    void passwordsAreSaltedSlowHashes()
    {
        const QString first = ServiceStore::hashPassword(QStringLiteral("secret"), 1000);
        const QString second = ServiceStore::hashPassword(QStringLiteral("secret"), 1000);
        QVERIFY(first.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
        QVERIFY(first != second);
        QVERIFY(!first.contains(QStringLiteral("secret")));
        QVERIFY(ServiceStore::verifyPassword(QStringLiteral("secret"), first));
        QVERIFY(ServiceStore::verifyPassword(QStringLiteral("secret"), second));
        QVERIFY(!ServiceStore::verifyPassword(QStringLiteral("Secret"), first));
        QVERIFY(!ServiceStore::verifyPassword(QStringLiteral("secret"), QStringLiteral("secret")));
        QVERIFY(ServiceStore::newToken() != ServiceStore::newToken());
    }
};

QTEST_GUILESS_MAIN(TestWebService)
#include "tst_webservice.moc"
