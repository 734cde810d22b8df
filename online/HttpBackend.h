#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

// What ended a transfer that brought no answer.
enum class HttpFailure
{
    None,
    NoConnection,
    RemoteClosed,
    Timeout,
    Ssl,
    Redirect,
    Other
};

// One request on its way. Destroying it drops the request; its handlers are not called after that.
class HttpExchange
{
public:
    virtual ~HttpExchange() = default;
    // Up to maxSize bytes of the reply that arrived (all of them when maxSize is negative).
    virtual QByteArray read(qint64 maxSize) = 0;
    // Once finished: the transfer's own error number (0: none) and what it means here.
    virtual int errorNumber() const = 0;
    virtual HttpFailure failure() const = 0;
    // Once finished: whether the service answered with an HTTP status, whatever it was.
    virtual bool answered() const = 0;
};

// The network library's side of the web client. It is made by the module "velmora_http", opened
// with the first request, so a run that never goes online never loads the network libraries.
class HttpBackend
{
public:
    struct Handlers
    {
        std::function<void()> readyRead;
        std::function<void()> finished;
    };

    virtual ~HttpBackend() = default;
    // Both bypass every cache.
    virtual std::unique_ptr<HttpExchange> get(const QUrl &address, Handlers handlers) = 0;
    // A form body ("application/x-www-form-urlencoded").
    virtual std::unique_ptr<HttpExchange> postForm(const QUrl &address, const QByteArray &body, Handlers handlers) = 0;
};

// The module's entry point, resolved by name: a new backend the caller owns.
using CreateHttpBackend = HttpBackend *(*)();
inline constexpr char kCreateHttpBackend[] = "velmoraCreateHttpBackend";
// The transfer's number for a request that ran out of time (QNetworkReply::TimeoutError).
inline constexpr int kHttpTimeoutError = 4;
