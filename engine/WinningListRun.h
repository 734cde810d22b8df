#pragma once

#include "AwardTable.h"
#include "BatchRun.h"

#include <QObject>
#include <QString>
#include <QTimer>

class Clock;
class UnattendedDraw;

// The winning-list draw: the awards of the award table drawn level after level, either
// automatically (a timed roll per winner, then a pause) or by hand (the operator's own Start and
// Confirm, seen through afterStart() and afterConfirm()). Every wait is a timer state; the
// window stays live and nothing waits in a loop.
class WinningListRun : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        Choosing,
        Automatic,
        Manual
    };
    enum class Error
    {
        None,
        PerLineTooSmall,
        TooManyWinners,
        RollingTimeNotPositive,
        NoWinners,
        AutomaticRollingTimeNotPositive,
    };
    static QString warningText(Error error);

    static constexpr int DefaultPause = 1000;

    WinningListRun(UnattendedDraw &draw, const Clock &clock, const AwardTable &awards, QObject *parent = nullptr);
    ~WinningListRun() override;

    // The pause between two automatic winners.
    void setPause(int milliseconds);

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }

    // "开始抽取中奖名单" while idle: the checks in order; on success the mode is being chosen.
    Error begin(const QString &perLineText, const QString &rollingTimeText);
    // "取消".
    void cancel();
    // "自动抽取" (`autocq`).
    Error runAutomatic(const QString &rollingTimeText);
    // "手动抽取" (`shoudongcq`).
    void runManual();
    // "停止抽取中奖名单": ends a manual run early.
    Error stopManual(const QString &perLineText);

    // Hooks of the single draw cycle.
    void afterStart();
    void afterConfirm(); // `ShouDongjieguo`
    void timedRollFinished();

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const RemainingAwards &remaining() const { return m_remaining; }
    void setRemainingRows(const QList<Award> &rows);
    double progress() const { return m_progress; }
    const PerLineLayout &layout() const { return m_layout; }

    // Time stamps of this draw: "yyyy-MM-dd HH:mm:ss".
    static QString timeText(const QDateTime &when);
    // Rolling time in seconds → the timed roll's length in whole milliseconds.
    static int rollMilliseconds(double seconds);

signals:
    void stateChanged(WinningListRun::State state);
    void textChanged();
    void remainingChanged();
    void progressChanged(double progress);
    // The run has ended by itself; the text is the information to show.
    void finished(const QString &message);

private:
    enum class AutoStep
    {
        None,
        Rolling,
        Pausing
    };

    void setState(State state);
    void append(const QString &text);
    void appendHeader();
    void appendHeading();
    void appendEndLine();
    void setProgress(double progress);
    void nextAutomaticWinner();
    void finishAutomatic();

    UnattendedDraw &m_draw;
    const Clock &m_clock;
    const AwardTable &m_awards;
    RemainingAwards m_remaining;
    PerLineLayout m_layout;
    QTimer *m_pause = nullptr;
    QString m_text;
    State m_state = State::Idle;
    AutoStep m_autoStep = AutoStep::None;
    int m_rollMilliseconds = 1000;
    double m_runTotal = 0;
    double m_progress = 0;
};
