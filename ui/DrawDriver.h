#pragma once

#include <QString>

// What the unattended draws (batch, winning list) use of the main window's single draw cycle.
// The main window implements it.
class DrawDriver
{
public:
    virtual ~DrawDriver() = default;

    // Presses of "开始" and "确定", exactly as a click does (colours, tunes, masking, shielding,
    // history). pressConfirm() does nothing when no roll runs.
    virtual void pressStart() = 0;
    virtual void pressConfirm() = 0;
    virtual bool startEnabled() const = 0;
    virtual bool confirmEnabled() const = 0;

    virtual QString displayText() const = 0;
    virtual int candidateCount() const = 0;
    virtual QString nameSource() const = 0;
    virtual bool autoShield() const = 0;

    virtual void stopFlash() = 0;
    // Timed roll for the automatic winning-list draw; timedRollFinished() tells the end.
    virtual void startTimedRoll(int milliseconds) = 0;
    virtual bool timedRollRunning() const = 0;

    // The "隐私保护" box follows the batch frame's function switch.
    virtual void setPrivacyBoxVisible(bool visible) = 0;
    // While an unattended run owns the draw, nothing else may change the pool or fix a result.
    virtual void setUnattendedRun(bool running) = 0;
};
