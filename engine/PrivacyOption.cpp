/*
 * Holds the privacy option's three values and emits changed() only when one of them really
 * changes. Turning the option on emits promptRequested() after changed(), unless a suppression was
 * set beforehand. Turning it on always clears the suppression, and confirming empty positions
 * turns the option back off.
 */
#include "PrivacyOption.h"

PrivacyOption::PrivacyOption(QObject *parent)
    : QObject(parent)
{ }

void PrivacyOption::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    bool prompt = false;
    if (on) {
        prompt = !m_promptSuppressed;
        m_promptSuppressed = false; // only the one tick it was set for stays silent
    }
    emit changed();
    if (prompt)
        emit promptRequested();
}

void PrivacyOption::setPositions(const QString &positions)
{
    if (m_positions == positions)
        return;
    m_positions = positions;
    emit changed();
}

void PrivacyOption::confirmPositions(const QString &positions)
{
    setPositions(positions);
    if (positions.isEmpty())
        setOn(false);
}

void PrivacyOption::setPromptSuppressed(bool suppressed)
{
    if (m_promptSuppressed == suppressed)
        return;
    m_promptSuppressed = suppressed;
    emit changed();
}
