/*
 * Keeps the password only through a KeychainBackend; without a backend, or once a write has
 * failed, reads give nothing and writes return false without asking the backend.
 */
#include "KeychainCredentialStore.h"

KeychainCredentialStore::KeychainCredentialStore(std::unique_ptr<KeychainBackend> backend)
    : m_backend(std::move(backend))
{ }

KeychainCredentialStore::~KeychainCredentialStore() = default;

QString KeychainCredentialStore::noKeychainReason()
{
    return QStringLiteral("未能自动登录:本机没有可用的系统钥匙串,密码不会被保存,请在登录窗口中手动登录");
}

std::optional<QString> KeychainCredentialStore::password(const QString &userName) const
{
    // A read that finds nothing does not clear m_working; only a refused write does.
    if (!hasKeychain())
        return std::nullopt;
    return m_backend->read(userName);
}

bool KeychainCredentialStore::setPassword(const QString &userName, const QString &password)
{
    // m_working is never set back to true, so one false write disables the store for this object's
    // life.
    if (!hasKeychain())
        return false;
    // A keychain that refuses once (locked, service gone) is not asked again this run.
    m_working = m_backend->write(userName, password);
    return m_working;
}

std::unique_ptr<KeychainCredentialStore> createDesktopCredentialStore()
{
    // No backend is passed, so hasKeychain() is false from the start.
    return std::make_unique<KeychainCredentialStore>();
}
