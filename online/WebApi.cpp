/*
 * Builds request addresses, runs the transfers and turns their results into parsed replies and
 * notices. WebRequest functions make percent-encoded paths, and WebApiConfig::address appends them
 * to the base address. WebTransfer sends them through the network module, loaded at its first
 * request, and hands one WebResult to the callback. WebReply::parse decodes that body, folds
 * full-width characters and reads it as JSON; commonNotice maps the outcome to what a window
 * shows. A WebTransfer holds at most one exchange, shared by its timer, its reply handlers and
 * finish.
 */
#include "WebApi.h"

#include "HttpBackend.h"
#include "ProgramModule.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TextCodec.h"

#include <QStringDecoder>
#include <QTimer>

using SettingsSchema::Key;

namespace {

// An empty stored value counts as unset, so clearing a setting brings back the schema default.
QString settingOrDefault(const Settings &settings, Key key)
{
    const QString stored = settings.read(key);
    return stored.isEmpty() ? SettingsSchema::entry(key).defaultValue.value_or(QString()) : stored;
}

// operation, then name and value alternating: "op/name1/value1/name2/value2"
QByteArray path(const char *operation, std::initializer_list<std::pair<const char *, QString>> parameters)
{
    // Names are written as given and only values are encoded. For example, login("a b", "x/y")
    // gives "login/username/a%20b/password/x%2Fy".
    QByteArray result(operation);
    for (const auto &[name, value] : parameters) {
        result += '/';
        result += name;
        result += '/';
        result += WebRequest::encodeValue(value);
    }
    return result;
}

// Only failures with a message of their own are named; the rest share the general transfer
// message.
QString describe(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::Timeout:
        return QStringLiteral("连接超时");
    case HttpFailure::RemoteClosed:
        return QStringLiteral("服务器中断了连接");
    case HttpFailure::Ssl:
        return QStringLiteral("无法建立安全连接");
    case HttpFailure::Redirect:
        return QStringLiteral("服务器的转向无法跟随");
    case HttpFailure::None:
    case HttpFailure::NoConnection:
    case HttpFailure::Other:
        break;
    }
    return QStringLiteral("网络传输出错");
}

} // namespace

WebApiConfig WebApiConfig::defaults()
{
    return {SettingsSchema::entry(Key::WebApiBase).defaultValue.value_or(QString()),
            SettingsSchema::entry(Key::WebApiKey).defaultValue.value_or(QString()),
            SettingsSchema::entry(Key::WebApiSecret).defaultValue.value_or(QString())};
}

WebApiConfig WebApiConfig::fromSettings(const Settings &settings)
{
    return {settingOrDefault(settings, Key::WebApiBase), settingOrDefault(settings, Key::WebApiKey),
            settingOrDefault(settings, Key::WebApiSecret)};
}

QUrl WebApiConfig::address(const QByteArray &requestPath) const
{
    // Everything after the base is already percent-encoded; strict parsing keeps it byte for byte.
    return QUrl::fromEncoded(baseAddress.toUtf8() + requestPath, QUrl::StrictMode);
}

QUrl WebApiConfig::pageAddress(const QString &path) const
{
    // The query is dropped before resolving, so the relative path replaces the script name. With a
    // base path of "/index.php?s=..." and "reg.html", the result is "/reg.html" on the same host.
    QUrl base(baseAddress);
    base.setQuery(QString());
    return base.resolved(QUrl(path));
}

namespace WebRequest {

QByteArray encodeValue(const QString &value)
{
    // ASCII letters, digits and "-._~" stay as they are. Every other byte becomes %XX, including
    // each byte of a multi-byte character.
    return TextCodec::encode(value).toPercentEncoding();
}

QByteArray login(const QString &userName, const QString &password)
{
    return path("login", {{"username", userName}, {"password", password}});
}

QByteArray mainWindowPing(const QString &computerName, const QString &userName, const QString &openid)
{
    // Matches the multi-box ping except for one more trailing slash.
    return multiBoxPing(computerName, userName, openid) + '/';
}

QByteArray multiBoxPing(const QString &computerName, const QString &userName, const QString &openid)
{
    return path("stat", {{"compname", computerName}, {"username", userName}, {"openid", openid}});
}

QByteArray feedback(const QString &name, const QString &contact, const QString &text)
{
    return path("advice", {{"name", name}, {"contact", contact}, {"advice", text}});
}

QByteArray projectList(const QString &openid)
{
    return path("getprojectlist", {{"openid", openid}});
}

QByteArray projectLookup(const QString &openid, const QString &projectName)
{
    return path("getprojectstring", {{"openid", openid}, {"projectname", projectName}});
}

QByteArray projectDownload(const QString &projectFileName)
{
    return path("loadproject", {{"projectname", projectFileName}});
}

QByteArray projectDelete(const QString &openid, const QString &projectName)
{
    return path("deleteproject", {{"openid", openid}, {"projectname", projectName}});
}

QByteArray uploadProbe(const QString &openid, const QString &projectName)
{
    // Same operation as upload, but with the project name in the path and two trailing slashes.
    // upload sends the name in the form body instead.
    return path("createproject", {{"openid", openid}, {"projectname", projectName}}) + "//";
}

QByteArray upload(const QString &openid)
{
    return path("createproject", {{"openid", openid}}) + '/';
}

QByteArray uploadBody(const QString &projectName, const QString &projectText)
{
    // Each value is encoded on its own, so an "&" or "=" in a project text cannot start a new form
    // field.
    return "projectname=" + encodeValue(projectName) + "&projectstring=" + encodeValue(projectText);
}

} // namespace WebRequest

QString RequestMessages::errorMessage(int number, const QString &description) const
{
    // For number 5 the text is the head, then "5):", the description and the closing phrase. The
    // head already holds the opening parenthesis.
    return errorHead + QString::number(number) + QStringLiteral("):") + description + QStringLiteral(",请稍后再试");
}

namespace WebReply {

// U+FF21 becomes 0xFF21 - 0xFF01 + 0x21 = 0x41, "A". This runs on the whole text before JSON
// parsing, so full-width braces, quotes and colons parse too, and full-width characters inside
// values change as well.
QString toHalfWidth(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return text;
}

QString decodeText(const QByteArray &body)
{
    // Always the code page: a short GB18030 text can also pass as UTF-8 ("值" is D6 B5, valid UTF-8).
    QStringDecoder decoder("GB18030");
    return decoder.decode(body);
}

ApiReply parse(const WebResult &result)
{
    ApiReply reply;
    // A transfer error keeps its number and description, and the body is not looked at.
    if (result.status == WebResult::Status::Error) {
        reply.status = ApiReply::Status::Error;
        reply.errorNumber = result.errorNumber;
        reply.errorDescription = result.errorDescription;
        return reply;
    }
    const QString text = decodeText(result.body);
    // A body that decodes to no text counts as no body. It keeps the default Empty status, which
    // commonNotice turns into the connection message.
    if (result.status == WebResult::Status::Empty || text.isEmpty())
        return reply;
    JsonReader reader;
    const std::optional<JsonValue> value = reader.parse(toHalfWidth(text));
    // Valid JSON that is not an object, such as an array or a number, is as unreadable as broken
    // JSON.
    if (!value || !value->isObject()) {
        reply.status = ApiReply::Status::Error;
        reply.errorNumber = kUnreadableReplyError;
        reply.errorDescription = QStringLiteral("服务器的回复无法读取");
        return reply;
    }
    reply.status = ApiReply::Status::Object;
    reply.data = *value;
    return reply;
}

OnlineNotice commonNotice(const ApiReply &reply, const RequestMessages &messages)
{
    switch (reply.status) {
    case ApiReply::Status::Empty:
        return OnlineNotice::warning(messages.connection);
    case ApiReply::Status::Error:
        return OnlineNotice::warning(messages.errorMessage(reply.errorNumber, reply.errorDescription));
    case ApiReply::Status::Object:
        break;
    }
    // A reply object whose state is not 1 becomes a toast of its "reason", which may be empty.
    if (reply.succeeded())
        return {};
    return OnlineNotice::toast(reply.reason());
}

} // namespace WebReply

WebTransfer::WebTransfer(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    // A time-out drops the exchange first. Its handlers can then no longer run, and isBusy is
    // already false when the callback starts the next request.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!m_exchange)
            return;
        m_exchange.reset();
        finish({WebResult::Status::Error, {}, kHttpTimeoutError, describe(HttpFailure::Timeout)});
    });
}

WebTransfer::~WebTransfer() = default;

HttpBackend *WebTransfer::backend()
{
    // When the module cannot be resolved nothing is cached, so each later request tries again.
    if (!m_backend) {
        const auto create = reinterpret_cast<CreateHttpBackend>(
            ProgramModule::resolve(QStringLiteral("velmora_http"), kCreateHttpBackend));
        if (create)
            m_backend.reset(create());
    }
    return m_backend.get();
}

void WebTransfer::fetch(const QUrl &address, std::chrono::milliseconds timeout, Done done)
{
    // A busy transfer leaves the running exchange and its callback untouched.
    HttpBackend *network = isBusy() ? nullptr : backend();
    if (!network) {
        // Busy, or no network library: nothing is sent, as when there is no connection.
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    // fetch passes no readyRead handler, and its limit of -1 makes onReadyRead ignore data anyway;
    // the whole body is read in onFinished.
    m_exchange = network->get(address, {nullptr, [this] { onFinished(); }});
    start(timeout, -1, std::move(done));
}

void WebTransfer::postForm(const QUrl &address, const QByteArray &body, std::chrono::milliseconds timeout, Done done)
{
    HttpBackend *network = isBusy() ? nullptr : backend();
    if (!network) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    m_exchange = network->postForm(address, body, {[this] { onReadyRead(); }, [this] { onFinished(); }});
    start(timeout, kPostReplyLimit, std::move(done));
}

void WebTransfer::start(std::chrono::milliseconds timeout, qsizetype limit, Done done)
{
    // The object is reused for every request, so the body and the limit start afresh each time.
    m_body.clear();
    m_limit = limit;
    m_done = std::move(done);
    m_timer->start(timeout);
}

void WebTransfer::onReadyRead()
{
    if (!m_exchange || m_limit < 0)
        return;
    // Reads only what still fits. With 19990 bytes held and a limit of 20000, at most 10 more are
    // taken.
    m_body += m_exchange->read(m_limit - m_body.size());
    if (m_body.size() < m_limit)
        return;
    // Full: the rest of the reply is dropped unread.
    m_exchange.reset();
    finish({WebResult::Status::Body, m_body, 0, {}});
}

void WebTransfer::onFinished()
{
    if (!m_exchange)
        return;
    // Moving the exchange out makes isBusy false before the callback runs. It also keeps the
    // exchange alive until this method returns, even if the callback starts a new request.
    const std::unique_ptr<HttpExchange> exchange = std::move(m_exchange);
    if (m_limit >= 0)
        m_body += exchange->read(m_limit - m_body.size());
    else
        m_body += exchange->read(-1);

    const HttpFailure failure = exchange->failure();
    // answered means a status line arrived, so a reply cut off after it still counts by what
    // arrived.
    if (failure == HttpFailure::None || exchange->answered()) {
        // An HTTP error page still counts by its body.
        finish({m_body.isEmpty() ? WebResult::Status::Empty : WebResult::Status::Body, m_body, 0, {}});
    } else if (failure == HttpFailure::NoConnection || (failure == HttpFailure::RemoteClosed && m_body.isEmpty())) {
        // A refused connection, an unknown host, or a close before any byte gives the default
        // Empty result. The window then shows the connection message, not an error number.
        finish({});
    } else {
        // Any other failure, a broken reply among them, reports the exchange's error number and
        // description.
        finish({WebResult::Status::Error, {}, exchange->errorNumber(), describe(failure)});
    }
}

void WebTransfer::finish(WebResult result)
{
    // Stopping the timer here keeps a late time-out from reporting a second result.
    m_timer->stop();
    Done done = std::move(m_done);
    // A moved-from std::function is not guaranteed empty. Clearing it makes a later finish do
    // nothing, and the callback may still install a new one through fetch.
    m_done = nullptr;
    if (done)
        done(result);
}
