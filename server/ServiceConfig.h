#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QString>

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

    // PBKDF2-HMAC-SHA256 rounds for new password hashes; stored hashes keep their own count.
    int passwordIterations = 210000;

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};
