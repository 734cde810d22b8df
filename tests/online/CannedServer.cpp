/*
 * Runs a loopback HTTP server for tests. Each accepted socket gets its own buffer. Once a full
 * request has arrived, its first line is recorded and, unless the server is silent, the reply from
 * setReply is sent and the connection is closed. start listens on a port chosen by the system and
 * returns 0 on failure.
 */
#include "CannedServer.h"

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
                // Example: headers ending at index 40 with "Content-Length: 5" need at least 40 +
                // 4 + 5 = 49 bytes. mid(15) skips the 15 characters of "content-length:", and
                // trimmed removes the '\r' left by splitting on '\n'.
                if (buffer->size() < end + 4 + length)
                    return;
                m_requestLines.append(buffer->left(buffer->indexOf("\r\n")));
                buffer->clear();
                if (m_silent)
                    return;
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
