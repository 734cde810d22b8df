#pragma once

#include "JsonReader.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Proof that a login reply comes from the service: it is fresh (its "time" within 15 seconds of
// the local clock) and signed with the service's key and secret.
namespace LoginReply {

enum class Verdict
{
    Genuine,
    Stale,
    BadSignature
};

inline constexpr qint64 kFreshnessSeconds = 15;

// "yyyy-mm-dd hh:mm:ss" as local time; nothing when the text is not such a time.
std::optional<QDateTime> parseTime(const QString &text);
// "qiandao=<n>&openid=<id>&timestamp=<time>&key=<key>&secret=<secret>", n written as a plain number.
QString signingText(const JsonValue &reply, const QString &key, const QString &secret);
// 32 lower-case hexadecimal digits of the MD5 of the signing text, one byte per character.
QString signature(const JsonValue &reply, const QString &key, const QString &secret);
Verdict check(const JsonValue &reply, const QDateTime &now, const QString &key, const QString &secret);

} // namespace LoginReply
