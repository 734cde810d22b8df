/*
 * Accepts TCP connections and turns away with a 503 any connection beyond the total cap or the
 * per-address cap. Each admitted socket is wrapped in an HttpConnection, which the server parents
 * and counts. A connection buffers bytes and runs parseRequestHead on them until a whole head
 * arrives, then reads exactly Content-Length body bytes and passes the request to the handler. The
 * reply writes the response, then either closes the connection or goes back to reading the next
 * head through a queued call. One single-shot timer per connection covers the header, body and
 * idle time-outs and the linger after closing. Counts rise in accept and fall in the connection's
 * destructor.
 */
#include "HttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <cstring>

namespace {

// Qt's own socket buffer stops taking from the kernel at this size, so a client that sends faster
// than we read fills its own send window, not our memory.
constexpr qint64 kSocketReadBuffer = 64 * 1024;
// How long a refused client gets to read our answer before the connection is cut.
constexpr std::chrono::milliseconds kLinger{2000};

// A byte may appear in a method or header name if it is a letter, a digit or one of the listed
// symbols. The c != 0 test is needed because strchr would otherwise match the string's terminating
// NUL.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Tab is allowed inside values, but other C0 controls and DEL are not. Bytes of 0x80 and above
// pass, so UTF-8 text gets through.
bool hasControl(const QByteArray &text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return true;
    }
    return false;
}

// Connection is a comma-separated list compared without regard to case. For example, "Keep-Alive,
// Upgrade" contains "keep-alive". The option argument must be given in lower case.
bool hasConnectionOption(const QByteArray &value, const QByteArray &option)
{
    for (const QByteArray &item : value.split(',')) {
        if (item.trimmed().toLower() == option)
            return true;
    }
    return false;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // Any code not listed gets this generic phrase.
        return "Status";
    }
}

QByteArray responseBytes(const HttpResponse &response, bool keepAlive)
{
    // Content-Length is always sent, even for an empty body, so a client on a kept connection
    // knows where the response ends.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
        + "\r\nContent-Length: " + QByteArray::number(response.body.size());
    if (!response.contentType.isEmpty())
        bytes += "\r\nContent-Type: " + response.contentType;
    bytes += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    return bytes + response.body;
}

HttpResponse refusal(int status)
{
    // The body repeats the status line, for example "503 Service Unavailable\n".
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"),
            QByteArray::number(status) + ' ' + reasonPhrase(status) + '\n'};
}

} // namespace

// Returns the first match only. A missing header and an empty value both come back empty.
QByteArray HttpRequest::header(const QByteArray &lowerCaseName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

// Given "/a?b=1", path() returns "/a" and query() returns "b=1". Without a '?', the query is
// empty.
QByteArray HttpRequest::path() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QByteArray HttpRequest::query() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

// Skips leading CR LF pairs, then looks for the blank line that ends the head. For "GET /
// HTTP/1.1\r\nHost: x\r\n\r\n", end is 24 and *headLength becomes 28.
HeadParse parseRequestHead(const QByteArray &buffer, const HttpLimits &limits, HttpRequest *request,
                           qsizetype *headLength)
{
    // Blank lines before a request are allowed (a client's stray CR LF after a body).
    qsizetype start = 0;
    while (buffer.mid(start, 2) == "\r\n")
        start += 2;
    const qsizetype end = buffer.indexOf("\r\n\r\n", start);
    if (end < 0) {
        // Both limits are checked before the terminator arrives, so an unterminated head cannot
        // grow without bound. Counting CR LF also catches a flood of short lines; the +1 allows
        // for the request line.
        if (buffer.size() - start > limits.maxHeadBytes)
            return HeadParse::HeadTooLarge;
        if (buffer.count("\r\n") > limits.maxHeaderCount + 1)
            return HeadParse::HeadTooLarge;
        return HeadParse::Incomplete;
    }
    if (end + 4 - start > limits.maxHeadBytes)
        return HeadParse::HeadTooLarge;
    // Splitting on LF leaves a trailing CR on every line but the last.
    const QList<QByteArray> lines = buffer.mid(start, end - start).split('\n');
    if (lines.size() - 1 > limits.maxHeaderCount)
        return HeadParse::HeadTooLarge;

    *request = HttpRequest();
    QByteArray requestLine = lines.first();
    // A head made of the request line alone has no CR left after the search. With headers present,
    // a request line ending in a bare LF is rejected.
    if (!requestLine.endsWith('\r') && lines.size() > 1)
        return HeadParse::Malformed;
    if (requestLine.endsWith('\r'))
        requestLine.chop(1);
    const QList<QByteArray> parts = requestLine.split(' ');
    // The split must give exactly three parts, so a double space produces an empty part and fails.
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/') || hasControl(parts[1]))
        return HeadParse::Malformed;
    if (!parts[2].startsWith("HTTP/"))
        return HeadParse::Malformed;
    if (parts[2] == "HTTP/1.1")
        request->minorVersion = 1;
    else if (parts[2] == "HTTP/1.0")
        request->minorVersion = 0;
    else
        return HeadParse::VersionNotSupported;
    request->method = parts[0];
    request->target = parts[1];

    bool sawLength = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Every line but the last ends in CR here; the last one's CR LF was the search's.
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r'))
                return HeadParse::Malformed;
            line.chop(1);
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return HeadParse::Malformed;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // A folded line or a blank before the colon would be read differently by a front end.
        if (!isToken(name) || hasControl(value))
            return HeadParse::Malformed;
        // Chunked bodies are not supported, so any Transfer-Encoding is answered with 411 and the
        // body length comes only from Content-Length.
        if (name == "transfer-encoding")
            return HeadParse::LengthRequired;
        if (name == "content-length") {
            // Eighteen digits always fit in a qint64, while 19 or more could overflow. A longer
            // value is therefore treated as too large rather than parsed.
            if (value.isEmpty() || value.size() > 18)
                return value.size() > 18 ? HeadParse::BodyTooLarge : HeadParse::Malformed;
            for (const char c : value) {
                if (c < '0' || c > '9')
                    return HeadParse::Malformed;
            }
            const qint64 length = value.toLongLong();
            // A repeated Content-Length must agree with the earlier one. "10" followed by "10"
            // passes; "10" followed by "12" is Malformed.
            if (sawLength && length != request->contentLength)
                return HeadParse::Malformed;
            sawLength = true;
            request->contentLength = length;
        }
        request->headers.append({name, value});
    }
    if (request->contentLength > limits.maxBodyBytes)
        return HeadParse::BodyTooLarge;
    const QByteArray connection = request->header("connection");
    // HTTP/1.1 keeps the connection open unless "close" is named. HTTP/1.0 keeps it open only when
    // "keep-alive" is named.
    request->keepAlive = request->minorVersion == 1 ? !hasConnectionOption(connection, "close")
                                                    : hasConnectionOption(connection, "keep-alive");
    *headLength = end + 4;
    return HeadParse::Complete;
}

HttpServer::HttpServer(const HttpLimits &limits, HttpHandler handler, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
{
    connect(&m_listener, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer()
{
    // Before the counters they report to go away.
    qDeleteAll(findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly));
}

quint16 HttpServer::listen(const QHostAddress &address, quint16 port)
{
    // Returns 0 on failure. A requested port of 0 binds any free port, and that port is the one
    // returned.
    return m_listener.listen(address, port) ? m_listener.serverPort() : 0;
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        // A null trusted address means no connection is ever treated as coming from a proxy.
        const bool fromProxy = !m_trustedProxy.isNull() && peer.isEqual(m_trustedProxy);
        if (m_connectionCount >= m_limits.maxConnections
            || (!fromProxy && m_perAddress.value(peer) >= m_limits.maxConnectionsPerAddress)) {
            // A refused socket is parented to the server, so it is deleted with the server. It is
            // not counted in either cap.
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(responseBytes(refusal(503), false));
            socket->disconnectFromHost();
            // A client that never reads must not keep even this one.
            QTimer::singleShot(kLinger, socket, [socket] { socket->abort(); });
            continue;
        }
        ++m_connectionCount;
        if (!fromProxy)
            ++m_perAddress[peer];
        // The connection parents itself to the server, which finds it again only through
        // findChildren.
        new HttpConnection(this, socket, fromProxy);
    }
}

void HttpServer::release(const QHostAddress &peer)
{
    --m_connectionCount;
    auto it = m_perAddress.find(peer);
    // Entries that drop to zero are erased, so the hash does not grow with every address ever
    // seen.
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

HttpConnection::HttpConnection(HttpServer *server, QTcpSocket *socket, bool fromProxy)
    : QObject(server)
    , m_server(server)
    , m_socket(socket)
    , m_timer(new QTimer(this))
    , m_peer(socket->peerAddress())
    , m_fromProxy(fromProxy)
{
    socket->setParent(this);
    // Caps Qt's buffer at 64 KiB.
    socket->setReadBufferSize(kSocketReadBuffer);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpConnection::timedOut);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::process);
    connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::close);
    // The idle time-out runs until the first byte arrives. The header time-out starts only then,
    // in process().
    m_timer->start(server->m_limits.idleTimeout);
    // Bytes that arrived before the readyRead connection was made would otherwise wait for the
    // next signal.
    process();
}

HttpConnection::~HttpConnection()
{
    // Proxy connections were never counted per address, so for them only the total count drops.
    if (!m_fromProxy)
        m_server->release(m_peer);
    else
        --m_server->m_connectionCount;
}

void HttpConnection::process()
{
    const HttpLimits &limits = m_server->m_limits;
    for (;;) {
        if (m_state == State::Closing) {
            m_socket->readAll(); // what a refused client still sends is dropped unread
            return;
        }
        if (m_state == State::Handling)
            return; // one request at a time; the rest waits in the kernel
        if (m_state == State::Head) {
            // Keeps at most maxHeadBytes + 5 bytes in the buffer, enough for parseRequestHead to
            // see that a head is too large without holding more. Bytes left over from a pipelined
            // request can make room zero or negative.
            const qint64 room = limits.maxHeadBytes + 4 + 1 - m_buffer.size();
            const bool wasEmpty = m_buffer.isEmpty();
            if (room > 0 && m_socket->bytesAvailable() > 0)
                m_buffer += m_socket->read(qMin<qint64>(room, m_socket->bytesAvailable()));
            if (m_buffer.isEmpty())
                return;
            // The header time-out is measured from the first byte of each head.
            if (wasEmpty)
                m_timer->start(limits.headerTimeout);
            qsizetype headLength = 0;
            switch (parseRequestHead(m_buffer, limits, &m_request, &headLength)) {
            case HeadParse::Incomplete:
                // If the socket still holds bytes and there is room, the loop reads again.
                // Otherwise it waits for readyRead.
                if (m_socket->bytesAvailable() > 0 && room > 0)
                    continue;
                return;
            case HeadParse::Malformed:
                refuse(400);
                return;
            case HeadParse::HeadTooLarge:
                refuse(431);
                return;
            case HeadParse::BodyTooLarge:
                refuse(413);
                return;
            case HeadParse::LengthRequired:
                refuse(411);
                return;
            case HeadParse::VersionNotSupported:
                refuse(505);
                return;
            case HeadParse::Complete:
                break;
            }
            // Bytes after the head stay in the buffer as the start of the body or of the next
            // request.
            m_buffer.remove(0, headLength);
            m_state = State::Body;
            // The body deadline is set once. Each read then restarts the timer with whichever is
            // shorter, the time left or the idle time-out.
            m_bodyDeadline = std::chrono::steady_clock::now() + limits.bodyTimeout;
            m_timer->start(limits.idleTimeout);
        }
        // State::Body
        const qint64 missing = m_request.contentLength - m_buffer.size();
        if (missing > 0) {
            if (m_socket->bytesAvailable() == 0)
                return;
            // Reads only the missing bytes, so a pipelined next request stays in the socket.
            m_buffer += m_socket->read(qMin<qint64>(missing, m_socket->bytesAvailable()));
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_bodyDeadline
                                                                                    - std::chrono::steady_clock::now());
            // With a 15 s idle time-out and 10 s left, the timer is set to 10 s. A passed deadline
            // clamps to 0, so the timer fires at once.
            m_timer->start(qMax(std::chrono::milliseconds(0), qMin(left, limits.idleTimeout)));
            if (m_request.contentLength > m_buffer.size())
                continue;
        }
        // If the handler answered at once, the state is already Head or Closing and the loop goes
        // on to the next request. Otherwise the state is Handling and the next pass returns.
        dispatch();
    }
}

void HttpConnection::dispatch()
{
    m_state = State::Handling;
    m_timer->stop();
    // Bytes beyond the body stay in m_buffer for the next request.
    m_request.body = m_buffer.left(m_request.contentLength);
    m_buffer.remove(0, m_request.contentLength);
    m_request.client = m_peer;
    if (m_fromProxy) {
        // X-Real-IP is read only on proxy connections. A value that does not parse as an address
        // leaves the peer's own address.
        const QHostAddress forwarded(QString::fromLatin1(m_request.header("x-real-ip")));
        if (!forwarded.isNull())
            m_request.client = forwarded;
    }
    // Copied out because respond() resets m_request before it uses the flag.
    const bool keepAlive = m_request.keepAlive;
    // The QPointer lets a late reply notice that the connection was deleted. A reply that comes
    // once the state has left Handling is dropped.
    const QPointer<HttpConnection> self(this);
    m_server->m_handler(m_request, [self, keepAlive](const HttpResponse &response) {
        if (self && self->m_state == State::Handling)
            self->respond(response, keepAlive);
    });
}

void HttpConnection::respond(const HttpResponse &response, bool keepAlive)
{
    m_socket->write(responseBytes(response, keepAlive));
    // Cleared so the next head is parsed into a fresh request.
    m_request = HttpRequest();
    if (!keepAlive) {
        m_state = State::Closing;
        m_socket->disconnectFromHost();
        // Gives the client time to read the answer. If the timer fires while Closing, timedOut
        // aborts the socket.
        m_timer->start(kLinger);
        return;
    }
    m_state = State::Head;
    m_timer->start(m_server->m_limits.idleTimeout);
    // Not from here: a handler that answers at once would otherwise recurse once per pipelined request.
    QMetaObject::invokeMethod(this, &HttpConnection::process, Qt::QueuedConnection);
}

// Always closes the connection. The buffered bytes are discarded because the rest of the stream
// can no longer be framed.
void HttpConnection::refuse(int status)
{
    m_buffer.clear();
    m_state = State::Handling;
    respond(refusal(status), false);
}

void HttpConnection::timedOut()
{
    // The linger time ran out, so the socket is cut.
    if (m_state == State::Closing) {
        m_socket->abort();
        return;
    }
    // An idle kept connection with no request under way is closed quietly, without a 408.
    if (m_state == State::Head && m_buffer.isEmpty()) {
        m_state = State::Closing;
        m_socket->disconnectFromHost();
        m_timer->start(kLinger);
        return;
    }
    // A partial head or an unfinished body gets a 408. While Handling, the timer was stopped in
    // dispatch, so the handler has no time limit.
    if (m_state != State::Handling)
        refuse(408);
}

void HttpConnection::close()
{
    m_timer->stop();
    m_state = State::Closing;
    // Deferred because this runs from the socket's own signal. The destructor then returns the
    // connection's share of the counts.
    deleteLater();
}
