#pragma once

#include "FrameClock.h"
#include "Masking.h"

#include <QObject>
#include <QString>
#include <QTimer>

class DrawPool;
class RandomSource;

// The single draw cycle of the main window: idle, rolling and fixed, told apart by whether
// "开始" and "确定" may be pressed. Every roll step is one uniform pick from the candidates,
// made once a display frame: a faster pick would never be seen, and the entry fixed is always
// the one the operator saw last.
// The cycle follows the entry the last step showed, not its position, so edits of the lists
// during a roll never make Confirm take another entry.
class DrawCycle : public QObject
{
    Q_OBJECT

public:
    // What Confirm fixed.
    struct Result
    {
        bool drawn = false; // false: the roll had been interrupted and nothing is fixed
        QString display; // the text on the display, masked where masking applied
        bool shielded = false;
        QString entry; // the candidate entry behind the display (unmasked)
    };

    // The roll's pace: one pick per frame of a 60 Hz screen unless the views set their screen's.
    static constexpr int defaultFrameMilliseconds = 16;

    DrawCycle(DrawPool &pool, RandomSource &random, QObject *parent = nullptr);

    bool startEnabled() const { return m_startEnabled; }
    bool confirmEnabled() const { return m_confirmEnabled; }
    bool rolling() const { return m_rollTimer.isActive() && !m_timedRunning; }
    bool timedRollRunning() const { return m_timedRunning; }

    void setAutoShield(bool on) { m_autoShield = on; }
    bool autoShield() const { return m_autoShield; }
    // The mask in force; the window sets a blank mask when masking does not apply.
    void setMask(const PrivacyMask &mask) { m_mask = mask; }

    const QString &display() const { return m_display; }
    void setDisplay(const QString &text);
    // One pick per `milliseconds` (clamped to 4..100): the refresh period of the screen shown on.
    void setFrameInterval(int milliseconds);
    int frameInterval() const { return m_frameMilliseconds; }
    // Replaces the time the pace is measured by (tests); the cycle does not own it.
    void setFrameClock(const FrameClock *clock);
    // The roll timer's tick: picks when a frame has passed since the last pick, so ticks that
    // come early or bunched after a stall never show two picks in one frame.
    void frameTick();

    // Grows with every change of the display, so a view can repaint only when needed.
    quint64 displaySerial() const { return m_displaySerial; }
    // 1-based position of the entry last shown by a roll step; 0 once it left the candidates.
    int currentPosition() const { return m_pickRow + 1; }

    // Start: false (and idle with "------" on the display) when the candidate list is empty.
    // Otherwise rolling, with a first pick made at once so that every roll has a result.
    bool start();
    // Confirm: stops the roll and fixes the entry the last step showed. Returns drawn == false
    // when no roll runs, or when a kind switch had interrupted it.
    Result confirm();
    // One roll step: a uniform pick, the mask, the display. An empty list leaves the display empty.
    void step();

    // Import or range set-up: idle.
    void enterIdle();
    // Stops picking (kind switch, exit). The two button states are left to the caller.
    void stopRolling();
    void setStartEnabled(bool enabled);
    void setConfirmEnabled(bool enabled);

    // The timed roll of the automatic winning-list draw: picks for `milliseconds` (at least one
    // pick), then, with auto-shield, moves the last pick to the shield list; no history.
    void startTimedRoll(int milliseconds);

signals:
    // The enabled state of "开始" or "确定" changed.
    void buttonsChanged();
    // The display text changed (every roll step, too).
    void displayChanged();
    void timedRollFinished();

private:
    void setButtons(bool startEnabled, bool confirmEnabled);
    void firstPick();
    void endTimedRoll();
    void trackRemoval(int first, int last);
    void trackInsertion(int first, int last);
    void takeKeyedPick();

    DrawPool &m_pool;
    RandomSource &m_random;
    PrivacyMask m_mask;
    FrameClock m_ownClock;
    const FrameClock *m_frameClock = &m_ownClock;
    QTimer m_rollTimer{this}; // ticks the ordinary roll and the timed roll alike
    QTimer m_timedEndTimer{this};
    int m_frameMilliseconds = defaultFrameMilliseconds;
    qint64 m_nextPickDue = 0;
    QString m_display = QStringLiteral("------");
    quint64 m_displaySerial = 0;
    int m_pickRow = -1;
    bool m_startEnabled = false;
    bool m_confirmEnabled = false;
    bool m_autoShield = true;
    bool m_timedRunning = false;
};
