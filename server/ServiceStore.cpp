/*
 * Keeps the service's records in one SQL database, reached through a Qt SQL connection that each
 * instance names for itself. open() connects and then migrate() applies the numbered schema steps
 * inside one locked transaction. After that, every method looks the connection up by name and runs
 * prepared statements, passing each string through text() so that no NOT NULL column receives
 * NULL. The static helpers hash passwords: new hashes use Argon2id through libsodium, and PBKDF2
 * hashes are still verified. needsRehash lets logIn replace an old hash. Login throttling stores
 * one row per subject string in login_failures.
 */
#include "ServiceStore.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sodium.h>

namespace {

// Size of a PBKDF2 salt; hashPasswordPbkdf2 fills it as kSaltBytes / 4 32-bit words, so it must
// stay a multiple of 4.
constexpr int kSaltBytes = 16;
// Length of the PBKDF2 output that derive() produces and that verifyPassword compares against the
// decoded stored hash.
constexpr int kHashBytes = 32;

// Each step brings the tables from one version to the next; `schema_version` holds how many were
// taken. A database made before the steps were counted has the first step's tables already, which
// the first step leaves as they are.
const QList<QList<const char *>> kMigrations = {
    {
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
    },
    {
        "CREATE TABLE IF NOT EXISTS login_failures ("
        " subject TEXT PRIMARY KEY,"
        " failures INTEGER NOT NULL,"
        " last_failure BIGINT NOT NULL,"
        " blocked_until BIGINT NOT NULL)",
    },
};

// Any number, the same in every instance: the PostgreSQL advisory lock that orders schema changes.
constexpr qint64 kSchemaLock = 0x56454c4d4f5241; // "VELMORA"

// Failures older than this no longer count towards a wait.
constexpr qint64 kFailureWindowSeconds = 15 * 60;

const QByteArray kPbkdf2Prefix = QByteArrayLiteral("pbkdf2-sha256$");

// PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes, giving kHashBytes bytes; hashing and
// checking both go through here, so they agree by construction.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

// Qt SQL binds a null QString as NULL; every column here is NOT NULL text.
QString text(const QString &value)
{
    // A null QString becomes an empty one; a non-null value, empty or not, passes unchanged.
    return value.isNull() ? QStringLiteral("") : value;
}

// Compares equal-length arrays by OR-ing every byte difference and tests the total only once at
// the end, so the loop runs over all bytes whatever they hold; a length mismatch returns at once.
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

// Each instance gets its own connection name (a fresh UUID), so two stores in one process never
// share a QSqlDatabase connection.
ServiceStore::ServiceStore(const ServiceConfig &config)
    : m_config(config)
    , m_connection(QStringLiteral("velmora-service-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

ServiceStore::~ServiceStore()
{
    {
        // Looks the connection up without opening it; the handle lives only inside this block, so
        // it is released before removeDatabase, which expects no copy of the connection to remain.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ServiceStore::open(QString *error)
{
    // Registers the connection under this instance's name; every later call finds it through
    // QSqlDatabase::database(m_connection).
    QSqlDatabase db = QSqlDatabase::addDatabase(m_config.driver, m_connection);
    db.setDatabaseName(m_config.databaseName);
    // Empty host, user or password and a port of 0 or less leave the driver's defaults in place.
    if (!m_config.host.isEmpty())
        db.setHostName(m_config.host);
    if (m_config.databasePort > 0)
        db.setPort(m_config.databasePort);
    if (!m_config.user.isEmpty())
        db.setUserName(m_config.user);
    if (!m_config.password.isEmpty())
        db.setPassword(m_config.password);
    // Another process writing the same file makes a statement wait, not fail.
    if (m_config.driver == u"QSQLITE")
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    // On failure the driver's message goes to `error` if one was given, and no migration is
    // attempted.
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // A write-ahead log: readers never wait for a writer, and a commit is one append, synced to disk
    // at checkpoints rather than each time (a power cut may lose the last commits, never the file's
    // consistency). A sync per login would hold up every other request on a busy disk.
    if (m_config.driver == u"QSQLITE") {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    // open() succeeds only if the schema also reaches the current version.
    return migrate(error);
}

bool ServiceStore::migrate(QString *error)
{
    // The connection is already open, because only open() calls this.
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    const bool postgres = m_config.driver == u"QPSQL";
    QSqlQuery query(db);
    // Every failure path reports the failing statement's message and ends the transaction, which
    // on PostgreSQL also releases the advisory lock.
    const auto fail = [&](const QSqlQuery &failed) {
        if (error)
            *error = failed.lastError().text();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // SQLite: an immediate transaction holds the file's write lock from the start. PostgreSQL: a
    // transaction-scoped advisory lock, since two CREATE TABLE IF NOT EXISTS at once can still
    // collide in its catalogue.
    if (!query.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return fail(query);
    // The lock is held until COMMIT or ROLLBACK, so a second instance waits here until the first
    // has finished its steps.
    if (postgres && !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLock)))
        return fail(query);
    // "already exists, skipping" on every start is no news.
    if (postgres && !query.exec(QStringLiteral("SET LOCAL client_min_messages = warning")))
        return fail(query);
    // This table exists before the version is read, so a database that has never been migrated
    // reads as version 0.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")))
        return fail(query);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
        return fail(query);
    // On an empty table, MAX gives one row holding NULL, and toInt() turns NULL into 0.
    const int current = query.next() ? query.value(0).toInt() : 0;
    // A database migrated by a build with more steps is left untouched rather than treated as
    // current.
    if (current > kMigrations.size()) {
        if (error)
            *error = QStringLiteral("the database is of a newer version (%1) of the service").arg(current);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    // Only the steps not yet taken run. For example, with current 1 and two steps, only the
    // login_failures table is created; with current 0, both steps run.
    for (qsizetype step = current; step < kMigrations.size(); ++step) {
        for (const char *statement : kMigrations[step]) {
            if (!query.exec(QString::fromLatin1(statement)))
                return fail(query);
        }
    }
    // The table keeps a single row: the old one is deleted and the step count is written, so MAX
    // reads it back next time.
    if (current < kMigrations.size()) {
        if (!query.exec(QStringLiteral("DELETE FROM schema_version")))
            return fail(query);
        if (!query.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(kMigrations.size())))
            return fail(query);
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail(query);
    return true;
}

// Runs a trivial query and needs a row back; a closed or broken connection fails either the exec
// or the next.
bool ServiceStore::isReachable()
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    return query.exec(QStringLiteral("SELECT 1")) && query.next();
}

QString ServiceStore::stamp() const
{
    // Fixed-width, most-significant-first text, so a string sort matches time order; projects()
    // relies on this when it orders by `uploaded`.
    return m_config.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Returns libsodium's self-describing string, which stores the salt and the cost with the hash, so
// verifyPassword and needsRehash need no other input.
QString ServiceStore::hashPassword(const QString &password, const PasswordCost &cost)
{
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // sodium_init may be called repeatedly; a result below zero means libsodium could not start.
    if (sodium_init() < 0
        || crypto_pwhash_str_alg(out, bytes.constData(), bytes.size(), cost.passes, cost.memory,
                                 crypto_pwhash_ALG_ARGON2ID13)
            != 0)
        return {}; // out of memory; an empty hash matches no password
    // libsodium writes a NUL-terminated ASCII string into `out`, so fromLatin1 stops at that
    // terminator.
    return QString::fromLatin1(out);
}

QString ServiceStore::hashPasswordPbkdf2(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Fills the salt four bytes at a time from the system's secure generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    // The first arg fills %1 with the round count, and the two-string arg then fills %2 and %3
    // with the Base64 salt and hash.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

// Chooses the scheme by the stored string's form: the Argon2id prefix goes to libsodium, and
// anything else must split into exactly four PBKDF2 parts. An empty or malformed string returns
// false.
bool ServiceStore::verifyPassword(const QString &password, const QString &stored)
{
    const QByteArray hash = stored.toLatin1();
    if (hash.startsWith("$argon2id$")) {
        const QByteArray bytes = password.toUtf8();
        return sodium_init() >= 0 && crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
    }
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A non-numeric, zero or negative round count is refused before any derivation runs.
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // Undecodable Base64 yields bytes whose length differs from kHashBytes, and sameBytes then
    // returns false.
    return sameBytes(derive(password, salt, iterations), expected);
}

bool ServiceStore::needsRehash(const QString &stored, const PasswordCost &cost)
{
    const QByteArray hash = stored.toLatin1();
    // Any hash that is not Argon2id, such as the PBKDF2 kind, always asks for a rehash, so those
    // accounts move to Argon2id at their next successful login.
    if (!hash.startsWith("$argon2id$"))
        return true;
    // Also true when the stored passes or memory differ from `cost`, and when libsodium cannot
    // start.
    return sodium_init() < 0 || crypto_pwhash_str_needs_rehash(hash.constData(), cost.passes, cost.memory) != 0;
}

QString ServiceStore::newToken()
{
    quint32 words[4];
    // Sixteen random bytes give 32 hex digits; the result serves both as an account's openid and
    // as a project's download file name.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

ServiceStore::Result ServiceStore::createAccount(const QString &userName, const QString &password)
{
    // Checking first avoids hashing a password for a name that is already taken; insertAccount
    // checks again after the hash is made.
    if (passwordHash(userName))
        return Result::Exists;
    return insertAccount(userName, hashPassword(password, passwordCost()));
}

ServiceStore::Result ServiceStore::insertAccount(const QString &userName, const QString &passwordHash)
{
    // Runs on the calling thread without hashing, which is why the service calls it from the hash
    // pool's completion callback.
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
    query.addBindValue(text(passwordHash));
    // The openid is a fresh token, never derived from the name; the UNIQUE constraint on the
    // column refuses any repeat.
    query.addBindValue(text(newToken()));
    query.addBindValue(text(QString()));
    query.addBindValue(text(now));
    // A second instance may have taken the name in between: the key refuses it then.
    return query.exec() ? Result::Ok : Result::Exists;
}

ServiceStore::Result ServiceStore::changePassword(const QString &userName, const QString &oldPassword,
                                                  const QString &newPassword)
{
    // Unknown names and wrong old passwords both give Refused, so the result does not tell them
    // apart.
    const std::optional<QString> stored = passwordHash(userName);
    if (!stored || !verifyPassword(oldPassword, *stored))
        return Result::Refused;
    return setPasswordHash(userName, hashPassword(newPassword, passwordCost()));
}

std::optional<QString> ServiceStore::passwordHash(const QString &userName)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT password_hash FROM accounts WHERE username = ?"));
    query.addBindValue(text(userName));
    // A query error and a missing account both give nullopt.
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

ServiceStore::Result ServiceStore::setPasswordHash(const QString &userName, const QString &passwordHash)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("UPDATE accounts SET password_hash = ? WHERE username = ?"));
    query.addBindValue(text(passwordHash));
    query.addBindValue(text(userName));
    if (!query.exec())
        return Result::Failed;
    // No matching row gives NotFound, and the stored hash is unchanged.
    return query.numRowsAffected() > 0 ? Result::Ok : Result::NotFound;
}

std::optional<ServiceStore::Account> ServiceStore::logIn(const QString &userName, const QString &password)
{
    const std::optional<QString> stored = passwordHash(userName);
    if (!stored || !verifyPassword(password, *stored))
        return std::nullopt;
    const PasswordCost cost = passwordCost();
    // A new hash is computed only when the stored one is of an older kind or cost; an empty string
    // tells recordLogin to keep the stored hash.
    return recordLogin(userName, needsRehash(*stored, cost) ? hashPassword(password, cost) : QString());
}

std::optional<ServiceStore::Account> ServiceStore::recordLogin(const QString &userName, const QString &newHash)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // The row is read before the update, so the returned sign-in count and last login are those
    // from before this login.
    query.prepare(QStringLiteral("SELECT openid, sign_ins, last_login FROM accounts WHERE username = ?"));
    query.addBindValue(text(userName));
    if (!query.exec() || !query.next())
        return std::nullopt;
    Account account{userName, query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toString()};
    if (newHash.isEmpty()) {
        query.prepare(QStringLiteral("UPDATE accounts SET sign_ins = sign_ins + 1, last_login = ? WHERE username = ?"));
    } else {
        query.prepare(QStringLiteral(
            "UPDATE accounts SET sign_ins = sign_ins + 1, last_login = ?, password_hash = ? WHERE username = ?"));
    }
    // Placeholders are bound in order: the time, then the hash only when the statement has that
    // column, then the name.
    query.addBindValue(text(stamp()));
    if (!newHash.isEmpty())
        query.addBindValue(newHash);
    query.addBindValue(text(userName));
    if (!query.exec())
        return std::nullopt;
    return account;
}

qint64 ServiceStore::loginDelay(const QString &subject)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT blocked_until FROM login_failures WHERE subject = ?"));
    query.addBindValue(text(subject));
    if (!query.exec() || !query.next())
        return 0;
    // Seconds left until blocked_until, never negative; a subject with no row, or a failed query,
    // waits 0.
    return qMax<qint64>(0, query.value(0).toLongLong() - m_config.now().toSecsSinceEpoch());
}

void ServiceStore::noteLoginFailure(const QString &subject, int freeFailures, int maxDelay)
{
    const qint64 now = m_config.now().toSecsSinceEpoch();
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT failures, last_failure FROM login_failures WHERE subject = ?"));
    query.addBindValue(text(subject));
    // A subject with no row, one whose last failure is kFailureWindowSeconds or more in the past,
    // or a failed read starts the count again at 1.
    qint64 failures = 1;
    if (query.exec() && query.next() && now - query.value(1).toLongLong() < kFailureWindowSeconds)
        failures = query.value(0).toLongLong() + 1;
    const qint64 over = failures - freeFailures;
    // Only failures beyond the free ones cause a wait, doubling from one second. For example, with
    // 5 free failures and a maxDelay of 60, the 6th failure waits 1 second, the 7th 2, the 8th 4,
    // and the 12th and later 60. The shift is capped at 30 so it cannot overflow.
    const qint64 delay = over <= 0 ? 0 : qMin<qint64>(maxDelay, qint64(1) << qMin<qint64>(over - 1, 30));
    // An upsert written in syntax that both SQLite and PostgreSQL accept; it replaces all three
    // counters of an existing subject.
    query.prepare(QStringLiteral("INSERT INTO login_failures (subject, failures, last_failure, blocked_until)"
                                 " VALUES (?, ?, ?, ?) ON CONFLICT (subject) DO UPDATE SET"
                                 " failures = excluded.failures, last_failure = excluded.last_failure,"
                                 " blocked_until = excluded.blocked_until"));
    query.addBindValue(text(subject));
    query.addBindValue(failures);
    query.addBindValue(now);
    query.addBindValue(now + delay);
    // The result is not checked, so a failed write leaves the previous counts in place.
    query.exec();
}

void ServiceStore::clearLoginFailures(const QString &subject)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("DELETE FROM login_failures WHERE subject = ?"));
    query.addBindValue(text(subject));
    // Removes the whole record, so the next failure counts from 1 again with no wait.
    query.exec();
}

bool ServiceStore::accountExists(const QString &openid)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE openid = ?"));
    query.addBindValue(text(openid));
    // A query error reads as a missing account.
    return query.exec() && query.next();
}

QList<ServiceStore::Project> ServiceStore::projects(const QString &openid)
{
    QList<Project> result;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // Oldest upload first, with ties broken by name; an unknown openid or a query error gives an
    // empty list.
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
    // The name is returned as given, since the key is the pair of openid and name.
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
    // A fresh token on every save, on insert and on replace alike.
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
    // Deleting nothing gives NotFound rather than Ok.
    return query.numRowsAffected() > 0 ? Result::Ok : Result::NotFound;
}

std::optional<QString> ServiceStore::projectContent(const QString &fileName)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // The lookup uses the download name alone, without the owner's openid; the name's uniqueness
    // is what selects a single row.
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
    // Each entry is stamped with the store's clock.
    query.addBindValue(text(stamp()));
    query.addBindValue(text(name));
    query.addBindValue(text(contact));
    query.addBindValue(text(advice));
    return query.exec();
}

bool ServiceStore::addPing(const QString &computerName, const QString &userName, const QString &openid)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // Every call appends a row; repeated pings from one computer are not merged.
    query.prepare(QStringLiteral("INSERT INTO pings (received, compname, username, openid) VALUES (?, ?, ?, ?)"));
    query.addBindValue(text(stamp()));
    query.addBindValue(text(computerName));
    query.addBindValue(text(userName));
    query.addBindValue(text(openid));
    return query.exec();
}
