/*
 * Reads the current local date and time from the system clock; tests override now() to pin it.
 */
#include "Clock.h"

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}
