/*
 * Runs a batch draw as a chain of two one-shot timers. `piliang` fires beginStep, which presses
 * Start and arms `sj`. `sj` fires endStep, which presses Confirm, appends the shown result through
 * PerLineLayout and re-arms `piliang` until enough results are drawn. start validates the inputs,
 * resets the text and counters and marks the draw as unattended. finish stops both timers, writes
 * the end line and clears that mark.
 */
#include "BatchRun.h"

#include "Clock.h"
#include "HistoryLog.h"
#include "TypedNumber.h"
#include "UnattendedDraw.h"

#include <algorithm>

namespace {
const QString crlf = QStringLiteral("\r\n");
}

void PerLineLayout::begin(double perLine)
{
    m_perLine = perLine;
    m_counter = perLine;
}

void PerLineLayout::resetToWhole()
{
    m_counter = TypedNumber::wholePart(m_perLine);
}

QString PerLineLayout::place(const QString &result)
{
    if (m_counter > 1) {
        m_counter -= 1;
        return result + QStringLiteral("    ");
    }
    resetToWhole();
    return result + crlf;
}

QString BatchRun::warningText(StartError error)
{
    switch (error) {
    case StartError::None:
        return {};
    case StartError::PerLineTooSmall:
        return QStringLiteral("每行个数不能少于0");
    case StartError::CountZero:
        return QStringLiteral("批量抽取人数不能为0");
    case StartError::CountTooLarge:
        return QStringLiteral("抽取个数大于候选人数，请重新输入");
    }
    return {};
}

BatchRun::BatchRun(UnattendedDraw &draw, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_draw(draw)
    , m_clock(clock)
    , m_piliang(new QTimer(this))
    , m_sj(new QTimer(this))
{
    m_piliang->setObjectName(QStringLiteral("piliang"));
    // A coarse timer may end a step up to 5 % early: "1秒" would last about 950 ms.
    m_piliang->setTimerType(Qt::PreciseTimer);
    m_piliang->setSingleShot(true);
    m_piliang->setInterval(DefaultStepDelay);
    m_sj->setObjectName(QStringLiteral("sj"));
    m_sj->setTimerType(Qt::PreciseTimer);
    m_sj->setSingleShot(true);
    m_sj->setInterval(DefaultStepTime);
    connect(m_piliang, &QTimer::timeout, this, &BatchRun::beginStep);
    connect(m_sj, &QTimer::timeout, this, &BatchRun::endStep);
}

BatchRun::~BatchRun() = default;

void BatchRun::setStepDelay(int milliseconds)
{
    // Negative delays are clamped to 0, which fires on the next event-loop pass.
    m_piliang->setInterval(std::max(0, milliseconds));
}

void BatchRun::setStepTime(int milliseconds)
{
    m_sj->setInterval(std::max(0, milliseconds));
}

int BatchRun::stepTime() const
{
    return m_sj->interval();
}

QString BatchRun::timeText(const QDateTime &when)
{
    return HistoryLog::lineTimeText(when);
}

BatchRun::StartError BatchRun::start(const QString &perLineText, const QString &countText)
{
    if (m_running)
        return StartError::None;

    const double perLine = TypedNumber::value(perLineText);
    // Only the whole part counts, so "0.5" is rejected.
    if (TypedNumber::wholePart(perLine) <= 0)
        return StartError::PerLineTooSmall;

    // The layout, text and counter are reset before the count is checked, so a count error still
    // clears the previous batch text.
    m_layout.begin(perLine);
    setProgress(0);
    m_text.clear();
    emit textChanged();
    setDrawn(0);

    // Only digits can be typed into the count box, but a pasted "-3" must not start a run that
    // ends after one result.
    const double requested = TypedNumber::value(countText);
    if (requested <= 0)
        return StartError::CountZero;
    // For example, 5 candidates and a request for 6 gives CountTooLarge.
    if (requested > m_draw.candidateCount())
        return StartError::CountTooLarge;

    m_requested = requested;
    m_running = true;
    // Marked unattended before the first timer fires, so every press of this run happens in
    // unattended mode.
    m_draw.setUnattendedRun(true);
    emit runningChanged(true);
    append(QStringLiteral("开始:") + timeText(m_clock.now()) + crlf + crlf + QStringLiteral("从 ") + m_draw.nameSource()
           + QStringLiteral(" 抽取出:") + crlf + crlf);
    m_piliang->start();
    return StartError::None;
}

void BatchRun::beginStep()
{
    if (!m_running)
        return;
    // The pool can only have shrunk through our own shielding, but a run must never confirm a
    // roll that did not start.
    if (m_draw.candidateCount() <= 0) {
        finish();
        return;
    }
    m_draw.pressStart();
    // A Start that did not begin a roll ends the run, so Confirm is never pressed without a roll.
    if (!m_draw.rolling()) {
        finish();
        return;
    }
    m_sj->start();
}

void BatchRun::endStep()
{
    if (!m_running)
        return;
    if (!m_draw.rolling()) {
        finish();
        return;
    }
    m_draw.pressConfirm();
    append(m_layout.place(m_draw.displayText()));
    setDrawn(m_drawn + 1);
    // Comparing the int counter with a fractional request rounds up: requesting 2.5 stops after
    // the third result.
    if (m_drawn < m_requested)
        m_piliang->start();
    else
        finish();
}

void BatchRun::finish()
{
    // Both timers are stopped so that no pending timeout presses a button after the run; the
    // steps' m_running checks cover the same case.
    m_piliang->stop();
    m_sj->stop();
    append(crlf + crlf + QStringLiteral("结束:") + timeText(m_clock.now()));
    m_running = false;
    m_draw.setUnattendedRun(false);
    emit runningChanged(false);
}

void BatchRun::setText(const QString &text)
{
    m_text = text;
    emit textChanged();
}

void BatchRun::setDrawn(int drawn)
{
    m_drawn = drawn;
    // Truncated and capped at 100: 3 of 8 drawn gives 37. With no request the progress is left
    // unchanged.
    if (m_requested > 0)
        setProgress(int(std::min(100.0, m_drawn / m_requested * 100)));
    emit drawnChanged(m_drawn);
}

void BatchRun::setProgress(int progress)
{
    m_progress = progress;
    emit progressChanged(progress);
}

void BatchRun::append(const QString &text)
{
    m_text += text;
    emit textChanged();
}
