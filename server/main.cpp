// velmora-server: the program's web service. One command starts it on this machine with an SQLite
// file in the working folder; options choose the address, the database and the signing words.
#include "VelmoraService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The application object has to exist before the parser processes its arguments. Its event
    // loop, entered at the end, is where the service does its work.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-server"));

    ServiceConfig config;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Web service of the Velmora picker"));
    parser.addHelpOption();
    // Each option's default is read from a default-constructed ServiceConfig, so --help shows the
    // built-in values and an option left out writes the same value back below.
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                    QStringLiteral("address"), config.address.toString());
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on."), QStringLiteral("port"),
                                  QString::number(config.port));
    const QCommandLineOption driver(QStringLiteral("db-driver"), QStringLiteral("Qt SQL driver: QSQLITE or QPSQL."),
                                    QStringLiteral("driver"), config.driver);
    const QCommandLineOption name(QStringLiteral("db-name"),
                                  QStringLiteral("SQLite file, or PostgreSQL database name."), QStringLiteral("name"),
                                  config.databaseName);
    // The PostgreSQL host, port and user have no default, so an unset one reads back as an empty
    // string.
    const QCommandLineOption host(QStringLiteral("db-host"), QStringLiteral("PostgreSQL host."),
                                  QStringLiteral("host"));
    const QCommandLineOption dbPort(QStringLiteral("db-port"), QStringLiteral("PostgreSQL port."),
                                    QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("db-user"), QStringLiteral("PostgreSQL user."),
                                  QStringLiteral("user"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Service key (the client's Web/ApiKey)."),
                                 QStringLiteral("key"), config.key);
    const QCommandLineOption proxy(QStringLiteral("trusted-proxy"),
                                   QStringLiteral("Address of a front end that names the client in X-Real-IP."),
                                   QStringLiteral("address"));
    const QCommandLineOption headerTimeout(
        QStringLiteral("header-timeout"), QStringLiteral("Seconds a client has to send a request's headers."),
        QStringLiteral("seconds"), QString::number(config.limits.headerTimeout.count() / 1000));
    const QCommandLineOption idleTimeout(
        QStringLiteral("idle-timeout"), QStringLiteral("Seconds a silent connection is kept."),
        QStringLiteral("seconds"), QString::number(config.limits.idleTimeout.count() / 1000));
    const QCommandLineOption perAddress(
        QStringLiteral("connections-per-address"), QStringLiteral("Open connections one client address may hold."),
        QStringLiteral("count"), QString::number(config.limits.maxConnectionsPerAddress));
    parser.addOptions(
        {listen, port, driver, name, host, dbPort, user, key, proxy, headerTimeout, idleTimeout, perAddress});
    // process() prints help or a parse error and ends the program itself, so the code below runs
    // only after parsing succeeded.
    parser.process(app);

    // Secrets come from the environment, not the command line, which every user of the machine can read.
    config.address = QHostAddress(parser.value(listen));
    // Text that is not a whole number reads as port 0.
    config.port = quint16(parser.value(port).toUInt());
    config.driver = parser.value(driver);
    config.databaseName = parser.value(name);
    config.host = parser.value(host);
    // -1 marks an unset --db-port, since an empty value cannot be kept in the int field.
    config.databasePort = parser.isSet(dbPort) ? parser.value(dbPort).toInt() : -1;
    config.user = parser.value(user);
    // The database password comes only from VELMORA_DB_PASSWORD and is empty when that variable is
    // not set.
    config.password = qEnvironmentVariable("VELMORA_DB_PASSWORD");
    config.key = parser.value(key);
    if (parser.isSet(proxy))
        config.trustedProxy = QHostAddress(parser.value(proxy));
    // The defaults above divide the stored count by 1000 to show seconds, so the limits hold
    // milliseconds. Here the typed seconds go back in, and qMax turns 0, negatives or text into 1
    // second: "abc" → 0 → 1.
    config.limits.headerTimeout = std::chrono::seconds(qMax(1, parser.value(headerTimeout).toInt()));
    config.limits.idleTimeout = std::chrono::seconds(qMax(1, parser.value(idleTimeout).toInt()));
    // The same floor keeps at least one connection per address.
    config.limits.maxConnectionsPerAddress = qMax(1, parser.value(perAddress).toInt());
    // Unlike the password, the signing secret keeps its built-in default unless the variable
    // exists.
    if (qEnvironmentVariableIsSet("VELMORA_API_SECRET"))
        config.secret = qEnvironmentVariable("VELMORA_API_SECRET");

    // The database opens before listening, so the port is never taken when the store cannot be
    // used. Either failure prints to stderr and exits with 1.
    VelmoraService service(config);
    QString error;
    if (!service.open(&error)) {
        std::fprintf(stderr, "velmora-server: cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    // start() reports the port actually bound, or 0 on failure. That port, not the requested one,
    // goes into the printed address.
    const quint16 bound = service.start();
    if (bound == 0) {
        std::fprintf(stderr, "velmora-server: cannot listen on %s:%u\n", qPrintable(config.address.toString()),
                     unsigned(config.port));
        return 1;
    }
    std::printf("velmora-server: http://%s:%u/index.php?s=/api/qelvo/\n", qPrintable(config.address.toString()),
                unsigned(bound));
    // Flushed so the address line appears at once when stdout is a pipe or file, before the event
    // loop blocks.
    std::fflush(stdout);
    // Serves requests until the loop quits, and the loop's result becomes the exit code.
    return app.exec();
}
