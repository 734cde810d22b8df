/*
 * Translates between the engine objects and a project file's parts. captureMain() reads the draw
 * session, project options and batch panel into a MainPart, and restoreMain() writes one back in a
 * fixed order. The prize and multi-box parts go through their project helpers only when those
 * draws were set. restoreOlder() maps the older comma layout field by field through the objects'
 * setters, and save() and saveMain() hand a writer callback to ProjectFile::save.
 */
#include "ProjectBinding.h"

#include "BatchPanel.h"
#include "DrawSession.h"
#include "MainLayout.h"
#include "MultiBoxProject.h"
#include "PrizeProject.h"
#include "ProjectOptions.h"

#include <iterator>

using namespace Project;

namespace {

// Maps the saved interval word to the batch panel's option index 0..4. None gives an empty
// optional instead of an index.
std::optional<int> intervalOption(BatchInterval interval)
{
    switch (interval) {
    case BatchInterval::Instant:
        return 0;
    case BatchInterval::OneSecond:
        return 1;
    case BatchInterval::ThreeSeconds:
        return 2;
    case BatchInterval::FourSeconds:
        return 3;
    case BatchInterval::FiveSeconds:
        return 4;
    case BatchInterval::None:
        break;
    }
    return std::nullopt;
}

BatchInterval intervalWord(std::optional<int> option)
{
    constexpr BatchInterval words[] = {BatchInterval::Instant, BatchInterval::OneSecond, BatchInterval::ThreeSeconds,
                                       BatchInterval::FourSeconds, BatchInterval::FiveSeconds};
    // The inverse of intervalOption: index 2 gives ThreeSeconds. An absent, negative or too large
    // index such as 5 gives None instead of reading past the table.
    if (!option || *option < 0 || *option >= int(std::size(words)))
        return BatchInterval::None;
    return words[*option];
}

AwardRows toRows(const QList<Award> &awards)
{
    // A row and an award carry the same two fields, name and count.
    AwardRows rows;
    for (const Award &award : awards)
        rows.append({award.name, award.count});
    return rows;
}

QList<Award> toAwards(const AwardRows &rows)
{
    QList<Award> awards;
    for (const AwardRow &row : rows)
        awards.append({row.name, row.count});
    return awards;
}

LayoutMode layoutMode(const QString &caption)
{
    // Only the two exact captions map to a mode. Any other text gives None, which restoreMain()
    // takes as leaving the layout alone.
    if (caption == MainLayout::kCompactCaption)
        return LayoutMode::Compact;
    if (caption == MainLayout::kExtendedCaption)
        return LayoutMode::Extended;
    return LayoutMode::None;
}

} // namespace

ProjectBinding::ProjectBinding(DrawSession &session, ProjectOptions &options, BatchPanel &batch)
    : m_session(session)
    , m_options(options)
    , m_batch(batch)
{ }

// --- The main part ----------------------------------------------------------------------------

MainPart ProjectBinding::captureMain() const
{
    // The name, layout caption, auto-hide and speed come from the options, the batch fields from
    // the panel, and everything else from the session.
    MainPart part;
    part.name = m_options.name();
    switch (m_session.kind()) {
    case DrawSession::Kind::Number:
        part.kind = DrawKind::Number;
        break;
    case DrawSession::Kind::Text:
        part.kind = DrawKind::Name;
        break;
    case DrawSession::Kind::Question:
        part.kind = DrawKind::Question;
        break;
    // The several-files kind has no word: the file keeps whatever an earlier save wrote.
    case DrawSession::Kind::SeveralFiles:
        part.kind = DrawKind::None;
        break;
    }
    part.layout = layoutMode(m_options.layoutCaption());
    part.rangeStart = m_session.rangeStart();
    part.rangeEnd = m_session.rangeEnd();
    part.rangeStep = m_session.rangeStep();
    part.nameSource = m_session.nameSource();
    part.questionSource = m_session.questionSource();
    part.privacyProtection = m_session.privacyProtection();
    part.maskPositions = m_session.maskPositions();
    part.autoHide = m_options.autoHide();
    part.autoShield = m_session.autoShield();
    part.rolling = m_session.rolling();
    part.flashing = m_session.flashing();
    // The enabled states of the two buttons are saved so a restore can set them back after any
    // restart of the roll.
    part.startEnabled = m_session.canStart();
    part.confirmEnabled = m_session.canConfirm();

    const BatchPanel::ProjectState batch = m_batch.projectState();
    part.batchCount = batch.count;
    part.rollingTime = batch.rollingTime;
    part.batchDrawn = batch.drawnCounter;
    part.batchInterval = intervalWord(batch.interval);
    // With no function selected, batchFunction is left unset.
    if (batch.function)
        part.batchFunction =
            *batch.function == BatchPanel::Function::Batch ? FunctionSwitch::Batch : FunctionSwitch::WinningList;
    part.batchText = batch.batchText;
    part.winningText = batch.winningText;
    part.awards = toRows(batch.awards);
    part.remainingAwards = toRows(batch.remainingAwards);

    // One snapshot supplies the question records, candidates, shields and display together.
    const DrawSession::Snapshot snapshot = m_session.snapshot();
    part.questionRecords = snapshot.questionRecords;
    part.candidates = snapshot.candidates;
    part.shields = snapshot.shields;
    part.display = snapshot.display;

    const DrawSession::QuestionPanel &question = m_session.questionPanel();
    part.questionText = question.text;
    part.answer = question.answer;
    part.explanation = question.explanation;
    part.questionNumber = question.number;
    part.timeLimit = question.timeLimit;
    part.score = question.score;
    part.totalScore = m_session.totalScore();
    // The answer state is saved as the button's caption: "隐藏答案" means the answer is showing.
    // restoreMain() compares against the same text.
    part.answerCaption = question.answerShown ? QStringLiteral("隐藏答案") : QStringLiteral("显示答案");
    part.speed = m_options.speed();
    return part;
}

void ProjectBinding::restoreMain(const MainPart &part)
{
    m_options.setName(part.name);

    // Starting from the current snapshot keeps any field the part does not set. This includes the
    // kind for Award, Multi and None.
    DrawSession::Snapshot snapshot = m_session.snapshot();
    switch (part.kind) {
    case DrawKind::Number:
        snapshot.kind = DrawSession::Kind::Number;
        break;
    case DrawKind::Name:
        snapshot.kind = DrawSession::Kind::Text;
        break;
    case DrawKind::Question:
        snapshot.kind = DrawSession::Kind::Question;
        break;
    // Award and Multi leave the session's kind as it is and call the hand-off, when one is set, so
    // the matching window takes over.
    case DrawKind::Award:
    case DrawKind::Multi:
        if (m_kindHandOff)
            m_kindHandOff(part.kind);
        break;
    case DrawKind::None:
        break;
    }
    if (part.layout != LayoutMode::None)
        m_options.requestLayout(part.layout == LayoutMode::Extended);

    // The draw: one apply, which stops any roll, leaves the privacy prompt shut for its own tick
    // and replaces the lists.
    snapshot.rangeStart = part.rangeStart;
    snapshot.rangeEnd = part.rangeEnd;
    snapshot.rangeStep = part.rangeStep;
    snapshot.nameSource = part.nameSource;
    snapshot.questionSource = part.questionSource;
    // The optional flags override only when the file had them. The range, sources, mask positions,
    // display, score and lists are always taken from the part.
    if (part.privacyProtection)
        snapshot.privacyProtection = *part.privacyProtection;
    snapshot.maskPositions = part.maskPositions;
    if (part.autoShield)
        snapshot.autoShield = *part.autoShield;
    snapshot.display = part.display;
    snapshot.totalScore = part.totalScore;
    snapshot.candidates = part.candidates;
    snapshot.shields = part.shields;
    snapshot.questionRecords = part.questionRecords;
    // apply() runs before the roll is restarted below, so its stop of any roll cannot undo the
    // restored rolling state.
    m_session.apply(snapshot);

    if (part.autoHide)
        m_options.setAutoHide(*part.autoHide);

    // A fresh state is filled, not the panel's current one, so every batch field comes from the
    // part. The function stays unset when the part has none.
    BatchPanel::ProjectState batch;
    batch.count = part.batchCount;
    batch.rollingTime = part.rollingTime;
    batch.drawnCounter = part.batchDrawn;
    batch.interval = intervalOption(part.batchInterval);
    if (part.batchFunction != FunctionSwitch::None)
        batch.function = part.batchFunction == FunctionSwitch::Batch ? BatchPanel::Function::Batch
                                                                     : BatchPanel::Function::WinningList;
    batch.batchText = part.batchText;
    batch.winningText = part.winningText;
    batch.awards = toAwards(part.awards);
    batch.remainingAwards = toAwards(part.remainingAwards);
    m_batch.applyProjectState(batch);

    // The roll, the flash and the two buttons as they were saved: a project saved during a roll
    // rolls again, one saved after a confirm flashes.
    if (part.rolling.value_or(false) && !m_session.rolling() && m_session.canStart())
        m_session.start();
    // The flash and button flags are set after any restart, so the saved values are the last ones
    // applied.
    if (part.flashing)
        m_session.setFlashing(*part.flashing);
    if (part.startEnabled)
        m_session.setStartEnabled(*part.startEnabled);
    if (part.confirmEnabled)
        m_session.setConfirmEnabled(*part.confirmEnabled);

    // The question panel is restored whole. answerShown is true only when the saved caption is
    // exactly "隐藏答案", so a missing caption restores the answer hidden.
    DrawSession::QuestionPanel question;
    question.text = part.questionText;
    question.answer = part.answer;
    question.explanation = part.explanation;
    question.number = part.questionNumber;
    question.timeLimit = part.timeLimit;
    question.score = part.score;
    question.answerShown = part.answerCaption == QStringLiteral("隐藏答案");
    m_session.restoreQuestionPanel(question);

    if (part.speed)
        m_options.setSpeed(*part.speed);
}

// --- The other draws' parts ---------------------------------------------------------------------

PrizePart ProjectBinding::capturePrize() const
{
    // With no prize draw, an empty part is returned; save() does not write it in that case.
    return m_prize ? PrizeProject::capture(*m_prize) : PrizePart();
}

void ProjectBinding::restorePrize(const PrizePart &part)
{
    // With no prize draw set, the part has no effect.
    if (m_prize)
        PrizeProject::restore(*m_prize, part);
}

MultiBoxPart ProjectBinding::captureMultiBox() const
{
    return m_multiBox ? MultiBoxProject::capture(*m_multiBox) : MultiBoxPart();
}

QList<MultiBoxDraw::Error> ProjectBinding::restoreMultiBox(const MultiBoxPart &part)
{
    // With no multi-box draw, the part is ignored and no errors are reported.
    return m_multiBox ? MultiBoxProject::restore(*m_multiBox, part) : QList<MultiBoxDraw::Error>();
}

// --- The older comma layout ---------------------------------------------------------------------

void ProjectBinding::restoreOlder(const OlderProject &older)
{
    // Every field of an older project is optional, and only the fields present change anything.
    if (older.name)
        m_options.setName(*older.name);
    // Any caption but the compact one stands for the extended window.
    if (older.layoutCaption)
        m_options.requestLayout(*older.layoutCaption != MainLayout::kCompactCaption);

    // The option set last wins, as setting them one after the other does.
    std::optional<int> chosen;
    // For example, kinds true, false, true chooses index 2, Question. An index of 3 or above is
    // handed off as Award.
    for (int i = 0; i < int(older.kinds.size()); ++i) {
        if (older.kinds.at(size_t(i)).value_or(false))
            chosen = i;
    }
    if (chosen) {
        constexpr DrawSession::Kind kinds[] = {DrawSession::Kind::Number, DrawSession::Kind::Text,
                                               DrawSession::Kind::Question};
        // switchKind() is called only when the kind differs, so loading the current kind does not
        // switch again.
        if (*chosen < 3) {
            if (m_session.kind() != kinds[*chosen])
                m_session.switchKind(kinds[*chosen]);
        } else if (m_kindHandOff) {
            m_kindHandOff(DrawKind::Award);
        }
    }

    if (older.autoShield)
        m_session.setAutoShield(*older.autoShield);
    if (older.autoHide)
        m_options.setAutoHide(*older.autoHide);

    if (older.batchSwitch.value_or(false))
        m_batch.setFunction(BatchPanel::Function::Batch);
    // When both switches are set, WinningList is applied last and stays.
    if (older.winningListSwitch.value_or(false))
        m_batch.setFunction(BatchPanel::Function::WinningList);
    if (older.batchCount)
        m_batch.setCountText(*older.batchCount);
    if (older.rollingTime)
        m_batch.setRollingTimeText(*older.rollingTime);
    // A missing start or end keeps the session's current value, and the step always stays as it
    // is.
    if (older.rangeStart || older.rangeEnd) {
        m_session.setRangeFields(older.rangeStart.value_or(m_session.rangeStart()),
                                 older.rangeEnd.value_or(m_session.rangeEnd()), m_session.rangeStep());
    }
    // Each true interval flag sets its option in turn, so the highest true index is the one left
    // set.
    for (int i = 0; i < int(older.intervals.size()); ++i) {
        if (older.intervals.at(size_t(i)).value_or(false))
            m_batch.setIntervalOption(i);
    }
    // Sizes of zero or below are ignored.
    if (older.resultFontSize && *older.resultFontSize > 0)
        m_options.requestBatchResultPoints(*older.resultFontSize);
    // Only the mark: the display stays where it is until it is centred again.
    if (older.centreMark)
        m_options.setCentreMark(*older.centreMark);
    // Not armed: ticking here opens the privacy window as a tick by hand does.
    if (older.privacyProtection)
        m_session.setPrivacyProtection(*older.privacyProtection);
    // The older project gets the panel's current rows. When it yields rows, they replace the
    // table; otherwise the table stays.
    if (const std::optional<AwardRows> rows = older.awardRows(toRows(m_batch.awardTable().rows())))
        m_batch.setAwardRows(toAwards(*rows));

    // The lists are applied only when the file has candidates. Shields and question records
    // missing then become empty rather than kept.
    if (older.candidates) {
        DrawSession::Snapshot snapshot = m_session.snapshot();
        snapshot.candidates = *older.candidates;
        snapshot.shields = older.shields.value_or(QStringList());
        snapshot.questionRecords = older.questionRecords.value_or(QStringList());
        m_session.apply(snapshot);
    }
}

// --- Files --------------------------------------------------------------------------------------

ProjectFile::SaveResult ProjectBinding::save(const QString &path) const
{
    // The writer runs inside ProjectFile::save. The main part is always written; the other parts
    // only when their draws are set.
    return ProjectFile::save(path, [this](ProjectDocument &document) {
        captureMain().write(document);
        if (m_prize)
            capturePrize().write(document);
        if (m_multiBox)
            captureMultiBox().write(document);
    });
}

ProjectFile::SaveResult ProjectBinding::saveMain(const QString &path) const
{
    // Writes the main part alone.
    return ProjectFile::save(path, [this](ProjectDocument &document) { captureMain().write(document); });
}
