#pragma once

#include "ServiceConfig.h"

#include <QList>
#include <QString>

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

    explicit ServiceStore(const ServiceConfig &config);
    ~ServiceStore();
    ServiceStore(const ServiceStore &) = delete;
    ServiceStore &operator=(const ServiceStore &) = delete;

    // Opens the database and creates the tables that are missing.
    bool open(QString *error = nullptr);

    Result createAccount(const QString &userName, const QString &password);
    Result changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword);
    // Checks the password; on success counts the sign-in and gives the account as it was before it.
    std::optional<Account> logIn(const QString &userName, const QString &password);
    bool accountExists(const QString &openid);

    QList<Project> projects(const QString &openid);
    std::optional<Project> project(const QString &openid, const QString &name);
    // Replaces a project of the same name.
    Result saveProject(const QString &openid, const QString &name, const QString &content);
    Result removeProject(const QString &openid, const QString &name);
    std::optional<QString> projectContent(const QString &fileName);

    bool addFeedback(const QString &name, const QString &contact, const QString &text);
    bool addPing(const QString &computerName, const QString &userName, const QString &openid);

    // Salted PBKDF2-HMAC-SHA256: "pbkdf2-sha256$rounds$salt$hash" (Base64 parts).
    static QString hashPassword(const QString &password, int iterations);
    static bool verifyPassword(const QString &password, const QString &stored);
    // 128 random bits from the system's secure source, as 32 hexadecimal digits.
    static QString newToken();

private:
    QString stamp() const;

    ServiceConfig m_config;
    QString m_connection;
};
