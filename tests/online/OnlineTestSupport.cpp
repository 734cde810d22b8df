#include "OnlineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

CannedServer::CannedServer(QObject *parent)
    : QTcpServer(parent)
{
    setReply("{}");
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                qsizetype length = 0;
                for (const QByteArray &line : buffer->left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (buffer->size() < end + 4 + length)
                    return;
                m_requestLines.append(buffer->left(buffer->indexOf("\r\n")));
                buffer->clear();
                if (m_silent)
                    return;
                if (m_dropped > 0) {
                    --m_dropped;
                    socket->abort();
                    return;
                }
                socket->write(m_response);
                socket->disconnectFromHost();
            });
        }
    });
}

quint16 CannedServer::start()
{
    return listen(QHostAddress::LocalHost, 0) ? serverPort() : 0;
}

void CannedServer::setReply(const QByteArray &body, int status, const QByteArray &type)
{
    m_response = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type
        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QDateTime TestService::fixedTime()
{
    return QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0));
}

TestService::TestService(ServiceConfig config)
    : m_now(std::make_shared<QDateTime>(fixedTime()))
{
    if (config.driver == u"QSQLITE")
        config.databaseName = m_dir.filePath(QStringLiteral("service.sqlite"));
    config.port = 0;
    useQuickHashes(config);
    config.now = [now = m_now] { return *now; };
    m_service = std::make_unique<VelmoraService>(config);
    QString error;
    if (!m_service->open(&error)) {
        qWarning("service database: %s", qPrintable(error));
        return;
    }
    m_port = m_service->start();
}

void TestService::useQuickHashes(ServiceConfig &config)
{
    config.hashPasses = crypto_pwhash_OPSLIMIT_MIN;
    config.hashMemory = crypto_pwhash_MEMLIMIT_MIN;
}

WebApiConfig TestService::clientConfig() const
{
    return clientConfig(m_port);
}

WebApiConfig TestService::clientConfig(quint16 port)
{
    WebApiConfig config = WebApiConfig::defaults();
    config.baseAddress = QStringLiteral("http://127.0.0.1:%1/index.php?s=/api/qelvo/").arg(port);
    return config;
}

PostgresCluster::PostgresCluster()
{
    // Debian installs each major version beside the others; the newest wins.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl"))) {
            m_bin = bin;
            break;
        }
    }
    if (m_bin.isEmpty()) {
        m_problem = QStringLiteral("PostgreSQL is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    m_socketDir = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(data);
    QDir().mkpath(m_socketDir);
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody) {
            m_problem = QStringLiteral("no user \"nobody\" to run PostgreSQL as");
            return;
        }
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (chown(QFile::encodeName(data).constData(), nobody->pw_uid, nobody->pw_gid) != 0
            || chown(QFile::encodeName(m_socketDir).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_problem = QStringLiteral("cannot hand the cluster folder to \"nobody\"");
            return;
        }
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync")}))
        return;
    // Only the socket in our folder: nothing else on the machine can reach it, and no TCP port is taken.
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses= -c fsync=off -c max_connections=200").arg(m_socketDir);
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), m_socketDir + QStringLiteral("/log"),
              QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
              QStringLiteral("start")}))
        return;
    m_running = true;
}

PostgresCluster::~PostgresCluster()
{
    if (m_running)
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PostgresCluster::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0) {
        process.setProgram(QStringLiteral("setpriv"));
        process.setArguments(QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                         QStringLiteral("--clear-groups"), m_bin + u'/' + program}
                             + arguments);
    } else {
        process.setProgram(m_bin + u'/' + program);
        process.setArguments(arguments);
    }
    // The tools change into their own folders; ours may not be readable by "nobody".
    process.setWorkingDirectory(m_dir.path());
    process.start();
    // A fixture's start and stop, each bounded by its own -t or a short run; not a wait for an event.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_problem = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

QString PostgresCluster::createDatabase()
{
    if (!m_running)
        return {};
    const QString name = QStringLiteral("velmora_%1").arg(++m_databases);
    const QString connection = QStringLiteral("velmora-cluster-admin");
    bool made = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        admin.setHostName(m_socketDir);
        admin.setUserName(QStringLiteral("postgres"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open()) {
            made = QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name);
            admin.close();
        } else {
            m_problem = admin.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return made ? name : QString();
}

ServiceConfig PostgresCluster::config(const QString &database) const
{
    ServiceConfig config;
    config.driver = QStringLiteral("QPSQL");
    config.host = m_socketDir;
    config.user = QStringLiteral("postgres");
    config.databaseName = database;
    return config;
}
