#include "VelmoraService.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>

namespace {

using Status = QHttpServerResponder::StatusCode;

const QByteArray kApiPrefix = QByteArrayLiteral("/api/qelvo/");
const QString kSignUpPath = QStringLiteral("/index.php/member/member/register.html");
const QString kPasswordPath = QStringLiteral("/index.php/member/member/resetpwd.html");

// Longest texts taken: far above what the program sends, low enough to keep the database sane.
constexpr qsizetype kMaxField = 4000;
constexpr qsizetype kMaxProject = 8 * 1024 * 1024;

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

QByteArray success(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("state"), 1);
    fields.insert(QStringLiteral("reason"), QString());
    return json(fields);
}

QByteArray failure(const QString &reason)
{
    return json({{QStringLiteral("state"), 0}, {QStringLiteral("reason"), reason}});
}

// "a=1&b=2" with "+" for space; values decoded by `decode`.
QMap<QString, QString> formFields(const QByteArray &body, QString (*decode)(const QByteArray &))
{
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray name = pair.left(eq);
        QByteArray value = pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(decode(QByteArray::fromPercentEncoding(name)), decode(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

QString fromUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>")
            + title.toHtmlEscaped() + QStringLiteral("</title></head><body><h1>") + title.toHtmlEscaped()
            + QStringLiteral("</h1>") + body + QStringLiteral("</body></html>"))
        .toUtf8();
}

void writePage(QHttpServerResponder &responder, const QByteArray &html, Status status = Status::Ok)
{
    responder.write(html, QByteArrayLiteral("text/html; charset=utf-8"), status);
}

QByteArray notFoundPage()
{
    return page(QStringLiteral("404 找不到页面"), QStringLiteral("<p>没有这个地址。</p>"));
}

QString field(const QString &label, const char *name, const char *type)
{
    return QStringLiteral("<p><label>%1 <input name=\"%2\" type=\"%3\" required></label></p>")
        .arg(label, QLatin1String(name), QLatin1String(type));
}

bool acceptableName(const QString &name)
{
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
    return password.size() >= 6 && password.size() <= 128;
}

} // namespace

VelmoraService::VelmoraService(const ServiceConfig &config, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_config(config)
    , m_store(config)
{ }

bool VelmoraService::open(QString *error)
{
    return m_store.open(error);
}

quint16 VelmoraService::start()
{
    return listen(m_config.address, m_config.port);
}

QString VelmoraService::signature(qint64 signIns, const QString &openid, const QString &time, const QString &key,
                                  const QString &secret)
{
    const QString text = QStringLiteral("qiandao=%1&openid=%2&timestamp=%3&key=%4&secret=%5")
                             .arg(QString::number(signIns), openid, time, key, secret);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool VelmoraService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path();
    if (path == u"/index.php" || path == u"/")
        api(request, responder);
    else if (path == kSignUpPath)
        signUpPage(request, responder);
    else if (path == kPasswordPath)
        passwordPage(request, responder);
    else
        writePage(responder, notFoundPage(), Status::NotFound);
    return true;
}

void VelmoraService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    writePage(responder, notFoundPage(), Status::NotFound);
}

void VelmoraService::api(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    // The raw "s" value: its segments are split before anything is decoded.
    QByteArray route;
    for (const QByteArray &item : request.url().query(QUrl::FullyEncoded).toLatin1().split('&')) {
        if (item.startsWith("s=")) {
            route = item.mid(2);
            break;
        }
    }
    if (!route.startsWith(kApiPrefix)) {
        writePage(responder, notFoundPage(), Status::NotFound);
        return;
    }
    const QList<QByteArray> segments = route.mid(kApiPrefix.size()).split('/');
    const QString operation = fromGb18030(QByteArray::fromPercentEncoding(segments.value(0)));
    Parameters parameters;
    for (qsizetype i = 1; i + 1 < segments.size(); i += 2) {
        const QString name = fromGb18030(QByteArray::fromPercentEncoding(segments[i]));
        if (!parameters.contains(name))
            parameters.insert(name, fromGb18030(QByteArray::fromPercentEncoding(segments[i + 1])));
    }
    const bool post = request.method() == QHttpServerRequest::Method::Post;

    QByteArray reply;
    if (operation == u"login") {
        reply = login(parameters);
    } else if (operation == u"getprojectlist") {
        reply = projectList(parameters);
    } else if (operation == u"getprojectstring") {
        reply = projectLookup(parameters);
    } else if (operation == u"deleteproject") {
        reply = projectDelete(parameters);
    } else if (operation == u"createproject") {
        reply = projectUpload(parameters, request.body(), post);
    } else if (operation == u"advice") {
        reply = feedback(parameters);
    } else if (operation == u"stat") {
        reply = ping(parameters);
    } else if (operation == u"loadproject") {
        const std::optional<QString> content = m_store.projectContent(parameters.value(QStringLiteral("projectname")));
        if (!content) {
            responder.write(QByteArray(), QByteArrayLiteral("text/plain"), Status::NotFound);
            return;
        }
        responder.write(toGb18030(*content), QByteArrayLiteral("text/plain; charset=GB18030"));
        return;
    } else {
        writePage(responder, notFoundPage(), Status::NotFound);
        return;
    }
    responder.write(reply, QByteArrayLiteral("application/json"));
}

QByteArray VelmoraService::login(const Parameters &p)
{
    const std::optional<ServiceStore::Account> account =
        m_store.logIn(p.value(QStringLiteral("username")), p.value(QStringLiteral("password")));
    if (!account)
        return failure(QStringLiteral("用户名或密码错误"));
    const qint64 signIns = account->signIns + 1;
    const QString time = m_config.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QJsonObject fields{
        {QStringLiteral("time"), time},
        {QStringLiteral("qiandao"), signIns},
        {QStringLiteral("openid"), account->openid},
        {QStringLiteral("lastlogintime"), account->lastLogin},
        {QStringLiteral("sign"), signature(signIns, account->openid, time, m_config.key, m_config.secret)}};
    return success(fields);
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
    return success({{QStringLiteral("list"), names.join(u'.')},
                    {QStringLiteral("time"), times.join(u'.')},
                    {QStringLiteral("count"), names.size()}});
}

QByteArray VelmoraService::projectLookup(const Parameters &p)
{
    const std::optional<ServiceStore::Project> project =
        m_store.project(p.value(QStringLiteral("openid")), p.value(QStringLiteral("projectname")));
    if (!project)
        return failure(QStringLiteral("工程不存在"));
    return success({{QStringLiteral("projectfilename"), project->fileName}});
}

QByteArray VelmoraService::projectDelete(const Parameters &p)
{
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
    if (!post)
        return success(); // the probe before an upload
    if (body.size() > kMaxProject)
        return failure(QStringLiteral("工程文件太大"));
    const QMap<QString, QString> form = formFields(body, &fromGb18030);
    const QString name = form.value(QStringLiteral("projectname"));
    if (name.isEmpty() || name.size() > 100)
        return failure(QStringLiteral("工程名称无效"));
    // The list reply joins names with ".", so a name holding one could not be listed.
    if (name.contains(u'.'))
        return failure(QStringLiteral("工程名称不能包含\".\""));
    // "count@line@line@...@": the file is the lines, each ended by CR LF except the last.
    const QString text = form.value(QStringLiteral("projectstring"));
    const qsizetype at = text.indexOf(u'@');
    bool counted = false;
    const int count = at < 0 ? 0 : text.left(at).toInt(&counted);
    if (!counted || count < 1 || !text.endsWith(u'@'))
        return failure(QStringLiteral("工程内容无效"));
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
    const QString computer = p.value(QStringLiteral("compname")).left(kMaxField);
    const QString user = p.value(QStringLiteral("username")).left(kMaxField);
    const QString openid = p.value(QStringLiteral("openid")).left(kMaxField);
    return m_store.addPing(computer, user, openid) ? success() : failure(QStringLiteral("服务器忙,请稍后再试"));
}

void VelmoraService::signUpPage(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    const QString title = QStringLiteral("注册新用户");
    const QString form = QStringLiteral("<form method=\"post\">") + field(QStringLiteral("用户名:"), "username", "text")
        + field(QStringLiteral("密码:"), "password", "password")
        + field(QStringLiteral("确认密码:"), "confirm", "password")
        + QStringLiteral("<p><button type=\"submit\">注册</button></p></form>");
    if (request.method() != QHttpServerRequest::Method::Post) {
        writePage(responder, page(title, form));
        return;
    }
    const QMap<QString, QString> fields = formFields(request.body().left(kMaxField), &fromUtf8);
    const QString user = fields.value(QStringLiteral("username"));
    const QString password = fields.value(QStringLiteral("password"));
    QString message;
    if (!acceptableName(user))
        message = QStringLiteral("用户名须为1到32个字符");
    else if (!acceptablePassword(password))
        message = QStringLiteral("密码须为6到128个字符");
    else if (password != fields.value(QStringLiteral("confirm")))
        message = QStringLiteral("两次输入的密码不一致");
    else if (m_store.createAccount(user, password) != ServiceStore::Result::Ok)
        message = QStringLiteral("该用户名已被使用");
    if (message.isEmpty()) {
        writePage(responder, page(title, QStringLiteral("<p>注册成功,请回到软件中登录。</p>")));
        return;
    }
    writePage(responder, page(title, QStringLiteral("<p>") + message.toHtmlEscaped() + QStringLiteral("</p>") + form),
              Status::BadRequest);
}

void VelmoraService::passwordPage(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    const QString title = QStringLiteral("修改密码");
    const QString form = QStringLiteral("<form method=\"post\">") + field(QStringLiteral("用户名:"), "username", "text")
        + field(QStringLiteral("原密码:"), "password", "password")
        + field(QStringLiteral("新密码:"), "newpassword", "password")
        + QStringLiteral("<p><button type=\"submit\">修改</button></p></form>");
    if (request.method() != QHttpServerRequest::Method::Post) {
        writePage(responder, page(title, form));
        return;
    }
    const QMap<QString, QString> fields = formFields(request.body().left(kMaxField), &fromUtf8);
    const QString newPassword = fields.value(QStringLiteral("newpassword"));
    QString message;
    if (!acceptablePassword(newPassword))
        message = QStringLiteral("新密码须为6到128个字符");
    else if (m_store.changePassword(fields.value(QStringLiteral("username")), fields.value(QStringLiteral("password")),
                                    newPassword)
             != ServiceStore::Result::Ok)
        message = QStringLiteral("用户名或原密码错误");
    if (message.isEmpty()) {
        writePage(responder, page(title, QStringLiteral("<p>密码已修改。</p>")));
        return;
    }
    writePage(responder, page(title, QStringLiteral("<p>") + message.toHtmlEscaped() + QStringLiteral("</p>") + form),
              Status::BadRequest);
}
