#include "DrawSession.h"

#include "DrawAppearance.h"
#include "HistoryLog.h"
#include "Masking.h"
#include "TypedNumber.h"

#include <cmath>

namespace {
const QString kIdleDisplay = QStringLiteral("------");
const QString kUndecided = QStringLiteral("待定");
const QString kShowAnswer = QStringLiteral("显示答案");
const QString kHideAnswer = QStringLiteral("隐藏答案");

// Scores and totals are written as plain decimals, never in exponent form, and without the
// binary noise of sums like 0.1 + 0.2.
QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double rounded = QString::number(value, 'g', 15).toDouble();
    QString text = QString::number(rounded, 'f', 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}
} // namespace

DrawSession::DrawSession(RandomSource &random, const DrawAppearance &appearance, const Clock &clock,
                         const QString &historyFolder, QObject *parent)
    : QObject(parent)
    , m_cycle(new DrawCycle(m_pool, random, this))
    , m_appearance(appearance)
    , m_clock(clock)
    , m_historyFolder(historyFolder)
{
    m_flashTimer.setTimerType(Qt::PreciseTimer);
    m_flashTimer.setInterval(DefaultFlashMilliseconds);
    connect(&m_flashTimer, &QTimer::timeout, this, &DrawSession::flashStep);
    connect(m_cycle, &DrawCycle::displayChanged, this, &DrawSession::displayChanged);
    connect(m_cycle, &DrawCycle::buttonsChanged, this, &DrawSession::buttonsChanged);
    connect(m_cycle, &DrawCycle::timedRollFinished, this, &DrawSession::timedRollFinished);
    resetQuestionPanel();
}

DrawSession::~DrawSession()
{
    // The cycle follows the pool's models; it goes before the pool does.
    m_cycle->stopRolling();
    delete m_cycle;
}

QString DrawSession::historyLine(Kind kind, const QString &nameSource, const QString &questionSource,
                                 const QString &display)
{
    switch (kind) {
    case Kind::Number:
        return QStringLiteral("  抽到数字  :") + display;
    case Kind::Question:
        return QStringLiteral("  从 ") + questionSource + QStringLiteral(" 中抽到题目: ") + display;
    case Kind::Text:
    case Kind::SeveralFiles:
        break;
    }
    return QStringLiteral("  从 ") + nameSource + QStringLiteral(" 抽到: ") + display;
}

QString DrawSession::emptyPoolMessage()
{
    return QStringLiteral("候选列表现在是空的,请先设置好项目");
}

// --- The draw -------------------------------------------------------------------------------

void DrawSession::start()
{
    if (!m_unattended)
        pressStart();
}

void DrawSession::confirm()
{
    if (!m_unattended)
        pressConfirm();
}

void DrawSession::toggle()
{
    if (canStart())
        start();
    else if (canConfirm())
        confirm();
}

void DrawSession::pressStart()
{
    if (!m_cycle->startEnabled())
        return;
    const quint32 rollingColor = m_appearance.rollingColor();
    const bool began = m_cycle->start();
    m_flashTimer.stop();
    setDisplayColor(rollingColor);
    if (!began)
        emit warning(emptyPoolMessage());
    resetQuestionPanel();
    emit startPressed();
    if (began)
        emit rollStarted();
}

void DrawSession::pressConfirm()
{
    if (m_cycle->startEnabled() || !m_cycle->confirmEnabled())
        return;
    const DrawCycle::Result fixed = m_cycle->confirm();
    // A kind switch ended the roll, or every candidate left the list during it: nothing is fixed,
    // so there is nothing to flash, fill or log.
    if (!fixed.drawn || fixed.display.isEmpty()) {
        emit rollStopped();
        return;
    }
    m_flashTimer.start();
    if (m_kind == Kind::Question)
        fillQuestionPanel(fixed.display);
    writeHistory(fixed.display);
    emit resultFixed(Result{m_kind, fixed.display, fixed.entry, fixed.shielded});
}

bool DrawSession::rolling() const
{
    return m_cycle->confirmEnabled();
}

QString DrawSession::displayText() const
{
    return m_cycle->display();
}

int DrawSession::candidateCount() const
{
    return m_pool.candidates().count();
}

QString DrawSession::nameSource() const
{
    return m_nameSource;
}

void DrawSession::stopFlash()
{
    m_flashTimer.stop();
}

void DrawSession::startTimedRoll(int milliseconds)
{
    m_cycle->startTimedRoll(milliseconds);
}

void DrawSession::showRunPick(const QString &text)
{
    m_cycle->setDisplay(text);
}

void DrawSession::startFlash()
{
    m_flashTimer.start();
}

void DrawSession::setUnattendedRun(bool running)
{
    if (m_unattended == running)
        return;
    m_unattended = running;
    emit accessChanged();
    emit buttonsChanged();
}

bool DrawSession::canStart() const
{
    return m_cycle->startEnabled() && !m_unattended;
}

bool DrawSession::canConfirm() const
{
    return m_cycle->confirmEnabled() && !m_unattended;
}

void DrawSession::writeHistory(const QString &display)
{
    // A line that cannot be written must not disturb the draw.
    HistoryLog(m_historyFolder, m_clock).append(historyLine(m_kind, m_nameSource, m_questionSource, display));
}

void DrawSession::flashStep()
{
    const quint32 rollingColor = m_appearance.rollingColor();
    setDisplayColor(m_displayColor == rollingColor ? m_appearance.flashColor() : rollingColor);
}

void DrawSession::setDisplayColor(quint32 color)
{
    if (m_displayColor == color)
        return;
    m_displayColor = color;
    emit displayColorChanged(color);
}

void DrawSession::setFlashInterval(int milliseconds)
{
    m_flashTimer.setInterval(qMax(1, milliseconds));
}

void DrawSession::setFrameInterval(int milliseconds)
{
    m_cycle->setFrameInterval(milliseconds);
}

void DrawSession::endRoll()
{
    const bool wasRolling = m_cycle->rolling() || m_cycle->timedRollRunning();
    m_cycle->stopRolling();
    if (wasRolling)
        emit rollStopped();
}

void DrawSession::halt(const QString &message)
{
    // A roll step would overwrite the text before the program is gone.
    endRoll();
    m_cycle->setDisplay(message);
}

// --- Kinds and producers --------------------------------------------------------------------

void DrawSession::switchKind(Kind kind)
{
    if (m_unattended)
        return;
    m_kind = kind;
    endRoll();
    m_flashTimer.stop();
    m_cycle->setDisplay(kIdleDisplay);
    if (kind == Kind::Question)
        setDisplayColor(m_appearance.rollingColor());
    m_pool.clear();
    switch (kind) {
    case Kind::Number:
        m_cycle->setStartEnabled(false);
        break;
    case Kind::Text:
    case Kind::SeveralFiles:
        break;
    case Kind::Question:
        m_questionRecords.clear();
        m_cycle->setStartEnabled(false);
        m_cycle->setConfirmEnabled(false);
        resetQuestionPanel();
        break;
    }
    updateMask();
    emit kindChanged(kind);
}

void DrawSession::setRangeFields(const QString &start, const QString &end, const QString &step)
{
    if (start == m_rangeStart && end == m_rangeEnd && step == m_rangeStep)
        return;
    m_rangeStart = start;
    m_rangeEnd = end;
    m_rangeStep = step;
    emit rangeChanged();
}

NumberRange::Error DrawSession::loadRange()
{
    if (m_unattended)
        return NumberRange::Error::None;
    const NumberRange::Result range = NumberRange::build(m_rangeStart, m_rangeEnd, m_rangeStep);
    switch (range.error) {
    case NumberRange::Error::ZeroStep:
        emit warning(NumberRange::zeroStepMessage());
        return range.error;
    case NumberRange::Error::TooMany:
        emit warning(NumberRange::tooManyMessage());
        return range.error;
    case NumberRange::Error::None:
        break;
    }
    m_pool.replaceWithRange(range.start, range.step, range.count);
    endRoll();
    m_cycle->enterIdle();
    m_flashTimer.stop();
    emit poolReplaced(Producer::Range);
    return range.error;
}

void DrawSession::loadNames(const QStringList &names, const QString &source)
{
    if (m_unattended)
        return;
    m_pool.replace(names);
    setNameSource(source);
    endRoll();
    m_cycle->enterIdle();
    m_flashTimer.stop();
    emit poolReplaced(Producer::Names);
}

void DrawSession::receiveNames(const QStringList &names, const QString &source)
{
    loadNames(names, source);
}

void DrawSession::beginQuestionImport()
{
    if (m_unattended)
        return;
    m_cycle->setConfirmEnabled(false);
    m_pool.clear();
    m_questionRecords.clear();
    m_question.questionShown = false;
    m_question.answerShown = false;
    m_cycle->setStartEnabled(false);
    endRoll();
    m_flashTimer.stop();
    emit questionChanged();
    emit poolReplaced(Producer::QuestionImport);
}

void DrawSession::loadQuestions(const QStringList &records, const QString &source)
{
    if (m_unattended)
        return;
    QStringList numbers;
    numbers.reserve(records.size());
    for (const QString &record : records)
        numbers.append(record.section(u'~', 0, 0));
    m_questionRecords.append(records);
    m_pool.appendCandidates(std::move(numbers));
    endRoll();
    m_cycle->enterIdle();
    m_cycle->setDisplay(kIdleDisplay);
    setQuestionSource(source);
    emit poolReplaced(Producer::Questions);
}

bool DrawSession::shieldAt(int row)
{
    return !m_unattended && !m_locked && m_pool.shieldAt(row);
}

bool DrawSession::unshieldAt(int row)
{
    return !m_unattended && !m_locked && m_pool.unshieldAt(row);
}

void DrawSession::restoreAllShielded()
{
    if (!m_unattended)
        m_pool.restoreAll();
}

// --- Questions ------------------------------------------------------------------------------

void DrawSession::resetQuestionPanel()
{
    m_question = QuestionPanel{kUndecided, kUndecided, kUndecided, QString(),           QString(),
                               QString(),  false,      false,      QStringLiteral("+"), QStringLiteral("-")};
    emit questionChanged();
}

void DrawSession::fillQuestionPanel(const QString &number)
{
    // Every record is looked at; of several with the same number the last one counts.
    for (const QString &record : std::as_const(m_questionRecords)) {
        const QStringList fields = record.split(u'~');
        if (fields.value(0) != number)
            continue;
        const QString score = fields.value(2);
        m_question.number = number;
        m_question.text = fields.value(1);
        m_question.score = score;
        m_question.timeLimit = fields.value(3);
        m_question.answer = fields.value(4);
        m_question.explanation = fields.value(5);
        m_question.questionShown = true;
        m_question.plusCaption = QStringLiteral("+") + plainNumber(TypedNumber::value(score));
        m_question.minusCaption = QStringLiteral("-") + plainNumber(TypedNumber::value(score));
    }
    emit questionChanged();
}

void DrawSession::addScore()
{
    setTotalScore(plainNumber(TypedNumber::value(m_totalScore) + TypedNumber::value(m_question.score)));
}

void DrawSession::subtractScore()
{
    setTotalScore(plainNumber(TypedNumber::value(m_totalScore) - TypedNumber::value(m_question.score)));
}

void DrawSession::clearScore()
{
    setTotalScore(QStringLiteral("0"));
}

void DrawSession::toggleAnswer()
{
    m_question.answerShown = !m_question.answerShown;
    emit questionChanged();
}

void DrawSession::setTotalScore(const QString &total)
{
    if (m_totalScore == total)
        return;
    m_totalScore = total;
    emit questionChanged();
}

// --- Options and sources --------------------------------------------------------------------

void DrawSession::setAutoShield(bool on)
{
    if (m_cycle->autoShield() == on)
        return;
    m_cycle->setAutoShield(on);
    emit optionsChanged();
}

void DrawSession::setPrivacyProtection(bool on)
{
    if (m_privacy == on)
        return;
    m_privacy = on;
    bool prompt = false;
    if (on) {
        prompt = !m_promptSuppressed;
        m_promptSuppressed = false; // only the one tick it was set for stays silent
    }
    updateMask();
    emit optionsChanged();
    if (prompt)
        emit privacyPromptRequested();
}

void DrawSession::setMaskPositions(const QString &positions)
{
    if (m_maskPositions == positions)
        return;
    m_maskPositions = positions;
    updateMask();
    emit optionsChanged();
}

void DrawSession::confirmMaskPositions(const QString &positions)
{
    setMaskPositions(positions);
    if (positions.isEmpty())
        setPrivacyProtection(false);
}

void DrawSession::setPrivacyPromptSuppressed(bool suppressed)
{
    if (m_promptSuppressed == suppressed)
        return;
    m_promptSuppressed = suppressed;
    emit optionsChanged();
}

void DrawSession::updateMask()
{
    // Only names are masked; numbers and question numbers are shown as they are.
    const bool masking = m_kind == Kind::Text && m_privacy;
    m_cycle->setMask(masking ? PrivacyMask(m_maskPositions) : PrivacyMask());
}

void DrawSession::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit accessChanged();
}

void DrawSession::setNameSource(const QString &source)
{
    if (m_nameSource == source)
        return;
    m_nameSource = source;
    emit sourcesChanged();
}

void DrawSession::setQuestionSource(const QString &source)
{
    if (m_questionSource == source)
        return;
    m_questionSource = source;
    emit sourcesChanged();
}

// --- Projects -------------------------------------------------------------------------------

DrawSession::Snapshot DrawSession::snapshot() const
{
    Snapshot s;
    s.kind = m_kind;
    s.autoShield = autoShield();
    s.privacyProtection = m_privacy;
    s.maskPositions = m_maskPositions;
    s.candidates = m_pool.candidates().entries();
    s.shields = m_pool.shields().entries();
    s.nameSource = m_nameSource;
    s.questionSource = m_questionSource;
    s.questionRecords = m_questionRecords;
    s.totalScore = m_totalScore;
    s.rangeStart = m_rangeStart;
    s.rangeEnd = m_rangeEnd;
    s.rangeStep = m_rangeStep;
    s.display = display();
    return s;
}

bool DrawSession::apply(const Snapshot &s)
{
    if (m_unattended)
        return false;
    endRoll();
    m_flashTimer.stop();
    if (m_kind != s.kind) {
        m_kind = s.kind;
        emit kindChanged(m_kind);
    }
    m_pool.replace(s.candidates, s.shields);
    m_questionRecords = s.questionRecords;
    setNameSource(s.nameSource);
    setQuestionSource(s.questionSource);
    setRangeFields(s.rangeStart, s.rangeEnd, s.rangeStep);
    setAutoShield(s.autoShield);
    setMaskPositions(s.maskPositions);
    // The load's own tick stays silent; a later tick by hand asks again.
    setPrivacyPromptSuppressed(true);
    setPrivacyProtection(s.privacyProtection);
    setPrivacyPromptSuppressed(false);
    resetQuestionPanel();
    setTotalScore(s.totalScore);
    m_cycle->enterIdle();
    m_cycle->setDisplay(s.display);
    setDisplayColor(m_appearance.rollingColor());
    updateMask();
    emit poolReplaced(Producer::Project);
    return true;
}

void DrawSession::setFlashing(bool on)
{
    if (m_unattended || on == m_flashTimer.isActive())
        return;
    if (on)
        m_flashTimer.start();
    else
        m_flashTimer.stop();
}

void DrawSession::setStartEnabled(bool enabled)
{
    if (!m_unattended)
        m_cycle->setStartEnabled(enabled);
}

void DrawSession::setConfirmEnabled(bool enabled)
{
    if (!m_unattended)
        m_cycle->setConfirmEnabled(enabled);
}

void DrawSession::restoreQuestionPanel(const QuestionPanel &panel)
{
    if (m_unattended)
        return;
    const bool questionShown = m_question.questionShown;
    m_question = panel;
    m_question.questionShown = questionShown;
    // The score buttons name the score they add, as after a draw; an undecided score leaves
    // them bare.
    const bool scored = !panel.score.isEmpty() && panel.score != kUndecided;
    m_question.plusCaption = QStringLiteral("+") + (scored ? plainNumber(TypedNumber::value(panel.score)) : QString());
    m_question.minusCaption = QStringLiteral("-") + (scored ? plainNumber(TypedNumber::value(panel.score)) : QString());
    emit questionChanged();
}
