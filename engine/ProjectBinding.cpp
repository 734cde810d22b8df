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
    if (!option || *option < 0 || *option >= int(std::size(words)))
        return BatchInterval::None;
    return words[*option];
}

AwardRows toRows(const QList<Award> &awards)
{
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
    if (caption == MainLayout::kCompactCaption)
        return LayoutMode::Compact;
    if (caption == MainLayout::kExtendedCaption)
        return LayoutMode::Extended;
    return LayoutMode::None;
}

template<typename Part>
ProjectFile::SaveResult writeParts(const QString &path, const Part &write)
{
    ProjectFile::SaveResult result;
    ProjectDocument document;
    if (!document.load(path, &result.error)) {
        result.ok = false;
        return result;
    }
    write(document);
    if (!document.save(path, &result.error))
        result.ok = false;
    return result;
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
    MainPart part;
    part.prjname = m_options.name();
    switch (m_session.kind()) {
    case DrawSession::Kind::Number:
        part.mode = DrawKind::Number;
        break;
    case DrawSession::Kind::Text:
        part.mode = DrawKind::Name;
        break;
    case DrawSession::Kind::Question:
        part.mode = DrawKind::Question;
        break;
    // The several-files kind has no word: the file keeps whatever an earlier save wrote.
    case DrawSession::Kind::SeveralFiles:
        part.mode = DrawKind::None;
        break;
    }
    part.Smode = layoutMode(m_options.layoutCaption());
    part.nsmall = m_session.rangeStart();
    part.nbig = m_session.rangeEnd();
    part.nstep = m_session.rangeStep();
    part.namefile = m_session.nameSource();
    part.numfile = m_session.questionSource();
    part.protect = m_session.privacyProtection();
    part.protectneirong = m_session.maskPositions();
    part.autohide = m_options.autoHide();
    part.autodelete = m_session.autoShield();
    part.t2 = m_session.rolling();
    part.t3 = m_session.flashing();
    part.c1 = m_session.canStart();
    part.c2 = m_session.canConfirm();

    const BatchPanel::ProjectState batch = m_batch.projectState();
    part.chouqugeshu = batch.count;
    part.gundongshijian = batch.rollingTime;
    part.meihanggushi = batch.drawnCounter;
    part.shijianjiange = intervalWord(batch.interval);
    if (batch.function)
        part.pimode =
            *batch.function == BatchPanel::Function::Batch ? FunctionSwitch::Batch : FunctionSwitch::WinningList;
    part.piliangchouquxingming = batch.batchText;
    part.piliangchouzhongjiang = batch.winningText;
    part.awards = toRows(batch.awards);
    part.remainingAwards = toRows(batch.remainingAwards);

    const DrawSession::Snapshot snapshot = m_session.snapshot();
    part.question = snapshot.questionRecords;
    part.houxuan = snapshot.candidates;
    part.pibi = snapshot.shields;
    part.showing = snapshot.display;

    const DrawSession::QuestionPanel &question = m_session.questionPanel();
    part.qshow = question.text;
    part.qshow2 = question.answer;
    part.qshow3 = question.explanation;
    part.qshow4 = question.number;
    part.qshow5 = question.timeLimit;
    part.qshow6 = question.score;
    part.qshow7 = m_session.totalScore();
    part.qstate = question.answerShown ? QStringLiteral("隐藏答案") : QStringLiteral("显示答案");
    part.speed = m_options.speed();
    return part;
}

void ProjectBinding::restoreMain(const MainPart &part)
{
    m_options.setName(part.prjname);

    DrawSession::Snapshot snapshot = m_session.snapshot();
    switch (part.mode) {
    case DrawKind::Number:
        snapshot.kind = DrawSession::Kind::Number;
        break;
    case DrawKind::Name:
        snapshot.kind = DrawSession::Kind::Text;
        break;
    case DrawKind::Question:
        snapshot.kind = DrawSession::Kind::Question;
        break;
    case DrawKind::Award:
    case DrawKind::Multi:
        if (m_kindHandOff)
            m_kindHandOff(part.mode);
        break;
    case DrawKind::None:
        break;
    }
    if (part.Smode != LayoutMode::None)
        m_options.requestLayout(part.Smode == LayoutMode::Extended);

    // The draw: one apply, which stops any roll, leaves the privacy prompt shut for its own tick
    // and replaces the lists.
    snapshot.rangeStart = part.nsmall;
    snapshot.rangeEnd = part.nbig;
    snapshot.rangeStep = part.nstep;
    snapshot.nameSource = part.namefile;
    snapshot.questionSource = part.numfile;
    if (part.protect)
        snapshot.privacyProtection = *part.protect;
    snapshot.maskPositions = part.protectneirong;
    if (part.autodelete)
        snapshot.autoShield = *part.autodelete;
    snapshot.display = part.showing;
    snapshot.totalScore = part.qshow7;
    snapshot.candidates = part.houxuan;
    snapshot.shields = part.pibi;
    snapshot.questionRecords = part.question;
    m_session.apply(snapshot);

    if (part.autohide)
        m_options.setAutoHide(*part.autohide);

    BatchPanel::ProjectState batch;
    batch.count = part.chouqugeshu;
    batch.rollingTime = part.gundongshijian;
    batch.drawnCounter = part.meihanggushi;
    batch.interval = intervalOption(part.shijianjiange);
    if (part.pimode != FunctionSwitch::None)
        batch.function =
            part.pimode == FunctionSwitch::Batch ? BatchPanel::Function::Batch : BatchPanel::Function::WinningList;
    batch.batchText = part.piliangchouquxingming;
    batch.winningText = part.piliangchouzhongjiang;
    batch.awards = toAwards(part.awards);
    batch.remainingAwards = toAwards(part.remainingAwards);
    m_batch.applyProjectState(batch);

    // The roll, the flash and the two buttons as they were saved: a project saved during a roll
    // rolls again, one saved after a confirm flashes.
    if (part.t2.value_or(false) && !m_session.rolling() && m_session.canStart())
        m_session.start();
    if (part.t3)
        m_session.setFlashing(*part.t3);
    if (part.c1)
        m_session.setStartEnabled(*part.c1);
    if (part.c2)
        m_session.setConfirmEnabled(*part.c2);

    DrawSession::QuestionPanel question;
    question.text = part.qshow;
    question.answer = part.qshow2;
    question.explanation = part.qshow3;
    question.number = part.qshow4;
    question.timeLimit = part.qshow5;
    question.score = part.qshow6;
    question.answerShown = part.qstate == QStringLiteral("隐藏答案");
    m_session.restoreQuestionPanel(question);

    if (part.speed)
        m_options.setSpeed(*part.speed);
}

// --- The other draws' parts ---------------------------------------------------------------------

PrizePart ProjectBinding::capturePrize() const
{
    return m_prize ? PrizeProject::capture(*m_prize) : PrizePart();
}

void ProjectBinding::restorePrize(const PrizePart &part)
{
    if (m_prize)
        PrizeProject::restore(*m_prize, part);
}

MultiBoxPart ProjectBinding::captureMultiBox() const
{
    return m_multiBox ? MultiBoxProject::capture(*m_multiBox) : MultiBoxPart();
}

QList<MultiBoxDraw::Error> ProjectBinding::restoreMultiBox(const MultiBoxPart &part)
{
    return m_multiBox ? MultiBoxProject::restore(*m_multiBox, part) : QList<MultiBoxDraw::Error>();
}

// --- The older comma layout ---------------------------------------------------------------------

void ProjectBinding::restoreOlder(const OlderProject &older)
{
    if (older.prjname)
        m_options.setName(*older.prjname);
    // Any caption but the compact one stands for the extended window.
    if (older.layoutCaption)
        m_options.requestLayout(*older.layoutCaption != MainLayout::kCompactCaption);

    // The option set last wins, as setting them one after the other does.
    std::optional<int> chosen;
    for (int i = 0; i < int(older.kinds.size()); ++i) {
        if (older.kinds.at(size_t(i)).value_or(false))
            chosen = i;
    }
    if (chosen) {
        constexpr DrawSession::Kind kinds[] = {DrawSession::Kind::Number, DrawSession::Kind::Text,
                                               DrawSession::Kind::Question};
        if (*chosen < 3) {
            if (m_session.kind() != kinds[*chosen])
                m_session.switchKind(kinds[*chosen]);
        } else if (m_kindHandOff) {
            m_kindHandOff(DrawKind::Award);
        }
    }

    if (older.autodelete)
        m_session.setAutoShield(*older.autodelete);
    if (older.autohide)
        m_options.setAutoHide(*older.autohide);

    if (older.batchSwitch.value_or(false))
        m_batch.setFunction(BatchPanel::Function::Batch);
    if (older.winningListSwitch.value_or(false))
        m_batch.setFunction(BatchPanel::Function::WinningList);
    if (older.chouqugeshu)
        m_batch.setCountText(*older.chouqugeshu);
    if (older.gundongshijian)
        m_batch.setRollingTimeText(*older.gundongshijian);
    if (older.nsmall || older.nbig) {
        m_session.setRangeFields(older.nsmall.value_or(m_session.rangeStart()),
                                 older.nbig.value_or(m_session.rangeEnd()), m_session.rangeStep());
    }
    for (int i = 0; i < int(older.intervals.size()); ++i) {
        if (older.intervals.at(size_t(i)).value_or(false))
            m_batch.setIntervalOption(i);
    }
    if (older.resultFontSize && *older.resultFontSize > 0)
        m_options.requestBatchResultPoints(*older.resultFontSize);
    // Only the mark: the display stays where it is until it is centred again.
    if (older.alignCenter)
        m_options.setCentreMark(*older.alignCenter);
    // Not armed: ticking here opens the privacy window as a tick by hand does.
    if (older.protect)
        m_session.setPrivacyProtection(*older.protect);
    if (const std::optional<AwardRows> rows = older.awardRows(toRows(m_batch.awardTable().rows())))
        m_batch.setAwardRows(toAwards(*rows));

    if (older.houxuan) {
        DrawSession::Snapshot snapshot = m_session.snapshot();
        snapshot.candidates = *older.houxuan;
        snapshot.shields = older.pibi.value_or(QStringList());
        snapshot.questionRecords = older.question.value_or(QStringList());
        m_session.apply(snapshot);
    }
}

// --- Files --------------------------------------------------------------------------------------

ProjectFile::SaveResult ProjectBinding::save(const QString &path) const
{
    return writeParts(path, [this](ProjectDocument &document) {
        captureMain().write(document);
        if (m_prize)
            capturePrize().write(document);
        if (m_multiBox)
            captureMultiBox().write(document);
    });
}

ProjectFile::SaveResult ProjectBinding::saveMain(const QString &path) const
{
    return writeParts(path, [this](ProjectDocument &document) { captureMain().write(document); });
}
