#pragma once

#include "JsonReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class HttpBackend;
class HttpExchange;
class QTimer;
class Settings;

// Where the program reaches the web service and the words it checks login replies with. All three
// are settings (section "Web"); the defaults reach our own service (server/) on this machine.
struct WebApiConfig
{
    QString baseAddress; // ends in "index.php?s=/api/qelvo/"; the request path follows it
    QString key;
    QString secret;

    static WebApiConfig defaults();
    // Empty or missing values fall back to the defaults.
    static WebApiConfig fromSettings(const Settings &settings);

    QUrl address(const QByteArray &requestPath) const;
    // A page of the service's site (sign-up, password), on the host of the base address.
    QUrl pageAddress(const QString &path) const;
};

// The request paths, with every value percent-encoded from its GB18030 bytes, so a "/", "&", "#",
// space or line break in a value can neither cut the path nor reach the service altered.
namespace WebRequest {

QByteArray encodeValue(const QString &value);

QByteArray login(const QString &userName, const QString &password);
QByteArray mainWindowPing(const QString &computerName, const QString &userName, const QString &openid);
QByteArray multiBoxPing(const QString &computerName, const QString &userName, const QString &openid);
QByteArray feedback(const QString &name, const QString &contact, const QString &text);
QByteArray projectList(const QString &openid);
QByteArray projectLookup(const QString &openid, const QString &projectName);
QByteArray projectDownload(const QString &projectFileName);
QByteArray projectDelete(const QString &openid, const QString &projectName);
QByteArray uploadProbe(const QString &openid, const QString &projectName);
QByteArray upload(const QString &openid);
// The form body of the upload: "projectname=...&projectstring=...".
QByteArray uploadBody(const QString &projectName, const QString &projectText);

using std::chrono::milliseconds;
inline constexpr milliseconds kLoginTimeout{5000};
inline constexpr milliseconds kMainWindowPingTimeout{4000};
inline constexpr milliseconds kMultiBoxPingTimeout{3000};
inline constexpr milliseconds kFeedbackTimeout{60000};
inline constexpr milliseconds kProjectListTimeout{60000};
inline constexpr milliseconds kProjectTimeout{10000}; // lookup, download, delete, upload probe and post

} // namespace WebRequest

// What one exchange with the service yielded. The service's HTTP status does not matter: only the body.
struct WebResult
{
    enum class Status
    {
        Body, // a body arrived (possibly not JSON)
        Empty, // nothing arrived: no connection, an empty body, or a busy transfer
        Error // the transfer failed on the way (a time-out, a broken connection)
    };
    Status status = Status::Empty;
    QByteArray body;
    int errorNumber = 0;
    QString errorDescription;
};

// A parsed reply of the service.
struct ApiReply
{
    enum class Status
    {
        Object,
        Empty,
        Error
    };
    Status status = Status::Empty;
    JsonValue data; // the reply object; lookups of missing keys give empty values
    int errorNumber = 0;
    QString errorDescription;

    bool succeeded() const { return status == Status::Object && data.value(QStringLiteral("state")).isOne(); }
    QString reason() const { return data.value(QStringLiteral("reason")).toText(); }
};

// Error numbers of our own, beside the transfer's (QNetworkReply::NetworkError, kHttpTimeoutError).
inline constexpr int kUnreadableReplyError = 1000;
inline constexpr int kTemporaryFileError = 1001;

// What a window shows when an operation ends.
struct OnlineNotice
{
    enum class Kind
    {
        None,
        Warning,
        Toast,
        Information
    };
    Kind kind = Kind::None;
    QString text;

    static OnlineNotice warning(QString text) { return {Kind::Warning, std::move(text)}; }
    static OnlineNotice toast(QString text) { return {Kind::Toast, std::move(text)}; }
    static OnlineNotice information(QString text) { return {Kind::Information, std::move(text)}; }
    bool operator==(const OnlineNotice &) const = default;
};

// The two messages of one request: for "no connection" and the head of the error message.
struct RequestMessages
{
    QString connection;
    QString errorHead;

    // head + number + "):" + description + ",请稍后再试"
    QString errorMessage(int number, const QString &description) const;
};

namespace WebReply {

// Full-width Latin letters, digits, punctuation and the ideographic space become ASCII; the rest stays.
QString toHalfWidth(QString text);
// Body bytes as text in the program's code page, GB18030.
QString decodeText(const QByteArray &body);
// A transfer's result as a reply object: decoded, made half-width and read as JSON. A body that is
// not a JSON object is an error (kUnreadableReplyError).
ApiReply parse(const WebResult &result);
// The common handling: the connection message for an empty reply, the error message for an
// error, "reason" in a toast when "state" is not 1, nothing on success.
OnlineNotice commonNotice(const ApiReply &reply, const RequestMessages &messages);

} // namespace WebReply

// One transfer object: one request at a time, never blocking the event loop. A request while the
// previous one still runs sends nothing and yields an empty result. Results arrive through the
// callback on the event loop, never inside the call that started the request.
class WebTransfer : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const WebResult &)>;

    // The most a form post reads of its reply; the rest is never read.
    static constexpr qsizetype kPostReplyLimit = 20000;

    explicit WebTransfer(QObject *parent = nullptr);
    ~WebTransfer() override;

    bool isBusy() const { return m_exchange != nullptr; }

    // GET of the whole body, ending with an error when `timeout` passes first.
    void fetch(const QUrl &address, std::chrono::milliseconds timeout, Done done);
    // POST of a form body ("application/x-www-form-urlencoded"); at most kPostReplyLimit bytes of reply.
    void postForm(const QUrl &address, const QByteArray &body, std::chrono::milliseconds timeout, Done done);

private:
    // The network library, opened with the first request; null when it cannot be opened.
    HttpBackend *backend();
    void start(std::chrono::milliseconds timeout, qsizetype limit, Done done);
    void finish(WebResult result);
    void onReadyRead();
    void onFinished();

    std::unique_ptr<HttpBackend> m_backend;
    std::unique_ptr<HttpExchange> m_exchange;
    QTimer *m_timer;
    QByteArray m_body;
    qsizetype m_limit = -1;
    Done m_done;
};
