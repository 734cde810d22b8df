/*
 * Keeps the lock state in the settings in step with the session's locked flag. lock writes the
 * setting before locking the session. unlock verifies the password against the stored value before
 * clearing both. applyStored copies a stored locked state into the session at start-up.
 */
#include "CandidateLock.h"

#include "DrawSession.h"
#include "PasswordHash.h"
#include "Settings.h"

using SettingsSchema::Key;

CandidateLock::CandidateLock(const Settings &settings, DrawSession &session)
    : m_settings(settings)
    , m_session(session)
{ }

bool CandidateLock::isLocked() const
{
    return m_session.locked();
}

void CandidateLock::applyStored()
{
    // A missing or unreadable value counts as unlocked, and a stored false never unlocks a session
    // that is already locked.
    if (m_settings.toBool(Key::LockState).value_or(false))
        m_session.setLocked(true);
}

void CandidateLock::lock()
{
    m_settings.write(Key::LockState, SettingValue::fromBool(true));
    m_session.setLocked(true);
}

bool CandidateLock::unlock(const QString &password)
{
    const QString stored = m_settings.read(Key::LockPassword);
    if (!PasswordHash::verify(password, stored))
        return false;
    // A password still stored unhashed is replaced by its hash only after it has been verified.
    if (!PasswordHash::isHashed(stored))
        m_settings.write(Key::LockPassword, PasswordHash::hash(password));
    m_settings.write(Key::LockState, SettingValue::fromBool(false));
    m_session.setLocked(false);
    return true;
}

QString CandidateLock::wrongPasswordMessage()
{
    return QStringLiteral("密码错误");
}
