#pragma once

#include "ServiceConfig.h"
#include "ServiceStore.h"

#include <QAbstractHttpServer>
#include <QMap>

class QHttpServerResponder;

// The web service of the program: the API under "index.php?s=/api/qelvo/" and the sign-up and
// password pages under "index.php/member/member/". Request values are path segments of the "s"
// query value, split at "/" before they are percent-decoded (GB18030), so a value may hold any
// character. Replies are JSON in plain ASCII (other characters as \u escapes), so they read the
// same in any code page.
class VelmoraService : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit VelmoraService(const ServiceConfig &config, QObject *parent = nullptr);

    // Opens the database; false with the reason when it cannot.
    bool open(QString *error = nullptr);
    // Listens on the configured address and port; the port in use (0 when it failed).
    quint16 start();

    ServiceStore &store() { return m_store; }

    static QString signature(qint64 signIns, const QString &openid, const QString &time, const QString &key,
                             const QString &secret);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    using Parameters = QMap<QString, QString>;

    void api(const QHttpServerRequest &request, QHttpServerResponder &responder);
    void signUpPage(const QHttpServerRequest &request, QHttpServerResponder &responder);
    void passwordPage(const QHttpServerRequest &request, QHttpServerResponder &responder);

    QByteArray login(const Parameters &p);
    QByteArray projectList(const Parameters &p);
    QByteArray projectLookup(const Parameters &p);
    QByteArray projectDelete(const Parameters &p);
    QByteArray projectUpload(const Parameters &p, const QByteArray &body, bool post);
    QByteArray feedback(const Parameters &p);
    QByteArray ping(const Parameters &p);

    ServiceConfig m_config;
    ServiceStore m_store;
};
