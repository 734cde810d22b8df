/*
 * Implements CannedServer, which answers each complete request with one fixed reply, with nothing,
 * or with a dropped connection. Also implements TestService, which runs VelmoraService on loopback
 * for online tests. TestService places any SQLite database in its temporary directory, lowers
 * password iterations and replaces the service's clock with a shared value that setNow changes. It
 * then opens the database and starts the service; a port of 0 means it is not running.
 */
#include "OnlineTestSupport.h"

#include <QTcpSocket>

#include <memory>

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
                // Silence is checked first, so a silent server uses up no dropped count. A dropped
                // request is still recorded, and abort resets the connection instead of closing it
                // after pending data.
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
    config.passwordIterations = 1000;
    // The lambda shares ownership of the clock value, so each call reads whatever setNow last
    // stored.
    config.now = [now = m_now] { return *now; };
    m_service = std::make_unique<VelmoraService>(config);
    QString error;
    // On failure the warning is printed and start is never called, which leaves m_port at 0 and
    // isRunning false.
    if (!m_service->open(&error)) {
        qWarning("service database: %s", qPrintable(error));
        return;
    }
    m_port = m_service->start();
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
