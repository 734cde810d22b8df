// The module "velmora_http": the web client's transfers on QtNetwork.

#include "HttpBackend.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

static_assert(kHttpTimeoutError == QNetworkReply::TimeoutError);

HttpFailure failureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return HttpFailure::None;
    // Nothing of the service was reached.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        return HttpFailure::NoConnection;
    case QNetworkReply::TimeoutError:
        return HttpFailure::Timeout;
    case QNetworkReply::RemoteHostClosedError:
        return HttpFailure::RemoteClosed;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::Ssl;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return HttpFailure::Redirect;
    default:
        return HttpFailure::Other;
    }
}

class NetworkExchange : public HttpExchange
{
public:
    NetworkExchange(QNetworkReply *reply, HttpBackend::Handlers handlers)
        : m_reply(reply)
    {
        if (handlers.readyRead)
            QObject::connect(reply, &QNetworkReply::readyRead, reply, std::move(handlers.readyRead));
        if (handlers.finished)
            QObject::connect(reply, &QNetworkReply::finished, reply, std::move(handlers.finished));
    }

    ~NetworkExchange() override
    {
        if (!m_reply)
            return;
        // Possibly inside one of the reply's own signals: it goes once that returns.
        m_reply->disconnect();
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
    }

    QByteArray read(qint64 maxSize) override
    {
        if (!m_reply)
            return {};
        return maxSize < 0 ? m_reply->readAll() : m_reply->read(maxSize);
    }
    int errorNumber() const override { return m_reply ? int(m_reply->error()) : 0; }
    HttpFailure failure() const override { return m_reply ? failureOf(m_reply->error()) : HttpFailure::Other; }
    bool answered() const override
    {
        return m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }

private:
    QPointer<QNetworkReply> m_reply;
};

class NetworkBackend : public HttpBackend
{
public:
    std::unique_ptr<HttpExchange> get(const QUrl &address, Handlers handlers) override
    {
        QNetworkRequest request(address);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        return std::make_unique<NetworkExchange>(m_network.get(request), std::move(handlers));
    }

    std::unique_ptr<HttpExchange> postForm(const QUrl &address, const QByteArray &body, Handlers handlers) override
    {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        return std::make_unique<NetworkExchange>(m_network.post(request, body), std::move(handlers));
    }

private:
    QNetworkAccessManager m_network;
};

} // namespace

extern "C" Q_DECL_EXPORT HttpBackend *velmoraCreateHttpBackend()
{
    return new NetworkBackend;
}
