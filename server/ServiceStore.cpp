#include "ServiceStore.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts ("
    " username TEXT PRIMARY KEY,"
    " password_hash TEXT NOT NULL,"
    " openid TEXT NOT NULL UNIQUE,"
    " sign_ins INTEGER NOT NULL,"
    " last_login TEXT NOT NULL,"
    " created TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS projects ("
    " openid TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " uploaded TEXT NOT NULL,"
    " filename TEXT NOT NULL UNIQUE,"
    " content TEXT NOT NULL,"
    " PRIMARY KEY (openid, name))",
    "CREATE TABLE IF NOT EXISTS feedback ("
    " received TEXT NOT NULL, name TEXT NOT NULL, contact TEXT NOT NULL, advice TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS pings ("
    " received TEXT NOT NULL, compname TEXT NOT NULL, username TEXT NOT NULL, openid TEXT NOT NULL)",
};

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

// Qt SQL binds a null QString as NULL; every column here is NOT NULL text.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

ServiceStore::ServiceStore(const ServiceConfig &config)
    : m_config(config)
    , m_connection(QStringLiteral("velmora-service-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

ServiceStore::~ServiceStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ServiceStore::open(QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_config.driver, m_connection);
    db.setDatabaseName(m_config.databaseName);
    if (!m_config.host.isEmpty())
        db.setHostName(m_config.host);
    if (m_config.databasePort > 0)
        db.setPort(m_config.databasePort);
    if (!m_config.user.isEmpty())
        db.setUserName(m_config.user);
    if (!m_config.password.isEmpty())
        db.setPassword(m_config.password);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    for (const char *statement : kSchema) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(statement))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

QString ServiceStore::stamp() const
{
    return m_config.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ServiceStore::hashPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool ServiceStore::verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(derive(password, salt, iterations), expected);
}

QString ServiceStore::newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

ServiceStore::Result ServiceStore::createAccount(const QString &userName, const QString &password)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE username = ?"));
    query.addBindValue(text(userName));
    if (!query.exec())
        return Result::Failed;
    if (query.next())
        return Result::Exists;
    const QString now = stamp();
    query.prepare(QStringLiteral("INSERT INTO accounts (username, password_hash, openid, sign_ins, last_login, created)"
                                 " VALUES (?, ?, ?, 0, ?, ?)"));
    query.addBindValue(text(userName));
    query.addBindValue(text(hashPassword(password, m_config.passwordIterations)));
    query.addBindValue(text(newToken()));
    query.addBindValue(text(QString()));
    query.addBindValue(text(now));
    // A second instance may have taken the name in between: the key refuses it then.
    return query.exec() ? Result::Ok : Result::Exists;
}

ServiceStore::Result ServiceStore::changePassword(const QString &userName, const QString &oldPassword,
                                                  const QString &newPassword)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT password_hash FROM accounts WHERE username = ?"));
    query.addBindValue(text(userName));
    if (!query.exec())
        return Result::Failed;
    if (!query.next() || !verifyPassword(oldPassword, query.value(0).toString()))
        return Result::Refused;
    query.prepare(QStringLiteral("UPDATE accounts SET password_hash = ? WHERE username = ?"));
    query.addBindValue(text(hashPassword(newPassword, m_config.passwordIterations)));
    query.addBindValue(text(userName));
    return query.exec() ? Result::Ok : Result::Failed;
}

std::optional<ServiceStore::Account> ServiceStore::logIn(const QString &userName, const QString &password)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(
        QStringLiteral("SELECT password_hash, openid, sign_ins, last_login FROM accounts WHERE username = ?"));
    query.addBindValue(text(userName));
    if (!query.exec() || !query.next() || !verifyPassword(password, query.value(0).toString()))
        return std::nullopt;
    Account account{userName, query.value(1).toString(), query.value(2).toLongLong(), query.value(3).toString()};
    query.prepare(QStringLiteral("UPDATE accounts SET sign_ins = sign_ins + 1, last_login = ? WHERE username = ?"));
    query.addBindValue(text(stamp()));
    query.addBindValue(text(userName));
    if (!query.exec())
        return std::nullopt;
    return account;
}

bool ServiceStore::accountExists(const QString &openid)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE openid = ?"));
    query.addBindValue(text(openid));
    return query.exec() && query.next();
}

QList<ServiceStore::Project> ServiceStore::projects(const QString &openid)
{
    QList<Project> result;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT name, uploaded, filename FROM projects WHERE openid = ?"
                                 " ORDER BY uploaded, name"));
    query.addBindValue(text(openid));
    if (!query.exec())
        return result;
    while (query.next())
        result.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return result;
}

std::optional<ServiceStore::Project> ServiceStore::project(const QString &openid, const QString &name)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT uploaded, filename FROM projects WHERE openid = ? AND name = ?"));
    query.addBindValue(text(openid));
    query.addBindValue(text(name));
    if (!query.exec() || !query.next())
        return std::nullopt;
    return Project{name, query.value(0).toString(), query.value(1).toString()};
}

ServiceStore::Result ServiceStore::saveProject(const QString &openid, const QString &name, const QString &content)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // A new download name with every upload, so an old link stops working.
    query.prepare(
        QStringLiteral("INSERT INTO projects (openid, name, uploaded, filename, content) VALUES (?, ?, ?, ?, ?)"
                       " ON CONFLICT (openid, name) DO UPDATE SET uploaded = excluded.uploaded,"
                       " filename = excluded.filename, content = excluded.content"));
    query.addBindValue(text(openid));
    query.addBindValue(text(name));
    query.addBindValue(text(stamp()));
    query.addBindValue(text(newToken()));
    query.addBindValue(text(content));
    return query.exec() ? Result::Ok : Result::Failed;
}

ServiceStore::Result ServiceStore::removeProject(const QString &openid, const QString &name)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("DELETE FROM projects WHERE openid = ? AND name = ?"));
    query.addBindValue(text(openid));
    query.addBindValue(text(name));
    if (!query.exec())
        return Result::Failed;
    return query.numRowsAffected() > 0 ? Result::Ok : Result::NotFound;
}

std::optional<QString> ServiceStore::projectContent(const QString &fileName)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT content FROM projects WHERE filename = ?"));
    query.addBindValue(text(fileName));
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

bool ServiceStore::addFeedback(const QString &name, const QString &contact, const QString &advice)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT INTO feedback (received, name, contact, advice) VALUES (?, ?, ?, ?)"));
    query.addBindValue(text(stamp()));
    query.addBindValue(text(name));
    query.addBindValue(text(contact));
    query.addBindValue(text(advice));
    return query.exec();
}

bool ServiceStore::addPing(const QString &computerName, const QString &userName, const QString &openid)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT INTO pings (received, compname, username, openid) VALUES (?, ?, ?, ?)"));
    query.addBindValue(text(stamp()));
    query.addBindValue(text(computerName));
    query.addBindValue(text(userName));
    query.addBindValue(text(openid));
    return query.exec();
}
