#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Where the remembered password lives. The settings file keeps only the user name; the program's
// store is the system keychain, and tests use the memory store.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;
    virtual std::optional<QString> password(const QString &userName) const = 0;
    // False when the password could not be kept; the login still counts, it is just not remembered.
    virtual bool setPassword(const QString &userName, const QString &password) = 0;
};

class MemoryCredentialStore : public CredentialStore
{
public:
    std::optional<QString> password(const QString &userName) const override;
    bool setPassword(const QString &userName, const QString &password) override;

private:
    QHash<QString, QString> m_passwords;
};
