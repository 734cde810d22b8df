#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>

#include <chrono>
#include <functional>

class QTcpSocket;
class QTimer;

// What one connection may send before we stop reading it. Everything is checked as the bytes
// arrive, so a request that breaks a limit is refused without being held in memory.
struct HttpLimits
{
    qsizetype maxHeadBytes = 64 * 1024; // request line and headers; the API carries its values in the URL
    int maxHeaderCount = 100;
    qint64 maxBodyBytes = 8 * 1024 * 1024 + 64 * 1024;
    // From the first byte of a request to the end of its headers.
    std::chrono::milliseconds headerTimeout{15000};
    // Without a byte from the client: between requests on a kept connection, and within a body.
    std::chrono::milliseconds idleTimeout{15000};
    // From the end of the headers to the end of the body, however steadily it trickles in.
    std::chrono::milliseconds bodyTimeout{120000};
    int maxConnectionsPerAddress = 64;
    int maxConnections = 1000;
};

struct HttpRequest
{
    QByteArray method;
    QByteArray target; // as sent: path and query, still percent-encoded
    int minorVersion = 1; // HTTP/1.x
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case, values trimmed
    qint64 contentLength = 0;
    bool keepAlive = true;
    QByteArray body;
    // The client's address: the peer, or the address a trusted front end names.
    QHostAddress client;

    QByteArray header(const QByteArray &lowerCaseName) const;
    QByteArray path() const;
    QByteArray query() const;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// Reading of a request head (request line and headers). `Incomplete`: more bytes are needed and
// the head so far breaks no limit. On any other outcome but `Complete`, `request` is undefined.
enum class HeadParse
{
    Incomplete,
    Complete,
    Malformed, // 400
    HeadTooLarge, // 431
    BodyTooLarge, // 413, from the declared length alone
    LengthRequired, // 411: a chunked or otherwise unsized body
    VersionNotSupported // 505
};
HeadParse parseRequestHead(const QByteArray &buffer, const HttpLimits &limits, HttpRequest *request,
                           qsizetype *headLength);

using HttpReply = std::function<void(const HttpResponse &)>;
// Called once per request; the reply may come later (from the event loop), or never when the
// connection went away meanwhile.
using HttpHandler = std::function<void(const HttpRequest &, const HttpReply &)>;

class HttpConnection;

// HTTP/1.1 on QTcpServer: keep-alive, one request at a time per connection, limits and
// time-outs from `HttpLimits`, a cap on connections per client address.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    HttpServer(const HttpLimits &limits, HttpHandler handler, QObject *parent = nullptr);
    ~HttpServer() override;

    quint16 listen(const QHostAddress &address, quint16 port);
    // Connections from this address are a front end's: they carry the client's address in
    // X-Real-IP and are not counted against the per-address cap.
    void setTrustedProxy(const QHostAddress &address) { m_trustedProxy = address; }
    int connectionCount() const { return m_connectionCount; }

private:
    friend class HttpConnection;
    void accept();
    void release(const QHostAddress &peer);

    HttpLimits m_limits;
    HttpHandler m_handler;
    QTcpServer m_listener;
    QHostAddress m_trustedProxy;
    QHash<QHostAddress, int> m_perAddress;
    int m_connectionCount = 0;
};

// One client connection: a state machine driven by readyRead and one timer.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    HttpConnection(HttpServer *server, QTcpSocket *socket, bool fromProxy);
    ~HttpConnection() override;

private:
    enum class State
    {
        Head,
        Body,
        Handling,
        Closing
    };

    void readSome();
    void process();
    void dispatch();
    void respond(const HttpResponse &response, bool keepAlive);
    void refuse(int status);
    void timedOut();
    void close();

    HttpServer *m_server;
    QTcpSocket *m_socket;
    QTimer *m_timer;
    QHostAddress m_peer;
    bool m_fromProxy;
    State m_state = State::Head;
    QByteArray m_buffer;
    HttpRequest m_request;
    std::chrono::steady_clock::time_point m_bodyDeadline;
};
