/*
 * Drives the winning-list draw as a small state machine over an UnattendedDraw. begin() checks the
 * inputs and loads the remaining awards from the award table, then runAutomatic() or runManual()
 * picks the mode. In automatic mode each winner is a timed roll followed by a single-shot pause;
 * m_autoStep records which step is under way, so only timedRollFinished() or the pause timeout,
 * whichever matches, can move the run on. In manual mode the draw's own Start and Confirm call
 * afterStart() and afterConfirm(). Each winner goes through the per-line layout into the running
 * text, which opens with a header, gets one heading per award and closes with an end line.
 */
#include "WinningListRun.h"

#include "Clock.h"
#include "TypedNumber.h"
#include "UnattendedDraw.h"

#include <cmath>
#include <limits>

namespace {
// The line break used in every piece of appended text, so the list always has CRLF line ends.
const QString crlf = QStringLiteral("\r\n");
}

QString WinningListRun::warningText(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::PerLineTooSmall:
        return QStringLiteral("每行个数不能少于0");
    case Error::TooManyWinners:
        return QStringLiteral("奖项设置的人数比列表里的人数还多,怎么选哪?请检查一下候选列表的人数");
    case Error::RollingTimeNotPositive:
        return QStringLiteral("姓名滚动时间不能小于0,,你甚至可以输入0.1哦");
    case Error::NoWinners:
        return QStringLiteral("奖项人数为0,选不了啊");
    case Error::AutomaticRollingTimeNotPositive:
        return QStringLiteral("滚动时间不能少于0,请重新输入");
    }
    return {};
}

// The pause timeout continues a run only if it is still automatic and waiting in its pause. A
// timeout that arrives after finishAutomatic() or a change of state does nothing.
WinningListRun::WinningListRun(UnattendedDraw &draw, const Clock &clock, const AwardTable &awards, QObject *parent)
    : QObject(parent)
    , m_draw(draw)
    , m_clock(clock)
    , m_awards(awards)
    , m_pause(new QTimer(this))
{
    m_pause->setObjectName(QStringLiteral("winnerPause"));
    // A coarse timer may cut the pause between winners by up to 5 %.
    m_pause->setTimerType(Qt::PreciseTimer);
    m_pause->setSingleShot(true);
    m_pause->setInterval(DefaultPause);
    connect(m_pause, &QTimer::timeout, this, [this] {
        if (m_state != State::Automatic || m_autoStep != AutoStep::Pausing)
            return;
        m_autoStep = AutoStep::None;
        nextAutomaticWinner();
    });
}

WinningListRun::~WinningListRun() = default;

void WinningListRun::setPause(int milliseconds)
{
    m_pause->setInterval(std::max(0, milliseconds));
}

QString WinningListRun::timeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Rounds to the nearest millisecond and clamps the result to the int range. NaN and negative input
// give 0, because the negated comparison fails for them. For example, 0.1 s gives 100 and 2.0004 s
// gives 2000.
int WinningListRun::rollMilliseconds(double seconds)
{
    const double milliseconds = std::round(seconds * 1000);
    if (!(milliseconds > 0))
        return 0;
    if (milliseconds >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(milliseconds);
}

// The checks run in a fixed order and stop at the first failure. The layout, the flash, the
// remaining list and the text are reset once the per-line check passes, so a later failure leaves
// them cleared. While a run is active this returns None and does nothing.
WinningListRun::Error WinningListRun::begin(const QString &perLineText, const QString &rollingTimeText)
{
    if (m_state != State::Idle)
        return Error::None;

    const double perLine = TypedNumber::value(perLineText);
    if (TypedNumber::wholePart(perLine) <= 0)
        return Error::PerLineTooSmall;
    m_layout.begin(perLine);
    m_draw.stopFlash();

    m_remaining.clear();
    emit remainingChanged();
    setText(QString());

    // A table that asks for more winners than there are candidates is refused before the
    // rolling-time and zero-winner checks.
    const int winners = m_awards.winnersTotal();
    if (winners > m_draw.candidateCount())
        return Error::TooManyWinners;
    if (TypedNumber::value(rollingTimeText) <= 0)
        return Error::RollingTimeNotPositive;
    if (winners <= 0)
        return Error::NoWinners;

    m_remaining.startFrom(m_awards);
    emit remainingChanged();
    setProgress(0);
    setState(State::Choosing);
    return Error::None;
}

void WinningListRun::cancel()
{
    if (m_state == State::Choosing)
        setState(State::Idle);
}

WinningListRun::Error WinningListRun::runAutomatic(const QString &rollingTimeText)
{
    if (m_state != State::Choosing)
        return Error::None;
    const double seconds = TypedNumber::value(rollingTimeText);
    if (seconds <= 0)
        return Error::AutomaticRollingTimeNotPositive;

    m_rollMilliseconds = rollMilliseconds(seconds);
    // Fixes the count that progress is measured against at the number of winners left when the run
    // starts.
    m_runTotal = m_remaining.remainingTotal();
    setState(State::Automatic);
    m_draw.setUnattendedRun(true);
    appendHeader();
    nextAutomaticWinner();
    return Error::None;
}

void WinningListRun::nextAutomaticWinner()
{
    const RemainingAward *award = m_remaining.first();
    // A pool that has run dry ends the run with what it has; nothing is confirmed twice.
    if (!award || m_draw.candidateCount() <= 0) {
        finishAutomatic();
        return;
    }
    // Writes the heading once per award, before its first winner, with the layout reset first.
    if (!award->hasWinner() && !award->headingWritten) {
        m_layout.resetToWhole();
        appendHeading();
    }
    // The roll may report its end before startTimedRoll() returns.
    m_autoStep = AutoStep::Rolling;
    m_draw.startTimedRoll(m_rollMilliseconds);
}

void WinningListRun::timedRollFinished()
{
    if (m_state != State::Automatic || m_autoStep != AutoStep::Rolling)
        return;
    m_autoStep = AutoStep::None;
    append(m_layout.place(m_draw.displayText()));
    m_remaining.takeWinner();
    emit remainingChanged();
    // Flooring the share that is left rounds progress up. For example, with a run total of 3 and 2
    // left, the share is 66.67, its floor is 66, and progress is 34.
    const double left = m_runTotal > 0 ? 100 * m_remaining.remainingTotal() / m_runTotal : 0;
    setProgress(100 - std::floor(left));
    m_autoStep = AutoStep::Pausing;
    m_pause->start();
}

void WinningListRun::finishAutomatic()
{
    // Stopping the pause first keeps a pending timeout from starting another winner.
    // setUnattendedRun(false) undoes the true set in runAutomatic().
    m_pause->stop();
    m_autoStep = AutoStep::None;
    appendEndLine();
    setState(State::Idle);
    m_draw.setUnattendedRun(false);
    emit finished(QStringLiteral("自动抽取中奖名单完毕"));
}

void WinningListRun::runManual()
{
    if (m_state != State::Choosing)
        return;
    m_runTotal = m_remaining.remainingTotal();
    setState(State::Manual);
    appendHeader();
}

WinningListRun::Error WinningListRun::stopManual(const QString &perLineText)
{
    if (m_state != State::Manual)
        return Error::None;
    // The per-line count is checked again here; when it fails, the run stays in Manual.
    if (TypedNumber::wholePart(TypedNumber::value(perLineText)) <= 0)
        return Error::PerLineTooSmall;
    setState(State::Idle);
    appendEndLine();
    setProgress(0);
    return Error::None;
}

void WinningListRun::afterStart()
{
    if (m_state != State::Manual)
        return;
    const RemainingAward *award = m_remaining.first();
    // Once per award: a Start refused for an empty pool must not repeat the heading.
    if (award && !award->hasWinner() && !award->headingWritten)
        appendHeading();
}

void WinningListRun::afterConfirm()
{
    if (m_state != State::Manual)
        return;
    const RemainingAward *award = m_remaining.first();
    // Only an award with winners left takes a pick, so a Confirm after the last winner just
    // refreshes progress. Example: with a total of 4 and 1 left, progress is 100 - 25 = 75. With a
    // zero total, progress is 100.
    if (award && award->remaining > 0) {
        append(m_layout.place(m_draw.displayText()));
        m_remaining.takeWinner();
        emit remainingChanged();
    }
    setProgress(m_runTotal > 0 ? 100 - 100 * m_remaining.remainingTotal() / m_runTotal : 100);
    // Once every award is used up, the run ends by itself and emits finished(), which stopManual()
    // never does.
    if (m_remaining.isEmpty()) {
        appendEndLine();
        setState(State::Idle);
        emit finished(QStringLiteral("手动抽取中奖名单完毕"));
    }
}

void WinningListRun::setText(const QString &text)
{
    m_text = text;
    emit textChanged();
}

void WinningListRun::setRemainingRows(const QList<Award> &rows)
{
    m_remaining.setRows(rows);
    emit remainingChanged();
}

void WinningListRun::setState(State state)
{
    // Emits only on a real change, so setting the same state again stays silent.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void WinningListRun::append(const QString &text)
{
    m_text += text;
    emit textChanged();
}

void WinningListRun::appendHeader()
{
    append(QStringLiteral("开始:") + timeText(m_clock.now()) + crlf + crlf + QStringLiteral("从 ") + m_draw.nameSource()
           + QStringLiteral(" 抽出中奖名单:") + crlf);
}

void WinningListRun::appendHeading()
{
    const RemainingAward *award = m_remaining.first();
    if (!award)
        return;
    // markHeadingWritten() is what keeps nextAutomaticWinner() and afterStart() from writing this
    // heading twice.
    append(crlf + award->name + QStringLiteral("(") + award->count + QStringLiteral("人)") + crlf);
    m_remaining.markHeadingWritten();
}

void WinningListRun::appendEndLine()
{
    append(crlf + QStringLiteral("结束:") + timeText(m_clock.now()));
}

void WinningListRun::setProgress(double progress)
{
    m_progress = progress;
    emit progressChanged(progress);
}
