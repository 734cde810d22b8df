#pragma once

#include "WebApi.h"

#include <QObject>

class WebTransfer;

// Sends the feedback window's three texts ("投诉与建议").
class Feedback : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        bool sent = false; // the window clears the feedback text and hides itself
        OnlineNotice notice;
    };

    static inline const QString kConnectionMessage = QStringLiteral("提交建议失败:无法连接到远程服务器,请稍后再试");

    Feedback(WebApiConfig config, QObject *parent = nullptr);

    // A warning when any of the three texts is empty; nothing is sent then.
    static OnlineNotice check(const QString &name, const QString &contact, const QString &text);

    bool sending() const;
    void send(const QString &name, const QString &contact, const QString &text);

signals:
    void finished(const Feedback::Outcome &outcome);

private:
    WebApiConfig m_config;
    WebTransfer *m_transfer;
};

// The usage ping sent when the main window or the multi-box window closes. Its reply is never read
// and every failure is ignored: finished() comes at the latest when the time-out passes, and the
// program ends then.
class UsagePing : public QObject
{
    Q_OBJECT

public:
    enum class Variant
    {
        MainWindow,
        MultiBox
    };

    UsagePing(WebApiConfig config, QObject *parent = nullptr);

    static QString computerName();
    static QString systemUserName();
    static std::chrono::milliseconds timeout(Variant variant);

    void send(Variant variant, const QString &openid);

signals:
    void finished();

private:
    WebApiConfig m_config;
    WebTransfer *m_transfer;
};
