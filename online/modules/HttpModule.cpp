// The module "velmora_http": the web client's transfers, one HTTP/1.1 exchange per connection.
//
// QNetworkAccessManager is not used: when a connection closes before the reply it sends the request
// again on its own, GETs and in some states POSTs too, so a login or an upload the service took
// could be made twice. Here every request goes out exactly once on a connection of its own
// ("Connection: close"); a connection that ends without a reply is reported as such.

#include "HttpBackend.h"
#include "HttpReplyReader.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// The transfer's time-out error thus shares its number with the other QNetworkReply codes this
// module reports.
static_assert(kHttpTimeoutError == QNetworkReply::TimeoutError);

// One request on its own socket. The request text is written once the connection is up (for https,
// once it is encrypted). Bytes go through HttpReplyReader, and finish reports at most once through
// the finished handler.
class SocketExchange : public HttpExchange
{
public:
    SocketExchange(const QUrl &address, const QByteArray &method, const QByteArray &body,
                   HttpBackend::Handlers handlers)
        : m_handlers(std::move(handlers))
    {
        const bool secure = address.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
        // Schemes other than http and https fail without opening a socket.
        if (!secure && address.scheme().compare(u"http", Qt::CaseInsensitive) != 0) {
            failLater(HttpFailure::Other, QNetworkReply::ProtocolUnknownError);
            return;
        }
        if (secure && !QSslSocket::supportsSsl()) {
            failLater(HttpFailure::Ssl, QNetworkReply::SslHandshakeFailedError);
            return;
        }
        m_socket = secure ? new QSslSocket : new QTcpSocket;
        m_request = requestText(address, method, body);
        // The socket is the context of every connection, so none of them outlives it.
        QObject::connect(m_socket, &QAbstractSocket::errorOccurred, m_socket,
                         [this](QAbstractSocket::SocketError error) { onError(error); });
        QObject::connect(m_socket, &QIODevice::readyRead, m_socket, [this] { onBytes(); });
        // Without an explicit port, 443 is used for https and 80 for http.
        const quint16 port = quint16(address.port(secure ? 443 : 80));
        if (secure) {
            auto *ssl = static_cast<QSslSocket *>(m_socket.data());
            QObject::connect(ssl, &QSslSocket::encrypted, ssl, [this] { m_socket->write(m_request); });
            ssl->connectToHostEncrypted(address.host(), port);
        } else {
            QObject::connect(m_socket, &QAbstractSocket::connected, m_socket, [this] { m_socket->write(m_request); });
            m_socket->connectToHost(address.host(), port);
        }
    }

    // Clearing the shared flag tells an onError still on the stack that this object is gone.
    ~SocketExchange() override
    {
        *m_alive = false;
        if (!m_socket)
            return;
        // Possibly inside one of the socket's own signals: it goes once that returns.
        m_socket->disconnect();
        m_socket->abort();
        m_socket->deleteLater();
    }

    QByteArray read(qint64 maxSize) override { return m_reply.take(qsizetype(maxSize)); }
    int errorNumber() const override { return m_errorNumber; }
    HttpFailure failure() const override { return m_failure; }
    bool answered() const override { return m_reply.status() > 0; }

private:
    static QByteArray requestText(const QUrl &address, const QByteArray &method, const QByteArray &body)
    {
        // The target is the path with its query, still percent-encoded; an empty one becomes "/".
        QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (target.isEmpty())
            target = "/";
        QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
        // An IPv6 literal needs brackets in the Host header.
        if (host.contains(':'))
            host = '[' + host + ']';
        if (address.port() != -1)
            host += ':' + QByteArray::number(address.port());
        // "Connection: close" keeps one exchange per connection and lets a body end at the close;
        // "identity" asks for the body uncompressed.
        QByteArray text = method + ' ' + target + " HTTP/1.1\r\nHost: " + host
            + "\r\nConnection: close\r\nAccept-Encoding: identity\r\nCache-Control: no-cache\r\n";
        // Only a POST carries a body, so only it declares the form type and the body's length.
        if (method == "POST") {
            text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n";
        }
        return text + "\r\n" + body;
    }

    void failLater(HttpFailure failure, int number)
    {
        // Handlers never run inside the call that started the exchange.
        m_failure = failure;
        m_errorNumber = number;
        // The queued call is tied to a QObject owned by this exchange, so Qt drops it if the
        // exchange is destroyed first.
        m_timerHost = std::make_unique<QObject>();
        QMetaObject::invokeMethod(
            m_timerHost.get(), [this] { finish(); }, Qt::QueuedConnection);
    }

    void onError(QAbstractSocket::SocketError error)
    {
        if (m_finished)
            return;
        if (error == QAbstractSocket::RemoteHostClosedError) {
            // The flag is copied because onBytes may run the readyRead handler, which can destroy
            // this exchange. After that no member may be touched.
            const std::shared_ptr<bool> alive = m_alive;
            onBytes(); // what arrived before the close; its handlers may end this exchange
            if (!*alive || m_finished)
                return;
            // A body without a stated length ends at the close, so the reader can call it complete
            // here. Anything else cut short is a RemoteClosed failure.
            if (m_reply.closed() == HttpReplyReader::State::Complete) {
                finish(); // the close ends such a body
                return;
            }
            fail(HttpFailure::RemoteClosed, QNetworkReply::RemoteHostClosedError);
            return;
        }
        // Refused connections, unknown hosts and network or proxy errors all count as
        // NoConnection, which WebTransfer reports as an empty result.
        switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            fail(HttpFailure::NoConnection, QNetworkReply::ConnectionRefusedError);
            return;
        case QAbstractSocket::HostNotFoundError:
            fail(HttpFailure::NoConnection, QNetworkReply::HostNotFoundError);
            return;
        case QAbstractSocket::NetworkError:
        case QAbstractSocket::TemporaryError:
        case QAbstractSocket::ProxyConnectionRefusedError:
        case QAbstractSocket::ProxyNotFoundError:
            fail(HttpFailure::NoConnection, QNetworkReply::UnknownNetworkError);
            return;
        case QAbstractSocket::SocketTimeoutError:
            fail(HttpFailure::Timeout, QNetworkReply::TimeoutError);
            return;
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            fail(HttpFailure::Ssl, QNetworkReply::SslHandshakeFailedError);
            return;
        default:
            fail(HttpFailure::Other, QNetworkReply::UnknownNetworkError);
            return;
        }
    }

    void onBytes()
    {
        if (m_finished || !m_socket)
            return;
        // Counted before feeding, so readyRead fires only when new body bytes became readable, not
        // for header bytes alone.
        const qsizetype before = m_reply.available();
        switch (m_reply.feed(m_socket->readAll())) {
        case HttpReplyReader::State::Head:
            return;
        case HttpReplyReader::State::Broken:
            fail(HttpFailure::Other, QNetworkReply::ProtocolFailure);
            return;
        case HttpReplyReader::State::Complete:
            finish();
            return;
        case HttpReplyReader::State::Body:
            break;
        }
        if (m_reply.available() > before && m_handlers.readyRead) {
            const std::function<void()> readyRead = m_handlers.readyRead; // may destroy this exchange
            readyRead();
        }
    }

    void fail(HttpFailure failure, int number)
    {
        m_failure = failure;
        m_errorNumber = number;
        finish();
    }

    void finish()
    {
        // Guards against a second report, for example a socket error after a complete reply.
        if (m_finished)
            return;
        m_finished = true;
        if (m_socket) {
            // Signals are cut before the abort, so the abort's own error never reaches onError.
            m_socket->disconnect();
            m_socket->abort();
        }
        if (m_handlers.finished) {
            const std::function<void()> finished = m_handlers.finished; // may destroy this exchange
            finished();
        }
    }

    HttpBackend::Handlers m_handlers;
    // Shared with onError's local copy, so it can tell whether a handler destroyed this exchange.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Stays null when the constructor failed before opening a socket; onBytes, finish and the
    // destructor check it.
    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<QObject> m_timerHost;
    QByteArray m_request;
    HttpReplyReader m_reply;
    bool m_finished = false;
    HttpFailure m_failure = HttpFailure::None;
    int m_errorNumber = 0;
};

class SocketBackend : public HttpBackend
{
public:
    std::unique_ptr<HttpExchange> get(const QUrl &address, Handlers handlers) override
    {
        return std::make_unique<SocketExchange>(address, "GET", QByteArray(), std::move(handlers));
    }

    std::unique_ptr<HttpExchange> postForm(const QUrl &address, const QByteArray &body, Handlers handlers) override
    {
        return std::make_unique<SocketExchange>(address, "POST", body, std::move(handlers));
    }
};

} // namespace

// The factory the program resolves from this module; the caller owns the returned backend.
extern "C" Q_DECL_EXPORT HttpBackend *velmoraCreateHttpBackend()
{
    return new SocketBackend;
}
