/*
 * Decides whether a login reply is genuine. Its "time" must parse and lie within kFreshnessSeconds
 * of the given clock. Its "sign" must also equal the MD5 hex of a text built from the reply's
 * fields and the configured key and secret.
 */
#include "LoginReply.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cmath>

namespace LoginReply {

namespace {

// Whole finite values under 1e15 print with no fraction or exponent, so 7.0 gives "7". Other
// values keep 15 significant digits, so 2.5 gives "2.5".
QString plainNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

std::optional<QDateTime> parseTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s+(\\d{1,2}):(\\d{1,2}):(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern admits out-of-range fields such as month 13 or hour 25; QDate and QTime reject
    // them here.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString signingText(const JsonValue &reply, const QString &key, const QString &secret)
{
    return QStringLiteral("qiandao=") + plainNumber(reply.value(QStringLiteral("qiandao")).toNumber())
        + QStringLiteral("&openid=") + reply.value(QStringLiteral("openid")).toText() + QStringLiteral("&timestamp=")
        + reply.value(QStringLiteral("time")).toText() + QStringLiteral("&key=") + key + QStringLiteral("&secret=")
        + secret;
}

QString signature(const JsonValue &reply, const QString &key, const QString &secret)
{
    const QByteArray digest =
        QCryptographicHash::hash(signingText(reply, key, secret).toLatin1(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

Verdict check(const JsonValue &reply, const QDateTime &now, const QString &key, const QString &secret)
{
    const std::optional<QDateTime> stamped = parseTime(reply.value(QStringLiteral("time")).toText());
    // Both sides count as wall-clock texts: a change of summer time between them is no difference.
    const QDateTime local(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
    // Milliseconds are dropped from now. Both sides keep their fields under a UTC label, so secsTo
    // is a plain field difference. A stamp of 10:00:00 passes at 10:00:15 and is Stale at
    // 10:00:16; a stamp ahead of the clock counts the same.
    if (!stamped || std::abs(QDateTime(stamped->date(), stamped->time(), Qt::UTC).secsTo(local)) > kFreshnessSeconds)
        return Verdict::Stale;
    // Freshness is checked first, so a stale reply is never reported as BadSignature. The
    // comparison is exact, and toHex gives lower case.
    if (reply.value(QStringLiteral("sign")).toText() != signature(reply, key, secret))
        return Verdict::BadSignature;
    return Verdict::Genuine;
}

} // namespace LoginReply
