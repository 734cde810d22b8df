#pragma once

#include "HttpServer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QString>

#include <cstddef>
#include <functional>

// How one instance of the service runs. All state lives in the database, so several instances
// behind one address can share a PostgreSQL database.
struct ServiceConfig
{
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8080; // 0: any free port

    // Must match the client's settings ("Web" section): the login reply is signed with them.
    QString key = QStringLiteral("velmora");
    QString secret = QStringLiteral("qelvo");

    // Qt SQL driver and connection. SQLite: databaseName is the file. PostgreSQL ("QPSQL"): empty
    // host, port, user or password leave libpq's own defaults (PGHOST, PGUSER, ...) in force.
    QString driver = QStringLiteral("QSQLITE");
    QString databaseName = QStringLiteral("velmora-service.sqlite");
    QString host;
    int databasePort = -1;
    QString user;
    QString password;

    // Argon2id cost of new password hashes: 2 passes over 19 MiB, one lane, OWASP's current
    // recommendation for logins. On two shared cores this keeps 50 logins at once within the client's
    // five seconds; 64 MiB would not. Stored hashes keep their own cost and are brought up to this
    // one at the next good login.
    unsigned long long hashPasses = 2;
    std::size_t hashMemory = 19 * 1024 * 1024;
    // Hashes computed at once (each holds hashMemory); 0: one per core.
    int hashThreads = 0;
    // Logins waiting for a hash beyond this many are told the service is busy.
    int maxQueuedHashes = 200;

    HttpLimits limits;
    // A front end on this address (nginx on the same host) names the client in X-Real-IP.
    QHostAddress trustedProxy;

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};
