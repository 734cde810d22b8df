/*
 * Keeps passwords in memory, keyed by user name; setting a name again replaces its password, and
 * setting always reports success.
 */
#include "CredentialStore.h"

std::optional<QString> MemoryCredentialStore::password(const QString &userName) const
{
    const auto it = m_passwords.constFind(userName);
    if (it == m_passwords.cend())
        return std::nullopt;
    return *it;
}

bool MemoryCredentialStore::setPassword(const QString &userName, const QString &password)
{
    m_passwords.insert(userName, password);
    return true;
}
