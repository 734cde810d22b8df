#pragma once

#include "ServiceConfig.h"
#include "VelmoraService.h"
#include "WebApi.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

// A stand-in for a misbehaving service on 127.0.0.1: answers every request with one fixed body
// (or with nothing at all), and keeps the request lines it saw.
class CannedServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit CannedServer(QObject *parent = nullptr);

    quint16 start();
    // The body of every reply, sent with the given status and content type.
    void setReply(const QByteArray &body, int status = 200, const QByteArray &type = "application/json");
    // Accepts connections and reads requests but never answers.
    void setSilent(bool silent) { m_silent = silent; }
    // Every reply exactly as given, status line and headers included.
    void setRawResponse(const QByteArray &response) { m_response = response; }
    // The next `count` requests are read and their connections closed without a reply.
    void setDropped(int count) { m_dropped = count; }

    // "GET /index.php?s=... HTTP/1.1" of each request, in order.
    const QList<QByteArray> &requestLines() const { return m_requestLines; }

private:
    QByteArray m_response;
    bool m_silent = false;
    int m_dropped = 0;
    QList<QByteArray> m_requestLines;
};

// Our service on 127.0.0.1 with a fresh SQLite file, a fixed clock and quick password hashes, and the
// client settings that reach it.
class TestService
{
public:
    // 2024-05-01 08:30:00, local time.
    static QDateTime fixedTime();

    explicit TestService(ServiceConfig config = {});
    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    VelmoraService &service() { return *m_service; }
    WebApiConfig clientConfig() const;
    void setNow(const QDateTime &now) { *m_now = now; }
    QString databaseFile() const { return m_dir.filePath(QStringLiteral("service.sqlite")); }

    static WebApiConfig clientConfig(quint16 port);

private:
    QTemporaryDir m_dir;
    std::shared_ptr<QDateTime> m_now;
    std::unique_ptr<VelmoraService> m_service;
    quint16 m_port = 0;
};
