/*
 * Sends feedback texts and usage pings to the web service, each class through its own WebTransfer.
 * Feedback::check should pass before send is called. The reply is sorted into an Outcome (sent,
 * connection warning, or the service's refusal) and delivered by finished(). UsagePing builds the
 * ping path from the host name, the system user name and the openid. It waits the variant's
 * time-out and emits finished() whatever the result.
 */
#include "Feedback.h"

#include <QSysInfo>

Feedback::Feedback(WebApiConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_transfer(new WebTransfer(this))
{ }

OnlineNotice Feedback::check(const QString &name, const QString &contact, const QString &text)
{
    if (name.isEmpty() || contact.isEmpty() || text.isEmpty())
        return OnlineNotice::warning(QStringLiteral("所有需要输入的地方不得为空！"));
    return {};
}

bool Feedback::sending() const
{
    return m_transfer->isBusy();
}

void Feedback::send(const QString &name, const QString &contact, const QString &text)
{
    m_transfer->fetch(m_config.address(WebRequest::feedback(name, contact, text)), WebRequest::kFeedbackTimeout,
                      [this](const WebResult &result) {
                          Outcome outcome;
                          // A failed transfer counts as no connection; an unreadable reply as a refusal.
                          const ApiReply reply = WebReply::parse(result);
                          // Success needs both a reply that reads as an object and that object's
                          // own success flag; any other body falls through to the branches below.
                          if (reply.status == ApiReply::Status::Object && reply.succeeded()) {
                              outcome.sent = true;
                              outcome.notice = OnlineNotice::information(
                                  QStringLiteral("提交成功,感谢你的投诉与建议,我们将在最新的版本中改进。"));
                          } else if (result.status != WebResult::Status::Body) {
                              outcome.notice = OnlineNotice::warning(kConnectionMessage);
                          } else {
                              outcome.notice = OnlineNotice::toast(reply.reason());
                          }
                          emit finished(outcome);
                      });
}

UsagePing::UsagePing(WebApiConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_transfer(new WebTransfer(this))
{ }

QString UsagePing::computerName()
{
    return QSysInfo::machineHostName();
}

QString UsagePing::systemUserName()
{
    // USERNAME is the usual variable on Windows and USER on Unix-like systems; the result is empty
    // when neither is set.
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name;
}

std::chrono::milliseconds UsagePing::timeout(Variant variant)
{
    // Any variant other than MainWindow gets the multi-box time-out.
    return variant == Variant::MainWindow ? WebRequest::kMainWindowPingTimeout : WebRequest::kMultiBoxPingTimeout;
}

void UsagePing::send(Variant variant, const QString &openid)
{
    const QByteArray path = variant == Variant::MainWindow
        ? WebRequest::mainWindowPing(computerName(), systemUserName(), openid)
        : WebRequest::multiBoxPing(computerName(), systemUserName(), openid);
    // The result is ignored, so finished() comes the same way after a success, a failure or a
    // time-out.
    m_transfer->fetch(m_config.address(path), timeout(variant), [this](const WebResult &) { emit finished(); });
}
