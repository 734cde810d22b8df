#pragma once

#include <QDateTime>

// Wall clock of the program; tests replace it to pin dates and times.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;
};
