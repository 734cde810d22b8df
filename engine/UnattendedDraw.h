#pragma once

#include <QString>

// What the unattended runs (batch draw, winning-list draw) use of the main window's single draw
// cycle. The batch frame forwards these to the main window.
class UnattendedDraw
{
public:
    virtual ~UnattendedDraw() = default;

    // Presses of "开始" and "确定" with everything a click does.
    virtual void pressStart() = 0;
    virtual void pressConfirm() = 0;
    // True while a roll runs ("确定" enabled).
    virtual bool rolling() const = 0;
    virtual QString displayText() const = 0;
    virtual int candidateCount() const = 0;
    virtual QString nameSource() const = 0;
    virtual void stopFlash() = 0;
    // The end of the roll is reported back to the run (WinningListRun::timedRollFinished()).
    virtual void startTimedRoll(int milliseconds) = 0;
    // While set, nothing but the run may change the pool or fix a result.
    virtual void setUnattendedRun(bool running) = 0;
};
