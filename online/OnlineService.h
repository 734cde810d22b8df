#pragma once

#include <QObject>
#include <QString>

// The account of this run: logged in or out, and what the last login reported. The account
// identifier stays after a logout, so the usage ping still names the last account of the run.
class OnlineService : public QObject
{
    Q_OBJECT

public:
    explicit OnlineService(QObject *parent = nullptr);

    bool loggedIn() const { return m_loggedIn; }
    // "帐号:(未登录)" or "帐号:" + user name: the account entry of the main window's menu bar.
    QString accountCaption() const;

    const QString &userName() const { return m_userName; }
    const QString &openid() const { return m_openid; }
    const QString &signInCount() const { return m_signInCount; } // "qiandao" as received
    const QString &lastLoginTime() const { return m_lastLoginTime; } // "lastlogintime" as received

    void logIn(const QString &userName, const QString &openid, const QString &signInCount,
               const QString &lastLoginTime);
    void logOut();

signals:
    void changed();

private:
    bool m_loggedIn = false;
    QString m_userName;
    QString m_openid;
    QString m_signInCount;
    QString m_lastLoginTime;
};
