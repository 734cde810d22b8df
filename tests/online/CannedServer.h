#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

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

    // "GET /index.php?s=... HTTP/1.1" of each request, in order.
    const QList<QByteArray> &requestLines() const { return m_requestLines; }

private:
    QByteArray m_response;
    bool m_silent = false;
    QList<QByteArray> m_requestLines;
};
