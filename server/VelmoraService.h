#pragma once

#include "HttpServer.h"
#include "ServiceConfig.h"
#include "ServiceStore.h"

#include <QMap>
#include <QObject>
#include <QThreadPool>

// The web service of the program: the API under "index.php?s=/api/qelvo/", the sign-up and
// password pages under "index.php/member/member/", and "/health" for a front end. Request values
// are path segments of the "s" query value, split at "/" before they are percent-decoded
// (GB18030), so a value may hold any character. Replies are JSON in plain ASCII (other characters
// as \u escapes), so they read the same in any code page.
//
// Database work runs on the thread that owns the service; password hashes, the one costly step,
// run on a pool of their own so other requests go on meanwhile.
class VelmoraService : public QObject
{
    Q_OBJECT

public:
    explicit VelmoraService(const ServiceConfig &config, QObject *parent = nullptr);
    ~VelmoraService() override;

    // Opens the database; false with the reason when it cannot.
    bool open(QString *error = nullptr);
    // Listens on the configured address and port; the port in use (0 when it failed).
    quint16 start();

    ServiceStore &store() { return m_store; }
    const HttpServer &http() const { return m_http; }
    // Password hashes queued or under way.
    int pendingHashes() const { return m_queuedHashes; }

    static QString signature(qint64 signIns, const QString &openid, const QString &time, const QString &key,
                             const QString &secret);

private:
    using Parameters = QMap<QString, QString>;

    void handle(const HttpRequest &request, const HttpReply &reply);
    void api(const HttpRequest &request, const HttpReply &reply);
    void signUpPage(const HttpRequest &request, const HttpReply &reply);
    void passwordPage(const HttpRequest &request, const HttpReply &reply);
    // Runs `work` on the hash pool, then `done` with its result on this object's thread; false
    // (and neither runs) when too many hashes wait already.
    bool hashElsewhere(std::function<QVariant()> work, std::function<void(const QVariant &)> done);

    qint64 loginWait(const QString &user, const QHostAddress &client);
    void noteLoginOutcome(const QString &user, const QHostAddress &client, bool good);
    void login(const Parameters &p, const QHostAddress &client, const HttpReply &reply);
    QByteArray projectList(const Parameters &p);
    QByteArray projectLookup(const Parameters &p);
    QByteArray projectDelete(const Parameters &p);
    QByteArray projectUpload(const Parameters &p, const QByteArray &body, bool post);
    QByteArray feedback(const Parameters &p);
    QByteArray ping(const Parameters &p);

    ServiceConfig m_config;
    ServiceStore m_store;
    QThreadPool m_hashPool;
    int m_queuedHashes = 0;
    HttpServer m_http;
};
