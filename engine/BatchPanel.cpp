/*
 * Ties the batch panel to the draw session. The constructor creates the batch and winning-list
 * runs over the session and relays their state changes as controlsChanged. The session's start,
 * confirm and timed-roll signals feed the winning-list run's manual mode. A kind change withdraws
 * "开始抽取", while a names or range pool, or the end of a batch, allows it again. Setters store the
 * typed texts and signal only on change, and projectState/applyProjectState save and restore the
 * panel.
 */
#include "BatchPanel.h"

#include "DrawSession.h"
#include "ResultExport.h"
#include "TypedNumber.h"

BatchPanel::BatchPanel(DrawSession &session, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    m_batch = new BatchRun(session, clock, this);
    m_winning = new WinningListRun(session, clock, m_awards, this);
    // Pushes the default timings into both runs, so it must come after they are created.
    setTimings(m_timings);

    connect(m_batch, &BatchRun::runningChanged, this, [this](bool running) {
        // The permission is granted before controlsChanged is emitted, so the frame reads the new
        // state when it refreshes.
        if (!running)
            m_batchStartAllowed = true;
        emit controlsChanged();
    });
    connect(m_winning, &WinningListRun::stateChanged, this, &BatchPanel::controlsChanged);

    // A manual winning-list run takes its winners from the operator's own draws.
    connect(&session, &DrawSession::startPressed, m_winning, &WinningListRun::afterStart);
    connect(&session, &DrawSession::resultFixed, m_winning, [this] { m_winning->afterConfirm(); });
    connect(&session, &DrawSession::timedRollFinished, m_winning, &WinningListRun::timedRollFinished);
    connect(&session, &DrawSession::kindChanged, this, [this] { setBatchStartAllowed(false); });
    connect(&session, &DrawSession::poolReplaced, this, [this](DrawSession::Producer producer) {
        if (producer == DrawSession::Producer::Names || producer == DrawSession::Producer::Range)
            setBatchStartAllowed(true);
    });
}

BatchPanel::~BatchPanel() = default;

void BatchPanel::setTimings(const BatchTimings &timings)
{
    m_timings = timings;
    m_batch->setStepDelay(timings.stepDelay);
    // The current interval option (0 to 4) indexes the five step times.
    m_batch->setStepTime(timings.stepTimes.at(size_t(m_interval)));
    m_winning->setPause(timings.winnerPause);
}

void BatchPanel::setFunction(Function function)
{
    // Set again, the switch still runs: the window hides "隐私保护" on every choice of the batch.
    m_function = function;
    emit functionChanged(function);
}

void BatchPanel::setIntervalOption(int option)
{
    // An out-of-range option is ignored and leaves the step time as it was.
    if (option < 0 || option >= int(m_timings.stepTimes.size()))
        return;
    // The step time is reapplied even when the option is unchanged, while the signal fires only on
    // an actual change.
    m_batch->setStepTime(m_timings.stepTimes.at(size_t(option)));
    if (option == m_interval)
        return;
    m_interval = option;
    emit intervalOptionChanged(option);
}

void BatchPanel::setCountText(const QString &text)
{
    if (m_count == text)
        return;
    m_count = text;
    emit countTextChanged(text);
}

void BatchPanel::setRollingTimeText(const QString &text)
{
    if (m_rollingTime == text)
        return;
    m_rollingTime = text;
    emit rollingTimeTextChanged(text);
}

void BatchPanel::setPerLineText(const QString &text)
{
    if (m_perLine == text)
        return;
    m_perLine = text;
    emit perLineTextChanged(text);
}

void BatchPanel::setBatchStartAllowed(bool allowed)
{
    m_batchStartAllowed = allowed;
    emit controlsChanged();
}

bool BatchPanel::runInProgress() const
{
    // A manual winning-list run does not count, because in that mode the operator presses the
    // draw's buttons.
    return m_batch->isRunning() || m_winning->state() == WinningListRun::State::Automatic;
}

void BatchPanel::setDrawnCounter(int drawn)
{
    // The requested count is restated from the count text so that progress follows drawn ÷
    // requested. For example, count "10" with 10 drawn gives 100 % and allows a new batch.
    m_batch->setRequested(TypedNumber::value(m_count));
    m_batch->setDrawn(drawn);
    if (drawn == TypedNumber::value(m_count))
        setBatchStartAllowed(true);
}

BatchRun::StartError BatchPanel::startBatch()
{
    // While a run is busy nothing starts, and None tells the caller to show no warning.
    if (m_batch->isRunning() || m_winning->isActive())
        return BatchRun::StartError::None;
    // Inputs are passed as typed; BatchRun validates them and chooses the error.
    const BatchRun::StartError error = m_batch->start(m_perLine, m_count);
    emit controlsChanged();
    return error;
}

AwardTable::AddError BatchPanel::addAward(const QString &name, const QString &count)
{
    const AwardTable::AddError error = m_awards.add(name, count);
    // Rejected rows leave the table unchanged and emit nothing.
    if (error == AwardTable::AddError::None)
        emit awardsChanged();
    return error;
}

void BatchPanel::removeAward(int row)
{
    if (m_awards.removeAt(row))
        emit awardsChanged();
}

void BatchPanel::clearAwards()
{
    // Clearing an already empty table emits nothing.
    if (m_awards.rowCount() == 0)
        return;
    m_awards.clear();
    emit awardsChanged();
}

void BatchPanel::setAwardRows(const QList<Award> &rows)
{
    m_awards.setRows(rows);
    emit awardsChanged();
}

WinningListRun::Error BatchPanel::winningListButton()
{
    // While a batch runs the button does nothing. Otherwise a manual run is stopped, an idle state
    // begins a new run, and any other state is ignored.
    if (m_batch->isRunning())
        return WinningListRun::Error::None;
    if (m_winning->state() == WinningListRun::State::Manual)
        return m_winning->stopManual(m_perLine);
    if (m_winning->state() != WinningListRun::State::Idle)
        return WinningListRun::Error::None;
    return m_winning->begin(m_perLine, m_rollingTime);
}

WinningListRun::Error BatchPanel::chooseAutomatic()
{
    return m_winning->runAutomatic(m_rollingTime);
}

void BatchPanel::chooseManual()
{
    m_winning->runManual();
}

void BatchPanel::cancelChoice()
{
    m_winning->cancel();
}

QString BatchPanel::exportText(const QDateTime &now) const
{
    if (m_function == Function::Batch)
        return m_batch->text();
    // The winning-list text is wrapped with the name source and a time line built from `now`.
    return ResultExport::winningListText(m_session.nameSource(), m_winning->text(), BatchRun::timeText(now));
}

QString BatchPanel::shownText() const
{
    return m_function == Function::Batch ? m_batch->text() : m_winning->text();
}

BatchPanel::ProjectState BatchPanel::projectState() const
{
    ProjectState state;
    state.count = m_count;
    state.rollingTime = m_rollingTime;
    // Stored as text, since the project keeps the counter's box contents.
    state.drawnCounter = QString::number(m_batch->drawn());
    state.interval = m_interval;
    state.function = m_function;
    state.batchText = batchText();
    state.winningText = winningText();
    state.awards = m_awards.rows();
    state.remainingAwards = remainingAwardRows();
    return state;
}

void BatchPanel::applyProjectState(const ProjectState &state)
{
    setCountText(state.count);
    setRollingTimeText(state.rollingTime);
    setDrawnCounter(int(TypedNumber::value(state.drawnCounter)));
    // An absent interval or function keeps the panel's current choice.
    if (state.interval)
        setIntervalOption(*state.interval);
    if (state.function)
        setFunction(*state.function);
    setBatchText(state.batchText);
    setWinningText(state.winningText);
    setAwardRows(state.awards);
    setRemainingAwardRows(state.remainingAwards);
}
