/*
 * Runs the main window's draw by wiring a DrawCycle built on the DrawPool to a QuestionRound, a
 * DisplayFlash and a PrivacyOption, and re-emitting their signals as its own. The operator's
 * commands check m_unattended and do nothing while a run owns the draw. The UnattendedDraw
 * overrides (pressStart, pressConfirm and the rest) skip that check, so the run keeps control. A
 * confirmed result is flashed, handed to the question round for the question kind, written as a
 * history line and then emitted as resultFixed. Each path that replaces the pool ends any roll
 * first, and most then announce the new list through poolReplaced.
 */
#include "DrawSession.h"

#include "DrawAppearance.h"
#include "HistoryLog.h"
#include "Masking.h"
#include "NameFile.h"

#include <utility>

namespace {
// The idle dashes put on the display after a kind switch, a fresh range or name list, or a
// question import; the same text as Snapshot's default display.
const QString kIdleDisplay = QStringLiteral("------");
} // namespace

// m_cycle is built on m_pool, which is declared before it and so is already constructed here; the
// cycle is parented to this but is deleted by hand in the destructor.
DrawSession::DrawSession(RandomSource &random, const DrawAppearance &appearance, const Clock &clock,
                         const QString &historyFolder, QObject *parent)
    : QObject(parent)
    , m_cycle(new DrawCycle(m_pool, random, this))
    , m_clock(clock)
    , m_historyFolder(historyFolder)
    , m_flash(appearance)
{
    // Relays the parts' signals as the session's own, so observers connect to one object.
    connect(&m_flash, &DisplayFlash::colorChanged, this, &DrawSession::displayColorChanged);
    connect(&m_questions, &QuestionRound::changed, this, &DrawSession::questionChanged);
    // A privacy change recomputes the cycle's mask at once, so the next roll step already shows
    // masked or plain text; optionsChanged follows.
    connect(&m_privacy, &PrivacyOption::changed, this, [this] {
        updateMask();
        emit optionsChanged();
    });
    connect(&m_privacy, &PrivacyOption::promptRequested, this, &DrawSession::privacyPromptRequested);
    connect(m_cycle, &DrawCycle::displayChanged, this, &DrawSession::displayChanged);
    connect(m_cycle, &DrawCycle::buttonsChanged, this, &DrawSession::buttonsChanged);
    connect(m_cycle, &DrawCycle::timedRollFinished, this, &DrawSession::timedRollFinished);
}

DrawSession::~DrawSession()
{
    // The cycle follows the pool's models; it goes before the pool does.
    m_cycle->stopRolling();
    // Deleted explicitly because QObject's own child cleanup runs in the base destructor, after
    // every member, m_pool included, has already been destroyed.
    delete m_cycle;
}

QString DrawSession::historyLine(Kind kind, const QString &nameSource, const QString &questionSource,
                                 const QString &display)
{
    // Number and Question lines have their own wording; Text and SeveralFiles break out to share
    // the name-source line after the switch, which also catches any value outside the enum.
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
    // canStart and canConfirm already fold in m_unattended, so during a run neither branch is
    // taken and toggle does nothing.
    if (canStart())
        start();
    else if (canConfirm())
        confirm();
}

void DrawSession::pressStart()
{
    // Does nothing unless the cycle's Start is enabled; the unattended check is left to the
    // callers, because the runs call this directly.
    if (!m_cycle->startEnabled())
        return;
    // began is false when the cycle could not start, which is reported with the empty-pool
    // warning; the flash and the question round are reset either way, so a previous result does
    // not stay highlighted.
    const bool began = m_cycle->start();
    m_flash.stop();
    m_flash.showRollingColor();
    if (!began)
        emit warning(emptyPoolMessage());
    m_questions.reset();
    emit startPressed();
    if (began)
        emit rollStarted();
}

void DrawSession::pressConfirm()
{
    // Needs Confirm enabled and Start disabled, the state of a roll waiting to be fixed; anything
    // else is ignored.
    if (m_cycle->startEnabled() || !m_cycle->confirmEnabled())
        return;
    const DrawCycle::Result fixed = m_cycle->confirm();
    // A kind switch ended the roll, or every candidate left the list during it: nothing is fixed,
    // so there is nothing to flash, fill or log.
    if (!fixed.drawn || fixed.display.isEmpty()) {
        emit rollStopped();
        return;
    }
    // Order matters: flash, question fill, history line, then resultFixed, so observers of
    // resultFixed find the question round already filled and the line already written.
    m_flash.start();
    // For the question kind the fixed text is a question number, the first '~' section of a record
    // as loadQuestions builds the candidates.
    if (m_kind == Kind::Question)
        m_questions.fill(fixed.display);
    writeHistory(fixed.display);
    emit resultFixed(Result{m_kind, fixed.display, fixed.entry, fixed.shielded});
}

bool DrawSession::rolling() const
{
    // Answers from Confirm's enablement, not from DrawCycle::rolling(), which endRoll checks
    // separately together with the timed roll.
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
    m_flash.stop();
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
    m_flash.start();
}

void DrawSession::setUnattendedRun(bool running)
{
    // Both signals fire because canStart and canConfirm depend on m_unattended even though the
    // cycle's own button states did not change.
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

// Builds a HistoryLog for each line from the folder and clock given at construction; historyLine
// supplies the text for the current kind and sources.
void DrawSession::writeHistory(const QString &display)
{
    // A line that cannot be written must not disturb the draw.
    HistoryLog(m_historyFolder, m_clock).append(historyLine(m_kind, m_nameSource, m_questionSource, display));
}

void DrawSession::setFrameInterval(int milliseconds)
{
    m_cycle->setFrameInterval(milliseconds);
}

void DrawSession::endRoll()
{
    // Sampled before stopRolling so the state before the stop decides; rollStopped fires only if a
    // normal or timed roll was running, so ending an idle cycle is silent.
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
    // The current kind's pool, taken out of m_pool, plus its question records (only for the
    // question kind) and the name source, are shelved under the old kind before m_kind changes.
    m_shelf.putAside(int(m_kind),
                     {m_pool.take(), m_kind == Kind::Question ? m_questions.records() : QStringList(), m_nameSource});
    m_kind = kind;
    endRoll();
    m_flash.stop();
    m_cycle->setDisplay(kIdleDisplay);
    // back is empty when the chosen kind was never left before or a project load cleared the
    // shelf; then m_pool is not restored.
    std::optional<KindShelf::Lists> back = m_shelf.takeBack(int(kind));
    if (back)
        m_pool.restore(std::move(back->pool));
    // The question kind gets the rolling colour, its shelved records (or none) and Confirm
    // disabled; other kinds get their name source back only when something was shelved.
    if (kind == Kind::Question) {
        m_flash.showRollingColor();
        m_questions.setRecords(back ? std::move(back->questionRecords) : QStringList());
        m_questions.reset();
        m_cycle->setConfirmEnabled(false);
    } else if (back) {
        setNameSource(back->nameSource);
    }
    // Number and Question begin with Start disabled; the cycle enters idle only when the pool
    // holds candidates after the restore.
    if (kind == Kind::Number || kind == Kind::Question)
        m_cycle->setStartEnabled(false);
    if (!m_pool.candidates().isEmpty())
        m_cycle->enterIdle();
    // The mask depends on m_kind, so it is recomputed after the switch; e.g. leaving Text switches
    // masking off even with privacy protection on.
    updateMask();
    emit kindChanged(kind);
    // The views take the lists back as they took them from their producer.
    if (back) {
        // Example: switching back to Number with a shelved pool emits poolReplaced(Range), as the
        // range load itself would have.
        emit poolReplaced(kind == Kind::Number         ? Producer::Range
                              : kind == Kind::Question ? Producer::Questions
                                                       : Producer::Names);
    }
}

void DrawSession::setRangeFields(const QString &start, const QString &end, const QString &step)
{
    // Unchanged fields emit nothing, so apply can call this unconditionally.
    if (start == m_rangeStart && end == m_rangeEnd && step == m_rangeStep)
        return;
    m_rangeStart = start;
    m_rangeEnd = end;
    m_rangeStep = step;
    emit rangeChanged();
}

NumberRange::Error DrawSession::loadRange()
{
    // During a run this returns None without touching the pool or warning.
    if (m_unattended)
        return NumberRange::Error::None;
    const NumberRange::Result range = NumberRange::build(m_rangeStart, m_rangeEnd, m_rangeStep);
    // ZeroStep and TooMany warn and leave the pool as it was; only None rebuilds it from the
    // range's start, step and count.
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
    showFreshList(Producer::Range);
    return range.error;
}

void DrawSession::loadNames(const QStringList &names, const QString &source)
{
    if (m_unattended)
        return;
    // Blank names per NameFile::isBlankName are dropped from a copy; the caller's list is not
    // changed.
    QStringList visible = names;
    visible.removeIf([](const QString &name) { return NameFile::isBlankName(name); });
    m_pool.replace(std::move(visible));
    setNameSource(source);
    showFreshList(Producer::Names);
}

void DrawSession::showFreshList(Producer producer)
{
    endRoll();
    m_cycle->enterIdle();
    m_flash.stop();
    m_cycle->setDisplay(kIdleDisplay);
    emit poolReplaced(producer);
}

void DrawSession::receiveNames(const QStringList &names, const QString &source)
{
    loadNames(names, source);
}

void DrawSession::beginQuestionImport()
{
    // Empties the pool and disables both buttons before the import, so nothing is drawn from a
    // half-built list; the display text is left as it is here.
    if (m_unattended)
        return;
    m_cycle->setConfirmEnabled(false);
    m_pool.clear();
    m_cycle->setStartEnabled(false);
    endRoll();
    m_flash.stop();
    m_questions.clearForImport();
    emit poolReplaced(Producer::QuestionImport);
}

void DrawSession::loadQuestions(const QStringList &records, const QString &source)
{
    if (m_unattended)
        return;
    // Each candidate is the record's first '~' section: "12~text~5~..." gives "12"; a record
    // without '~' gives the whole record.
    QStringList numbers;
    numbers.reserve(records.size());
    for (const QString &record : records)
        numbers.append(record.section(u'~', 0, 0));
    // Records and candidates are appended rather than replaced; beginQuestionImport is what
    // empties them beforehand.
    m_questions.appendRecords(records);
    m_pool.appendCandidates(std::move(numbers));
    endRoll();
    m_cycle->enterIdle();
    m_cycle->setDisplay(kIdleDisplay);
    setQuestionSource(source);
    emit poolReplaced(Producer::Questions);
}

bool DrawSession::shieldAt(int row)
{
    // Short-circuits: during a run or while locked the pool is never asked and false is returned.
    return !m_unattended && !m_locked && m_pool.shieldAt(row);
}

bool DrawSession::unshieldAt(int row)
{
    return !m_unattended && !m_locked && m_pool.unshieldAt(row);
}

void DrawSession::restoreAllShielded()
{
    // Only the run check applies; the lock does not stop restoring all shielded entries.
    if (!m_unattended)
        m_pool.restoreAll();
}

// --- Options and sources --------------------------------------------------------------------

void DrawSession::setAutoShield(bool on)
{
    // optionsChanged fires only on a real change.
    if (m_cycle->autoShield() == on)
        return;
    m_cycle->setAutoShield(on);
    emit optionsChanged();
}

void DrawSession::updateMask()
{
    // Only names are masked; numbers and question numbers are shown as they are.
    const bool masking = m_kind == Kind::Text && m_privacy.on();
    // When masking is off, a default-constructed PrivacyMask replaces any earlier mask.
    m_cycle->setMask(masking ? PrivacyMask(m_privacy.positions()) : PrivacyMask());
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
    s.privacyProtection = m_privacy.on();
    s.maskPositions = m_privacy.positions();
    s.candidates = m_pool.candidates().entries();
    s.shields = m_pool.shields().entries();
    s.nameSource = m_nameSource;
    s.questionSource = m_questionSource;
    s.questionRecords = m_questions.records();
    s.totalScore = m_questions.totalScore();
    s.rangeStart = m_rangeStart;
    s.rangeEnd = m_rangeEnd;
    s.rangeStep = m_rangeStep;
    // display() reads the cycle's current text, so a snapshot taken mid-roll stores whichever
    // frame is showing.
    s.display = display();
    return s;
}

bool DrawSession::apply(const Snapshot &s)
{
    if (m_unattended)
        return false;
    endRoll();
    m_flash.stop();
    // Shelved lists of other kinds belong to the state being replaced and are dropped.
    m_shelf.clear();
    // Unlike switchKind, nothing is shelved or restored here; kindChanged fires only when the kind
    // differs.
    if (m_kind != s.kind) {
        m_kind = s.kind;
        emit kindChanged(m_kind);
    }
    // Candidates and shields replace the pool together.
    m_pool.replace(s.candidates, s.shields);
    m_questions.setRecords(s.questionRecords);
    setNameSource(s.nameSource);
    setQuestionSource(s.questionSource);
    setRangeFields(s.rangeStart, s.rangeEnd, s.rangeStep);
    setAutoShield(s.autoShield);
    setMaskPositions(s.maskPositions);
    // The load's own tick stays silent; a later tick by hand asks again.
    setPrivacyPromptSuppressed(true);
    setPrivacyProtection(s.privacyProtection);
    setPrivacyPromptSuppressed(false);
    // The total score is set after the reset, so the stored value is the one that stays.
    m_questions.reset();
    m_questions.setTotalScore(s.totalScore);
    m_cycle->enterIdle();
    m_cycle->setDisplay(s.display);
    m_flash.showRollingColor();
    // Called again because the privacy handler only runs when the option actually changed, while
    // m_kind may have changed above without it.
    updateMask();
    emit poolReplaced(Producer::Project);
    return true;
}

void DrawSession::setFlashing(bool on)
{
    // Ignored during a run or when the flash is already in the requested state.
    if (m_unattended || on == m_flash.flashing())
        return;
    if (on)
        m_flash.start();
    else
        m_flash.stop();
}

void DrawSession::setStartEnabled(bool enabled)
{
    // Passes straight to the cycle; canStart still folds in m_unattended for the operator.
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
    if (!m_unattended)
        m_questions.restore(panel);
}
