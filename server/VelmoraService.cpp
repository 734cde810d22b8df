/*
 * Serves the program's HTTP interface. handle() routes by path to the JSON API (whose operation
 * and parameters travel in the raw "s" query value), to two HTML forms for signing up and changing
 * a password, to a health check, or to a 404 page. Password checking and hashing run on m_hashPool
 * through hashElsewhere, whose completion is posted back to this object's thread; there the store
 * writes and the reply is sent. Each login or password-page attempt reads the waits of three
 * throttle subjects before checking and updates them after. open() prepares the store, and start()
 * begins listening.
 */
#include "VelmoraService.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Only the HTTP statuses sent here; API refusals still go out as 200 with a state of 0 in the
// JSON.
enum Status
{
    Ok = 200,
    BadRequest = 400,
    NotFound = 404,
    Unavailable = 503
};

// The raw "s" value must begin with this prefix; the rest is split on "/" into the operation
// followed by name/value pairs.
const QByteArray kApiPrefix = QByteArrayLiteral("/api/qelvo/");
const QString kSignUpPath = QStringLiteral("/index.php/member/member/register.html");
const QString kPasswordPath = QStringLiteral("/index.php/member/member/resetpwd.html");

// Longest texts taken: far above what the program sends, low enough to keep the database sane.
constexpr qsizetype kMaxField = 4000;
// Limit on the raw form body of an upload, checked before any decoding.
constexpr qsizetype kMaxProject = 8 * 1024 * 1024;

// API text is GB18030 on the wire in both directions: parameters are decoded here, and loaded
// projects are encoded by toGb18030.
QString fromGb18030(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QByteArray toGb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QByteArray json(const QJsonObject &object)
{
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            ascii += char(c.unicode());
        else
            ascii += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return ascii;
}

// Every success carries a state of 1 and an empty reason alongside its own fields; a field named
// "state" or "reason" would be overwritten.
QByteArray success(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("state"), 1);
    fields.insert(QStringLiteral("reason"), QString());
    return json(fields);
}

// A refusal is only a state of 0 and the reason text.
QByteArray failure(const QString &reason)
{
    return json({{QStringLiteral("state"), 0}, {QStringLiteral("reason"), reason}});
}

// "a=1&b=2" with "+" for space; values decoded by `decode`.
QMap<QString, QString> formFields(const QByteArray &body, QString (*decode)(const QByteArray &))
{
    // Pairs without "=" are skipped, and a later pair with the same name replaces an earlier one.
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray name = pair.left(eq);
        QByteArray value = pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        // "+" is turned into a space before percent-decoding, so an encoded %2B still arrives as a
        // plus sign.
        fields.insert(decode(QByteArray::fromPercentEncoding(name)), decode(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

QString fromUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

// The title is HTML-escaped, but `body` is inserted as markup, so callers escape any user text
// themselves, as formRefusal does.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>")
            + title.toHtmlEscaped() + QStringLiteral("</title></head><body><h1>") + title.toHtmlEscaped()
            + QStringLiteral("</h1>") + body + QStringLiteral("</body></html>"))
        .toUtf8();
}

void writePage(const HttpReply &reply, const QByteArray &html, Status status = Status::Ok)
{
    // The reply callable sends a status, a content type and a body.
    reply({status, QByteArrayLiteral("text/html; charset=utf-8"), html});
}

void writeJson(const HttpReply &reply, const QByteArray &json)
{
    reply({Status::Ok, QByteArrayLiteral("application/json"), json});
}

// Failed logins and password changes: a wait grows with the failures of one account from one
// address, of one account from anywhere, and of one address over all accounts. No wait exceeds
// a minute, so someone guessing another's password never keeps its owner out for long, and a
// guesser still gets at most about one try a minute per account once the waits are in force.
struct Throttle
{
    // The part of the subject string that throttleSubject selects on.
    const char *prefix;
    int freeFailures;
    int maxDelay;
};
// With 5 free failures, a pair reaches its 60-second cap at the 12th failure; an account reaches
// its 30-second cap at the 26th, and an address reaches its cap at the 57th.
constexpr Throttle kThrottles[] = {{"pair", 5, 60}, {"account", 20, 30}, {"address", 50, 60}};

// For example, "pair:" plus the address, ":" and the user name; any prefix other than account and
// address falls to this pair form.
QString throttleSubject(const Throttle &throttle, const QString &user, const QHostAddress &client)
{
    const QString prefix = QLatin1String(throttle.prefix);
    if (prefix == u"account")
        return prefix + u':' + user;
    if (prefix == u"address")
        return prefix + u':' + client.toString();
    return prefix + u':' + client.toString() + u':' + user;
}

const QString kBusy = QStringLiteral("服务器忙,请稍后再试");

// The same page answers unknown paths, bad API routes and unknown operations.
QByteArray notFoundPage()
{
    return page(QStringLiteral("404 找不到页面"), QStringLiteral("<p>没有这个地址。</p>"));
}

QString field(const QString &label, const char *name, const char *type)
{
    // Every input is marked as required, so a browser will not send the form with an empty field.
    return QStringLiteral("<p><label>%1 <input name=\"%2\" type=\"%3\" required></label></p>")
        .arg(label, QLatin1String(name), QLatin1String(type));
}

struct FormField
{
    QString label;
    const char *name;
    const char *type;
};

// Posts back to the page's own address, where the POST branch of the handler reads the fields by
// their names.
QString form(std::initializer_list<FormField> fields, const QString &button)
{
    QString html = QStringLiteral("<form method=\"post\">");
    for (const FormField &f : fields)
        html += field(f.label, f.name, f.type);
    return html + QStringLiteral("<p><button type=\"submit\">") + button + QStringLiteral("</button></p></form>");
}

// A refused form comes back with the reason above it, so the user can correct and send again.
auto formRefusal(const HttpReply &reply, const QString &title, const QString &form)
{
    // Copies the reply, title and form, so the refusal can still be sent from the hash pool's
    // completion, after the handler has returned.
    return [reply, title, form](const QString &message) {
        writePage(reply, page(title, QStringLiteral("<p>") + message.toHtmlEscaped() + QStringLiteral("</p>") + form),
                  Status::BadRequest);
    };
}

bool acceptableName(const QString &name)
{
    // The length counts UTF-16 units, not bytes, and any control character refuses the name.
    if (name.isEmpty() || name.size() > 32)
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool acceptablePassword(const QString &password)
{
    // Only the length in UTF-16 units is checked.
    return password.size() >= 6 && password.size() <= 128;
}

} // namespace

// Every HTTP request reaches handle() through the callback given to the server.
VelmoraService::VelmoraService(const ServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_store(config)
    , m_http(config.limits, [this](const HttpRequest &request, const HttpReply &reply) { handle(request, reply); })
{
    // A hashThreads of 0 or less uses one thread per core as Qt counts them.
    m_hashPool.setMaxThreadCount(config.hashThreads > 0 ? config.hashThreads : QThread::idealThreadCount());
    // Set only when configured; the server then takes the client address from that proxy.
    if (!config.trustedProxy.isNull())
        m_http.setTrustedProxy(config.trustedProxy);
}

VelmoraService::~VelmoraService()
{
    // Their results are posted to this object.
    m_hashPool.waitForDone();
}

bool VelmoraService::open(QString *error)
{
    return m_store.open(error);
}

quint16 VelmoraService::start()
{
    // Returns the server's result, for example the port actually bound.
    return m_http.listen(m_config.address, m_config.port);
}

QString VelmoraService::signature(qint64 signIns, const QString &openid, const QString &time, const QString &key,
                                  const QString &secret)
{
    // The fields are joined in a fixed order and the MD5 digest is returned as 32 lowercase hex
    // digits; a client can check it only if it joins the same text in the same way.
    const QString text = QStringLiteral("qiandao=%1&openid=%2&timestamp=%3&key=%4&secret=%5")
                             .arg(QString::number(signIns), openid, time, key, secret);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Refuses at once, returning false, when maxQueuedHashes jobs are already queued or running; the
// caller then answers that the server is busy.
bool VelmoraService::hashElsewhere(std::function<QVariant()> work, std::function<void(const QVariant &)> done)
{
    if (m_queuedHashes >= m_config.maxQueuedHashes)
        return false;
    ++m_queuedHashes;
    // The counter is raised here and lowered in the posted lambda, both on this object's thread,
    // so it is never touched from a pool thread.
    m_hashPool.start([this, work = std::move(work), done = std::move(done)] {
        // `work` runs on a pool thread, so it may use only the copies captured in it and no store
        // calls.
        const QVariant result = work();
        QMetaObject::invokeMethod(
            this,
            [this, done, result] {
                --m_queuedHashes;
                done(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

qint64 VelmoraService::loginWait(const QString &user, const QHostAddress &client)
{
    qint64 wait = 0;
    // The longest of the three waits decides.
    for (const Throttle &throttle : kThrottles)
        wait = qMax(wait, m_store.loginDelay(throttleSubject(throttle, user, client)));
    return wait;
}

void VelmoraService::noteLoginOutcome(const QString &user, const QHostAddress &client, bool good)
{
    for (const Throttle &throttle : kThrottles) {
        const QString subject = throttleSubject(throttle, user, client);
        // A good password clears what was counted against the account, not against the address:
        // one account of one's own must not wipe the record of guesses at others.
        if (!good)
            m_store.noteLoginFailure(subject, throttle.freeFailures, throttle.maxDelay);
        else if (QLatin1String(throttle.prefix) != u"address")
            m_store.clearLoginFailures(subject);
    }
}

// Paths are compared as exact bytes, so a trailing slash or other spelling falls to the 404 page.
void VelmoraService::handle(const HttpRequest &request, const HttpReply &reply)
{
    const QByteArray path = request.path();
    if (path == "/index.php" || path == "/")
        api(request, reply);
    else if (path == kSignUpPath.toLatin1())
        signUpPage(request, reply);
    else if (path == kPasswordPath.toLatin1())
        passwordPage(request, reply);
    else if (path == "/health")
        reply(
            m_store.isReachable()
                ? HttpResponse{Status::Ok, QByteArrayLiteral("text/plain"), QByteArrayLiteral("ok\n")}
                : HttpResponse{Status::Unavailable, QByteArrayLiteral("text/plain"), QByteArrayLiteral("database\n")});
    else
        writePage(reply, notFoundPage(), Status::NotFound);
}

void VelmoraService::api(const HttpRequest &request, const HttpReply &reply)
{
    // The raw "s" value: its segments are split before anything is decoded.
    QByteArray route;
    // Only the first "s=" item counts.
    for (const QByteArray &item : request.query().split('&')) {
        if (item.startsWith("s=")) {
            route = item.mid(2);
            break;
        }
    }
    if (!route.startsWith(kApiPrefix)) {
        writePage(reply, notFoundPage(), Status::NotFound);
        return;
    }
    // Splitting before percent-decoding keeps an encoded "/" inside its segment. For example,
    // "login/username/a%2Fb/password/x" yields operation "login", username "a/b" and password "x".
    const QList<QByteArray> segments = route.mid(kApiPrefix.size()).split('/');
    const QString operation = fromGb18030(QByteArray::fromPercentEncoding(segments.value(0)));
    Parameters parameters;
    // A trailing name without a value is dropped, and a repeated name keeps its first value.
    for (qsizetype i = 1; i + 1 < segments.size(); i += 2) {
        const QString name = fromGb18030(QByteArray::fromPercentEncoding(segments[i]));
        if (!parameters.contains(name))
            parameters.insert(name, fromGb18030(QByteArray::fromPercentEncoding(segments[i + 1])));
    }
    // Only the upload operation tells a POST from a GET.
    const bool post = request.method == "POST";

    if (operation == u"login") {
        login(parameters, request.client, reply);
    } else if (operation == u"getprojectlist") {
        writeJson(reply, projectList(parameters));
    } else if (operation == u"getprojectstring") {
        writeJson(reply, projectLookup(parameters));
    } else if (operation == u"deleteproject") {
        writeJson(reply, projectDelete(parameters));
    } else if (operation == u"createproject") {
        writeJson(reply, projectUpload(parameters, request.body, post));
    } else if (operation == u"advice") {
        writeJson(reply, feedback(parameters));
    } else if (operation == u"stat") {
        writeJson(reply, ping(parameters));
    } else if (operation == u"loadproject") {
        // Found by download name alone; no openid is asked for.
        const std::optional<QString> content = m_store.projectContent(parameters.value(QStringLiteral("projectname")));
        if (!content)
            reply({Status::NotFound, QByteArrayLiteral("text/plain"), QByteArray()});
        else
            reply({Status::Ok, QByteArrayLiteral("text/plain; charset=GB18030"), toGb18030(*content)});
    } else {
        writePage(reply, notFoundPage(), Status::NotFound);
    }
}

void VelmoraService::login(const Parameters &p, const QHostAddress &client, const HttpReply &reply)
{
    const QString user = p.value(QStringLiteral("username"));
    const QString password = p.value(QStringLiteral("password"));
    // A pending wait is answered before any lookup or hashing, and it adds no failure of its own.
    if (const qint64 wait = loginWait(user, client); wait > 0) {
        writeJson(reply, failure(QStringLiteral("登录尝试过于频繁,请%1秒后再试").arg(wait)));
        return;
    }
    const std::optional<QString> stored = m_store.passwordHash(user);
    // An unknown name counts as a failure against all three subjects, just as a wrong password
    // does.
    if (!stored) {
        noteLoginOutcome(user, client, false);
        writeJson(reply, failure(QStringLiteral("用户名或密码错误")));
        return;
    }
    const ServiceStore::PasswordCost cost = m_store.passwordCost();
    // The check yields an invalid QVariant for a wrong password, an empty string for a valid
    // password whose hash needs no change, and otherwise the new hash; finish() tells these apart
    // by validity and emptiness.
    const auto check = [password, hash = *stored, cost]() -> QVariant {
        if (!ServiceStore::verifyPassword(password, hash))
            return {};
        // An older hash is replaced while the password is at hand; it is never kept anywhere else.
        return ServiceStore::needsRehash(hash, cost) ? ServiceStore::hashPassword(password, cost) : QStringLiteral("");
    };
    const auto finish = [this, user, client, reply](const QVariant &newHash) {
        noteLoginOutcome(user, client, newHash.isValid());
        if (!newHash.isValid()) {
            writeJson(reply, failure(QStringLiteral("用户名或密码错误")));
            return;
        }
        // An empty string leaves the stored hash alone, and a non-empty one replaces it in the
        // same update.
        const std::optional<ServiceStore::Account> account = m_store.recordLogin(user, newHash.toString());
        if (!account) {
            writeJson(reply, failure(kBusy));
            return;
        }
        // recordLogin returns the count from before this login, so one is added to report the
        // sign-in just made.
        const qint64 signIns = account->signIns + 1;
        // The same time text is sent in the reply and signed, so the client can rebuild the
        // signature from the reply's fields.
        const QString time = m_config.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QJsonObject fields{
            {QStringLiteral("time"), time},
            {QStringLiteral("qiandao"), signIns},
            {QStringLiteral("openid"), account->openid},
            {QStringLiteral("lastlogintime"), account->lastLogin},
            {QStringLiteral("sign"), signature(signIns, account->openid, time, m_config.key, m_config.secret)}};
        writeJson(reply, success(fields));
    };
    if (!hashElsewhere(check, finish))
        writeJson(reply, failure(kBusy));
}

QByteArray VelmoraService::projectList(const Parameters &p)
{
    const QString openid = p.value(QStringLiteral("openid"));
    if (!m_store.accountExists(openid))
        return failure(QStringLiteral("请先登录"));
    QStringList names;
    QStringList times;
    for (const ServiceStore::Project &project : m_store.projects(openid)) {
        names.append(project.name);
        times.append(project.uploaded);
    }
    // Names and times are joined with "." in the same order, which is why projectUpload refuses
    // names holding a dot.
    return success({{QStringLiteral("list"), names.join(u'.')},
                    {QStringLiteral("time"), times.join(u'.')},
                    {QStringLiteral("count"), names.size()}});
}

QByteArray VelmoraService::projectLookup(const Parameters &p)
{
    // No account check is made first; an unknown openid simply finds no project.
    const std::optional<ServiceStore::Project> project =
        m_store.project(p.value(QStringLiteral("openid")), p.value(QStringLiteral("projectname")));
    if (!project)
        return failure(QStringLiteral("工程不存在"));
    return success({{QStringLiteral("projectfilename"), project->fileName}});
}

QByteArray VelmoraService::projectDelete(const Parameters &p)
{
    // Failed and any other result are reported as a busy server.
    switch (m_store.removeProject(p.value(QStringLiteral("openid")), p.value(QStringLiteral("projectname")))) {
    case ServiceStore::Result::Ok:
        return success();
    case ServiceStore::Result::NotFound:
        return failure(QStringLiteral("工程不存在"));
    default:
        return failure(QStringLiteral("服务器忙,请稍后再试"));
    }
}

QByteArray VelmoraService::projectUpload(const Parameters &p, const QByteArray &body, bool post)
{
    const QString openid = p.value(QStringLiteral("openid"));
    if (!m_store.accountExists(openid))
        return failure(QStringLiteral("请先登录"));
    // A GET with a known openid only confirms that the upload may go ahead, and nothing is stored.
    if (!post)
        return success(); // the probe before an upload
    if (body.size() > kMaxProject)
        return failure(QStringLiteral("工程文件太大"));
    const QMap<QString, QString> form = formFields(body, &fromGb18030);
    const QString name = form.value(QStringLiteral("projectname"));
    // The 100 counts UTF-16 units after GB18030 decoding.
    if (name.isEmpty() || name.size() > 100)
        return failure(QStringLiteral("工程名称无效"));
    // The list reply joins names with ".", so a name holding one could not be listed.
    if (name.contains(u'.'))
        return failure(QStringLiteral("工程名称不能包含\".\""));
    // "count@line@line@...@": the file is the lines, each ended by CR LF except the last.
    const QString text = form.value(QStringLiteral("projectstring"));
    const qsizetype at = text.indexOf(u'@');
    bool counted = false;
    // With no "@" the text is refused, because `counted` stays false.
    const int count = at < 0 ? 0 : text.left(at).toInt(&counted);
    if (!counted || count < 1 || !text.endsWith(u'@'))
        return failure(QStringLiteral("工程内容无效"));
    // For example, "2@a@b@" gives "a@b" after the count and the final "@" are dropped, which
    // splits into two lines and is stored as "a\r\nb"; "1@@" stores an empty file.
    const QStringList lines = text.mid(at + 1).chopped(1).split(u'@');
    // A line holding "@" cannot be told from a line end; refuse rather than store a changed project.
    if (lines.size() != count)
        return failure(QStringLiteral("工程中有含\"@\"的内容,无法保存到云端"));
    if (m_store.saveProject(openid, name, lines.join(QStringLiteral("\r\n"))) != ServiceStore::Result::Ok)
        return failure(QStringLiteral("服务器忙,请稍后再试"));
    return success();
}

QByteArray VelmoraService::feedback(const Parameters &p)
{
    const QString name = p.value(QStringLiteral("name"));
    const QString contact = p.value(QStringLiteral("contact"));
    const QString text = p.value(QStringLiteral("advice"));
    // All three fields are required, and each is limited to kMaxField characters.
    if (name.isEmpty() || contact.isEmpty() || text.isEmpty())
        return failure(QStringLiteral("所有需要输入的地方不得为空！"));
    if (name.size() > kMaxField || contact.size() > kMaxField || text.size() > kMaxField)
        return failure(QStringLiteral("内容太长"));
    if (!m_store.addFeedback(name, contact, text))
        return failure(QStringLiteral("服务器忙,请稍后再试"));
    return success();
}

QByteArray VelmoraService::ping(const Parameters &p)
{
    // Over-long values are cut to kMaxField rather than refused, so a ping is always recorded if
    // the database accepts it.
    const QString computer = p.value(QStringLiteral("compname")).left(kMaxField);
    const QString user = p.value(QStringLiteral("username")).left(kMaxField);
    const QString openid = p.value(QStringLiteral("openid")).left(kMaxField);
    return m_store.addPing(computer, user, openid) ? success() : failure(QStringLiteral("服务器忙,请稍后再试"));
}

void VelmoraService::signUpPage(const HttpRequest &request, const HttpReply &reply)
{
    const QString title = QStringLiteral("注册新用户");
    const QString signUp = form({{QStringLiteral("用户名:"), "username", "text"},
                                 {QStringLiteral("密码:"), "password", "password"},
                                 {QStringLiteral("确认密码:"), "confirm", "password"}},
                                QStringLiteral("注册"));
    if (request.method != "POST") {
        writePage(reply, page(title, signUp));
        return;
    }
    const auto refuse = formRefusal(reply, title, signUp);
    // The body is cut to kMaxField bytes before parsing, so any field past that point is read as
    // missing or cut short.
    const QMap<QString, QString> fields = formFields(request.body.left(kMaxField), &fromUtf8);
    const QString user = fields.value(QStringLiteral("username"));
    const QString password = fields.value(QStringLiteral("password"));
    if (!acceptableName(user))
        return refuse(QStringLiteral("用户名须为1到32个字符"));
    if (!acceptablePassword(password))
        return refuse(QStringLiteral("密码须为6到128个字符"));
    if (password != fields.value(QStringLiteral("confirm")))
        return refuse(QStringLiteral("两次输入的密码不一致"));
    // An early refusal avoids hashing for a name that is already taken; insertAccount checks
    // again, since another request may take the name while the hash is made.
    if (m_store.passwordHash(user))
        return refuse(QStringLiteral("该用户名已被使用"));
    const ServiceStore::PasswordCost cost = m_store.passwordCost();
    const bool queued =
        hashElsewhere([password, cost]() -> QVariant { return ServiceStore::hashPassword(password, cost); },
                      [this, user, reply, title, refuse](const QVariant &hash) {
                          // Runs back on this object's thread once the hash is ready; any result
                          // other than Ok is shown as a taken name.
                          if (m_store.insertAccount(user, hash.toString()) != ServiceStore::Result::Ok)
                              return refuse(QStringLiteral("该用户名已被使用"));
                          writePage(reply, page(title, QStringLiteral("<p>注册成功,请回到软件中登录。</p>")));
                      });
    if (!queued)
        refuse(kBusy);
}

void VelmoraService::passwordPage(const HttpRequest &request, const HttpReply &reply)
{
    const QString title = QStringLiteral("修改密码");
    const QString change = form({{QStringLiteral("用户名:"), "username", "text"},
                                 {QStringLiteral("原密码:"), "password", "password"},
                                 {QStringLiteral("新密码:"), "newpassword", "password"}},
                                QStringLiteral("修改"));
    if (request.method != "POST") {
        writePage(reply, page(title, change));
        return;
    }
    const auto refuse = formRefusal(reply, title, change);
    const QMap<QString, QString> fields = formFields(request.body.left(kMaxField), &fromUtf8);
    const QString user = fields.value(QStringLiteral("username"));
    const QString oldPassword = fields.value(QStringLiteral("password"));
    const QString newPassword = fields.value(QStringLiteral("newpassword"));
    const QHostAddress client = request.client;
    // The new password is checked before the wait and the lookup, so a badly formed request
    // neither waits nor counts as a failure.
    if (!acceptablePassword(newPassword))
        return refuse(QStringLiteral("新密码须为6到128个字符"));
    // The page checks a password as a login does, so guesses through it wait the same.
    if (const qint64 wait = loginWait(user, client); wait > 0)
        return refuse(QStringLiteral("尝试过于频繁,请%1秒后再试").arg(wait));
    const std::optional<QString> stored = m_store.passwordHash(user);
    // As in login, an unknown name counts as a failure against all three subjects.
    if (!stored) {
        noteLoginOutcome(user, client, false);
        return refuse(QStringLiteral("用户名或原密码错误"));
    }
    const ServiceStore::PasswordCost cost = m_store.passwordCost();
    const auto check = [oldPassword, newPassword, hash = *stored, cost]() -> QVariant {
        if (!ServiceStore::verifyPassword(oldPassword, hash))
            return {};
        // The new password is hashed only after the old one matches, within the same pool job.
        return ServiceStore::hashPassword(newPassword, cost);
    };
    const auto finish = [this, user, client, reply, title, refuse](const QVariant &newHash) {
        noteLoginOutcome(user, client, newHash.isValid());
        if (!newHash.isValid())
            return refuse(QStringLiteral("用户名或原密码错误"));
        // A NotFound here means the account disappeared between the check and the write; it is
        // reported as a busy server.
        if (m_store.setPasswordHash(user, newHash.toString()) != ServiceStore::Result::Ok)
            return refuse(kBusy);
        writePage(reply, page(title, QStringLiteral("<p>密码已修改。</p>")));
    };
    if (!hashElsewhere(check, finish))
        refuse(kBusy);
}
