/*
 * Hashes passwords with salted PBKDF2-HMAC-SHA256 and checks them against stored strings. hash
 * writes the prefix, scheme, iteration count, base64 salt and base64 key joined by '$'. parse
 * accepts that form, and without the prefix only the exact default shape. verify re-derives the
 * key with the stored salt and count and compares it in constant time, while a stored value that
 * does not parse is compared as plain text.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <QtEndian>

namespace PasswordHash {

namespace {
const QString kPrefix = QStringLiteral("velmora:");
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// PBKDF2-HMAC-SHA256 (RFC 8018). The key is one block long, so one block is derived.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    static_assert(kKeyBytes == 32, "one SHA-256 block");
    // The HMAC is keyed by the UTF-8 password; the reset below clears the data but keeps this key.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    QByteArray blockIndex(4, Qt::Uninitialized);
    // The 4-byte big-endian block number 1 follows the salt, giving U1 = HMAC(salt || 1).
    qToBigEndian<quint32>(1, blockIndex.data());
    mac.addData(salt);
    mac.addData(blockIndex);
    QByteArray u = mac.result();
    QByteArray key = u;
    // Each round hashes the previous U and folds it into the key by XOR, so 1 iteration leaves key
    // equal to U1.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype j = 0; j < key.size(); ++j)
            key[j] = char(key.at(j) ^ u.at(j));
    }
    return key;
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parseScheme(const QString &text, Parsed *out)
{
    const QStringList parts = text.split(u'$');
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Never more work than the program itself asks for: an edited count must not freeze the window.
    if (!ok || iterations <= 0 || iterations > kIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Strict base64 makes a bad character fail the parse rather than decode partially, and the key
    // must be exactly 32 bytes.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    out->iterations = iterations;
    out->salt = salt.decoded;
    out->key = key.decoded;
    return true;
}

bool parse(const QString &stored, Parsed *out)
{
    if (stored.startsWith(kPrefix))
        return parseScheme(stored.mid(kPrefix.size()), out);
    // Without the prefix only the exact shape earlier versions wrote is a hash; anything else
    // that merely looks like one is a plain password someone chose.
    return parseScheme(stored, out) && out->iterations == kIterations && out->salt.size() == kSaltBytes;
}
} // namespace

QString hash(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // A fresh 16-byte salt from the system generator makes two hashes of one password differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, kIterations);
    return kPrefix + kScheme + u'$' + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(key.toBase64());
}

bool isHashed(const QString &stored)
{
    Parsed parsed;
    return parse(stored, &parsed);
}

bool verify(const QString &password, const QString &stored)
{
    Parsed parsed;
    if (!parse(stored, &parsed))
        return password == stored;
    return equalInConstantTime(derive(password, parsed.salt, parsed.iterations), parsed.key);
}

} // namespace PasswordHash
