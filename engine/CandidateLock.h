#pragma once

#include <QString>

class DrawSession;
class Settings;

// The candidate-list lock: its state is kept in the settings file (SystemLock State) and in the
// session, which refuses hand edits of the lists while it is locked. Unlocking takes the saved
// lock password (SystemLock Password); a password still kept as typed is replaced by its hash
// once it has been proved right.
class CandidateLock
{
public:
    CandidateLock(const Settings &settings, DrawSession &session);

    bool isLocked() const;
    // Start-up: a stored locked state locks the session.
    void applyStored();
    void lock();
    // False, and still locked, when the password is not the saved one.
    bool unlock(const QString &password);

    static QString wrongPasswordMessage();

private:
    const Settings &m_settings;
    DrawSession &m_session;
};
