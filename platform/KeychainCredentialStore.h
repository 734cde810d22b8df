#pragma once

#include "CredentialStore.h"

#include <QString>

#include <memory>
#include <optional>

// One desktop's keychain, reached synchronously. Reads and writes fail rather than wait for a
// prompt: the program never blocks its windows on the keychain.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;
    virtual std::optional<QString> read(const QString &userName) const = 0;
    virtual bool write(const QString &userName, const QString &password) = 0;
};

// The remembered account password, kept only in the system keychain. Where the desktop has no
// keychain that works, nothing is kept: the settings file never holds the password, and the
// automatic login tells the operator why it cannot run (noKeychainReason()).
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(std::unique_ptr<KeychainBackend> backend = nullptr);
    ~KeychainCredentialStore() override;

    static QString noKeychainReason();

    // False before a keychain has worked and after it has refused a write.
    bool hasKeychain() const { return m_backend && m_working; }

    std::optional<QString> password(const QString &userName) const override;
    bool setPassword(const QString &userName, const QString &password) override;

private:
    std::unique_ptr<KeychainBackend> m_backend;
    bool m_working = true;
};

// The store of this desktop. This build reaches no keychain service, so it keeps nothing.
std::unique_ptr<KeychainCredentialStore> createDesktopCredentialStore();
