#pragma once

#include "ServiceConfig.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

// The service's records in one SQL database: accounts, their projects, feedback and usage pings.
// Every call is one statement or one transaction; nothing is cached between requests.
class ServiceStore
{
public:
    struct Account
    {
        QString userName;
        QString openid;
        qint64 signIns = 0;
        QString lastLogin;
    };
    struct Project
    {
        QString name;
        QString uploaded;
        QString fileName;
    };
    enum class Result
    {
        Ok,
        Exists,
        NotFound,
        Refused,
        Failed
    };

    // Cost of an Argon2id hash: passes over `memory` bytes.
    struct PasswordCost
    {
        unsigned long long passes;
        std::size_t memory;
    };

    explicit ServiceStore(const ServiceConfig &config);
    ~ServiceStore();
    ServiceStore(const ServiceStore &) = delete;
    ServiceStore &operator=(const ServiceStore &) = delete;

    // Opens the database and brings its tables up to the current version. Instances that start
    // together take turns (a lock in the database), so each finds the tables whole or absent.
    bool open(QString *error = nullptr);
    // The database answers.
    bool isReachable();

    // These hash on the calling thread; the service hashes elsewhere and uses the calls below.
    Result createAccount(const QString &userName, const QString &password);
    Result changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword);
    // Checks the password; on success counts the sign-in and gives the account as it was before it.
    std::optional<Account> logIn(const QString &userName, const QString &password);

    Result insertAccount(const QString &userName, const QString &passwordHash);
    std::optional<QString> passwordHash(const QString &userName);
    Result setPasswordHash(const QString &userName, const QString &passwordHash);
    // Counts a sign-in (the password was checked) and gives the account as it was before it;
    // a non-empty `newHash` replaces the stored hash.
    std::optional<Account> recordLogin(const QString &userName, const QString &newHash = {});
    bool accountExists(const QString &openid);

    // Failed logins per subject (an account, an address, or both): the seconds until the next
    // try is taken, 0 when it is taken now.
    qint64 loginDelay(const QString &subject);
    // After `freeFailures` failures within a quarter of an hour each further one doubles the
    // wait, from one second up to `maxDelay` seconds.
    void noteLoginFailure(const QString &subject, int freeFailures, int maxDelay);
    void clearLoginFailures(const QString &subject);

    QList<Project> projects(const QString &openid);
    std::optional<Project> project(const QString &openid, const QString &name);
    // Replaces a project of the same name.
    Result saveProject(const QString &openid, const QString &name, const QString &content);
    Result removeProject(const QString &openid, const QString &name);
    std::optional<QString> projectContent(const QString &fileName);

    bool addFeedback(const QString &name, const QString &contact, const QString &text);
    bool addPing(const QString &computerName, const QString &userName, const QString &openid);

    // Argon2id in libsodium's string form ("$argon2id$v=19$m=...,t=...,p=1$salt$hash").
    static QString hashPassword(const QString &password, const PasswordCost &cost);
    // The hashes of accounts made before Argon2id: salted PBKDF2-HMAC-SHA256,
    // "pbkdf2-sha256$rounds$salt$hash" (Base64 parts). Still read, no longer written.
    static QString hashPasswordPbkdf2(const QString &password, int iterations);
    static bool verifyPassword(const QString &password, const QString &stored);
    // The stored hash is of an older kind or cost than `cost` asks for.
    static bool needsRehash(const QString &stored, const PasswordCost &cost);
    // 128 random bits from the system's secure source, as 32 hexadecimal digits.
    static QString newToken();

    PasswordCost passwordCost() const { return {m_config.hashPasses, m_config.hashMemory}; }

private:
    QString stamp() const;
    bool migrate(QString *error);

    ServiceConfig m_config;
    QString m_connection;
};
