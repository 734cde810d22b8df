#pragma once

#include <QString>

// The lock password is kept as a salted, slow hash:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
namespace PasswordHash {

constexpr int kIterations = 120000;

// A fresh random salt every time, so equal passwords give different texts.
QString hash(const QString &password);
// True when the password matches the stored text. A stored text that is not in the hash form is
// an older plain password and is compared exactly.
bool verify(const QString &password, const QString &stored);
bool isHashed(const QString &stored);

} // namespace PasswordHash
