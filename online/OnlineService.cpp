/*
 * Holds the login state of the current run and emits changed after each logIn or logOut.
 */
#include "OnlineService.h"

OnlineService::OnlineService(QObject *parent)
    : QObject(parent)
{ }

QString OnlineService::accountCaption() const
{
    return m_loggedIn ? QStringLiteral("帐号:") + m_userName : QStringLiteral("帐号:(未登录)");
}

void OnlineService::logIn(const QString &userName, const QString &openid, const QString &signInCount,
                          const QString &lastLoginTime)
{
    m_loggedIn = true;
    m_userName = userName;
    m_openid = openid;
    m_signInCount = signInCount;
    m_lastLoginTime = lastLoginTime;
    emit changed();
}

// The user name and openid are kept; only the details of the last login are cleared.
void OnlineService::logOut()
{
    m_loggedIn = false;
    m_signInCount.clear();
    m_lastLoginTime.clear();
    emit changed();
}
