#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class Clock;
class UnattendedDraw;

// The per-line rule of the result texts: a counter (`hgshu`) decides whether a result is followed by
// four spaces or by CR LF. It starts at the per-line value with its fraction (2.5 gives a first
// line of three) and is reset to the whole part.
class PerLineLayout
{
public:
    void begin(double perLine);
    void resetToWhole();
    // The result followed by its separator; moves the counter on.
    QString place(const QString &result);

    double counter() const { return m_counter; }
    double perLine() const { return m_perLine; }

private:
    double m_perLine = 1;
    double m_counter = 1;
};

// One batch draw: N results taken by pressing the main window's "开始" and "确定" on two
// one-shot timers, `piliang` (the pause before a step) and `sj` (the step time), collected in
// the batch result text.
class BatchRun : public QObject
{
    Q_OBJECT

public:
    enum class StartError
    {
        None,
        PerLineTooSmall,
        CountZero,
        CountTooLarge
    };
    static QString warningText(StartError error);

    static constexpr int DefaultStepDelay = 10;
    static constexpr int DefaultStepTime = 25;

    BatchRun(UnattendedDraw &draw, const Clock &clock, QObject *parent = nullptr);
    ~BatchRun() override;

    void setStepDelay(int milliseconds);
    void setStepTime(int milliseconds);
    int stepTime() const;

    // Checks the inputs in the operator-visible order and, when they pass, starts the run.
    StartError start(const QString &perLineText, const QString &countText);
    bool isRunning() const { return m_running; }

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    int drawn() const { return m_drawn; }
    void setDrawn(int drawn);
    double requested() const { return m_requested; }
    // A restored batch: the count it asked for (progress follows drawn ÷ requested).
    void setRequested(double requested) { m_requested = requested; }
    int progress() const { return m_progress; }
    const PerLineLayout &layout() const { return m_layout; }

    // The time stamp of the start and end lines (the system's short date and long time).
    static QString timeText(const QDateTime &when);

signals:
    void textChanged();
    void progressChanged(int progress);
    void drawnChanged(int drawn);
    void runningChanged(bool running);

private:
    void beginStep();
    void endStep();
    void finish();
    void setProgress(int progress);
    void append(const QString &text);

    UnattendedDraw &m_draw;
    const Clock &m_clock;
    QTimer *m_piliang = nullptr;
    QTimer *m_sj = nullptr;
    PerLineLayout m_layout;
    QString m_text;
    double m_requested = 0;
    int m_drawn = 0;
    int m_progress = 0;
    bool m_running = false;
};
