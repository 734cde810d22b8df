#pragma once

#include <QString>

// The lock password is kept as a salted, slow hash:
// "velmora:pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". Earlier versions wrote the
// same without "velmora:"; those are still read, in exactly the shape they were written.
namespace PasswordHash {

constexpr int kIterations = 120000;

// A fresh random salt every time, so equal passwords give different texts.
QString hash(const QString &password);
// True when the password matches the stored text. A stored text that is not in a hash form the
// program writes is an older plain password and is compared exactly, even when it looks like a
// hash; more iterations than the program writes are never computed.
bool verify(const QString &password, const QString &stored);
bool isHashed(const QString &stored);

} // namespace PasswordHash
