#pragma once

#include "WebApi.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class CredentialStore;
class OnlineService;
class Settings;
class WebTransfer;

// The login with the login window's two fields, interactive ("normal") or at start-up
// ("Special"). The window disables its button while running() and restores it on finished().
class LoginCheck : public QObject
{
    Q_OBJECT

public:
    enum class Kind
    {
        Normal,
        Special
    };

    struct Credentials
    {
        QString userName;
        QString password;
    };

    struct Outcome
    {
        Kind kind = Kind::Normal;
        bool loggedIn = false;
        // After a "normal" login the window shows the user window and refreshes its project list.
        bool showUserWindow = false;
        OnlineNotice notice;
    };

    static inline const RequestMessages kMessages{QStringLiteral("登录失败:无法连接到远程服务器,请稍后再试"),
                                                  QStringLiteral("登录失败(")};
    static inline const QString kRefused = QStringLiteral("非法请求，请重新操作");

    LoginCheck(OnlineService *account, const Settings *settings, CredentialStore *store, WebApiConfig config,
               QObject *parent = nullptr);

    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // What the login window's fields show at start-up. A password left in clear in the settings file by
    // an older version moves into the credential store and out of the file.
    Credentials storedCredentials();

    // Starts the login; false when it did not start (an empty field, or a login still running), with
    // the toast for an interactive login in *refusal.
    bool checkLogin(Kind kind, const QString &userName, const QString &password, OnlineNotice *refusal = nullptr);
    bool running() const;

signals:
    void finished(const LoginCheck::Outcome &outcome);

private:
    void onReply(Kind kind, const QString &userName, const QString &password, const WebResult &result);

    OnlineService *m_account;
    const Settings *m_settings;
    CredentialStore *m_store;
    WebApiConfig m_config;
    WebTransfer *m_transfer;
    std::function<QDateTime()> m_now;
};
