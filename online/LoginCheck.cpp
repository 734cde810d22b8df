/*
 * Runs a login against the web service and, only on a genuine reply, saves the account. checkLogin
 * checks the fields and starts one GET through its own WebTransfer. The reply comes back later on
 * the event loop to onReply, which checks it with LoginReply, saves the name and password, and
 * marks the OnlineService logged in. Every started login ends in exactly one finished signal.
 */
#include "LoginCheck.h"

#include "CredentialStore.h"
#include "LoginReply.h"
#include "OnlineService.h"
#include "Settings.h"
#include "SettingsSchema.h"

using SettingsSchema::Key;

// m_now reads the local wall clock by default; setClock swaps it so the freshness check can run
// against a fixed time.
LoginCheck::LoginCheck(OnlineService *account, const Settings *settings, CredentialStore *store, WebApiConfig config,
                       QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_settings(settings)
    , m_store(store)
    , m_config(std::move(config))
    , m_transfer(new WebTransfer(this))
    , m_now([] { return QDateTime::currentDateTime(); })
{ }

LoginCheck::Credentials LoginCheck::storedCredentials()
{
    Credentials credentials;
    credentials.userName = m_settings->read(Key::Username);
    const QString legacy = m_settings->read(Key::Password);
    // A clear copy wins over the store and is returned as is. It is cleared only when there is a
    // user name to file it under and the store accepts it; otherwise it stays in place for the
    // next start.
    if (!legacy.isEmpty()) {
        // Only drop the clear copy once the store holds it, so nothing is lost.
        if (!credentials.userName.isEmpty() && m_store->setPassword(credentials.userName, legacy))
            m_settings->write(Key::Password, QString());
        credentials.password = legacy;
        return credentials;
    }
    // Without a user name the store is not asked, and the password stays empty.
    if (!credentials.userName.isEmpty())
        credentials.password = m_store->password(credentials.userName).value_or(QString());
    return credentials;
}

bool LoginCheck::running() const
{
    return m_transfer->isBusy();
}

bool LoginCheck::checkLogin(Kind kind, const QString &userName, const QString &password, OnlineNotice *refusal)
{
    OnlineNotice notice;
    if (userName.isEmpty())
        notice = OnlineNotice::toast(QStringLiteral("用户名不能为空"));
    else if (password.isEmpty())
        notice = OnlineNotice::toast(QStringLiteral("密码不能为空"));
    // A running login is refused too, with an empty notice. A start-up ("Special") login never
    // gets the toast, so nothing shows at start-up.
    if (!notice.text.isEmpty() || running()) {
        if (refusal)
            *refusal = kind == Kind::Normal ? notice : OnlineNotice();
        return false;
    }
    m_transfer->fetch(
        m_config.address(WebRequest::login(userName, password)), WebRequest::kLoginTimeout,
        [this, kind, userName, password](const WebResult &result) { onReply(kind, userName, password, result); });
    return true;
}

void LoginCheck::onReply(Kind kind, const QString &userName, const QString &password, const WebResult &result)
{
    Outcome outcome;
    outcome.kind = kind;
    const ApiReply reply = WebReply::parse(result);
    outcome.notice = WebReply::commonNotice(reply, kMessages);
    // A failed transfer, or a state other than 1, ends here with the common notice, and nothing is
    // saved.
    if (!reply.succeeded()) {
        emit finished(outcome);
        return;
    }
    // A reply with state 1 but an old time or a wrong signature is refused with kRefused, and
    // nothing is saved.
    if (LoginReply::check(reply.data, m_now(), m_config.key, m_config.secret) != LoginReply::Verdict::Genuine) {
        outcome.notice = OnlineNotice::warning(kRefused);
        emit finished(outcome);
        return;
    }
    // Saving happens only past both checks, so a refused login leaves the previous account's
    // details in place.
    m_settings->write(Key::Username, userName);
    if (!m_settings->read(Key::Password).isEmpty())
        m_settings->write(Key::Password, QString());
    m_store->setPassword(userName, password);
    m_account->logIn(userName, reply.data.value(QStringLiteral("openid")).toText(),
                     reply.data.value(QStringLiteral("qiandao")).toText(),
                     reply.data.value(QStringLiteral("lastlogintime")).toText());
    outcome.loggedIn = true;
    outcome.showUserWindow = kind == Kind::Normal;
    emit finished(outcome);
}
