#include "ProjectIo.h"

#include "AppContext.h"
#include "BatchFrame.h"
#include "DrawSession.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "ProjectWindow.h"
#include "TextCodec.h"
#include "VelmoraApplication.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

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

// The first local file of a drop, or empty.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    return urls.isEmpty() || !urls.first().isLocalFile() ? QString() : urls.first().toLocalFile();
}
} // namespace

ProjectIo::ProjectIo(AppContext &context, DrawSession &session, MainWindow &mainWindow, VelmoraApplication &application)
    : QObject(&application)
    , m_context(context)
    , m_session(session)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("projectIo"));
    attachMenuItem(mainWindow, QStringLiteral("gc"), this, [this] {
        ProjectWindow &window = projectWindow();
        window.show();
        window.raise();
        window.activateWindow();
    });
    // The start-up sequence hands over the whole command-line text as the project's path.
    connect(&application, &VelmoraApplication::commandLineProjectRequested, this, &ProjectIo::openFromCommandLine);

    mainWindow.setAcceptDrops(true);
    mainWindow.installEventFilter(this);
    m_display = mainWindow.findChild<QWidget *>(QStringLiteral("Shape1"));
    if (m_display) {
        m_display->setAcceptDrops(true);
        m_display->installEventFilter(this);
    }
}

ProjectIo::~ProjectIo() = default;

void ProjectIo::addPart(ProjectPart part)
{
    m_parts.append(std::move(part));
}

void ProjectIo::setKindHandOff(std::function<void(Project::DrawKind)> handOff)
{
    m_kindHandOff = std::move(handOff);
}

void ProjectIo::setLayoutAccess(std::function<Project::LayoutMode()> mode,
                                std::function<void(const QString &)> setCaption)
{
    m_layoutMode = std::move(mode);
    m_setLayoutCaption = std::move(setCaption);
}

void ProjectIo::setSpeedAccess(std::function<int()> get, std::function<void(int)> set)
{
    m_getSpeed = std::move(get);
    m_setSpeed = std::move(set);
}

ProjectWindow &ProjectIo::projectWindow()
{
    if (!m_projectWindow) {
        ProjectWindow::Actions actions;
        actions.save = [this](const QString &path) { return saveAll(path); };
        actions.load = [this](const QString &path) { return loadAll(path); };
        actions.loadOlder = [this](const QString &path) { loadGcFile(path); };
        // A child of the main window, so it goes with it; a window of its own all the same.
        m_projectWindow = new ProjectWindow(m_context, std::move(actions), &m_mainWindow);
        emit projectWindowBuilt(m_projectWindow);
    }
    return *m_projectWindow;
}

BatchFrame &ProjectIo::batchFrame() const
{
    // The main window always holds its batch frame.
    return *m_mainWindow.findChild<BatchFrame *>(QStringLiteral("Frame1"));
}

// --- The main window's part ----------------------------------------------------------------

Project::MainPart ProjectIo::captureMain() const
{
    MainPart part;
    part.prjname = m_projectWindow ? m_projectWindow->projectName() : QString();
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
    part.Smode = m_layoutMode ? m_layoutMode() : LayoutMode::None;
    part.nsmall = m_session.rangeStart();
    part.nbig = m_session.rangeEnd();
    part.nstep = m_session.rangeStep();
    part.namefile = m_session.nameSource();
    part.numfile = m_session.questionSource();
    part.protect = m_session.privacyProtection();
    part.protectneirong = m_session.maskPositions();
    if (const auto *autoHide = m_mainWindow.findChild<QCheckBox *>(QStringLiteral("Check2")))
        part.autohide = autoHide->isChecked();
    part.autodelete = m_session.autoShield();
    part.t2 = m_session.rolling();
    part.t3 = m_session.flashing();
    part.c1 = m_session.canStart();
    part.c2 = m_session.canConfirm();

    const BatchFrame::ProjectState batch = batchFrame().projectState();
    part.chouqugeshu = batch.count;
    part.gundongshijian = batch.rollingTime;
    part.meihanggushi = batch.drawnCounter;
    part.shijianjiange = intervalWord(batch.interval);
    if (batch.function)
        part.pimode =
            *batch.function == BatchFrame::Function::Batch ? FunctionSwitch::Batch : FunctionSwitch::WinningList;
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
    part.speed = m_getSpeed ? m_getSpeed() : m_storedSpeed;
    return part;
}

void ProjectIo::applyMain(const Project::MainPart &part, const Project::Failures &failures, bool report)
{
    if (report) {
        for (const KeyFailure &failure : failures)
            m_context.messages.warning(failure.warning());
    }
    projectWindow().setProjectName(part.prjname);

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
        setWindowLayout(part.Smode == LayoutMode::Extended);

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

    if (part.autohide) {
        if (auto *autoHide = m_mainWindow.findChild<QCheckBox *>(QStringLiteral("Check2")))
            autoHide->setChecked(*part.autohide);
    }

    // The count before the counter: a finished batch enables "开始抽取" again.
    BatchFrame::ProjectState batch;
    batch.count = part.chouqugeshu;
    batch.rollingTime = part.gundongshijian;
    batch.drawnCounter = part.meihanggushi;
    batch.interval = intervalOption(part.shijianjiange);
    if (part.pimode != FunctionSwitch::None)
        batch.function =
            part.pimode == FunctionSwitch::Batch ? BatchFrame::Function::Batch : BatchFrame::Function::WinningList;
    batch.batchText = part.piliangchouquxingming;
    batch.winningText = part.piliangchouzhongjiang;
    batch.awards = toAwards(part.awards);
    batch.remainingAwards = toAwards(part.remainingAwards);
    batchFrame().applyProjectState(batch);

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

    if (part.speed) {
        m_storedSpeed = *part.speed;
        if (m_setSpeed)
            m_setSpeed(*part.speed);
    }
}

void ProjectIo::applyOlder(const Project::OlderProject &older)
{
    if (older.prjname)
        projectWindow().setProjectName(*older.prjname);
    if (older.layoutCaption) {
        if (m_setLayoutCaption)
            m_setLayoutCaption(*older.layoutCaption);
        setWindowLayout(*older.layoutCaption != QStringLiteral("高级>>"));
    }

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
    if (older.autohide) {
        if (auto *autoHide = m_mainWindow.findChild<QCheckBox *>(QStringLiteral("Check2")))
            autoHide->setChecked(*older.autohide);
    }

    BatchFrame &batch = batchFrame();
    if (older.batchSwitch.value_or(false))
        batch.setFunction(BatchFrame::Function::Batch);
    if (older.winningListSwitch.value_or(false))
        batch.setFunction(BatchFrame::Function::WinningList);
    if (older.chouqugeshu)
        batch.setCountText(*older.chouqugeshu);
    if (older.gundongshijian)
        batch.setRollingTimeText(*older.gundongshijian);
    if (older.nsmall || older.nbig) {
        m_session.setRangeFields(older.nsmall.value_or(m_session.rangeStart()),
                                 older.nbig.value_or(m_session.rangeEnd()), m_session.rangeStep());
    }
    for (int i = 0; i < int(older.intervals.size()); ++i) {
        if (older.intervals.at(size_t(i)).value_or(false))
            batch.setIntervalOption(i);
    }
    if (older.resultFontSize && *older.resultFontSize > 0)
        m_mainWindow.setBatchResultFontSize(*older.resultFontSize);
    // Only the tick: the display stays where it is until it is centred again.
    if (older.alignCenter)
        m_mainWindow.setCentreMark(*older.alignCenter);
    // Not armed: ticking here opens the privacy window as a tick by hand does.
    if (older.protect)
        m_session.setPrivacyProtection(*older.protect);
    if (const std::optional<AwardRows> rows = older.awardRows(toRows(batch.awardTable().rows())))
        batch.setAwardRows(toAwards(*rows));

    if (older.houxuan) {
        DrawSession::Snapshot snapshot = m_session.snapshot();
        snapshot.candidates = *older.houxuan;
        snapshot.shields = older.pibi.value_or(QStringList());
        snapshot.questionRecords = older.question.value_or(QStringList());
        m_session.apply(snapshot);
    }
}

void ProjectIo::setWindowLayout(bool maximised)
{
    // A project's compact strip is as wide as the menu's, not as the layout button's.
    if (maximised)
        m_mainWindow.showExtended();
    else
        m_mainWindow.showCompact(MainLayout::kCompactWidth);
}

// --- Files ----------------------------------------------------------------------------------

bool ProjectIo::createPRJ(const QString &path)
{
    const ProjectFile::SaveResult result = ProjectFile::save(path, captureMain());
    if (!result.ok)
        m_context.messages.warning(result.warning());
    return result.ok;
}

bool ProjectIo::loadPRJ(const QString &path)
{
    const ProjectFile::Loaded loaded = ProjectFile::load(path);
    if (loaded.exists && !loaded.readable) {
        // Nothing was read: the prepared draw stays as it is rather than being emptied.
        m_context.messages.warning(loadWarning(FileAccess));
        return false;
    }
    applyMain(loaded.data.main, loaded.mainFailures);
    return loaded.exists;
}

void ProjectIo::loadGcFile(const QString &path)
{
    const ProjectFile::AnyLayout file = ProjectFile::loadAnyLayout(path);
    if (!file.readable)
        return;
    if (file.current)
        applyMain(file.main, file.failures, false);
    else
        applyOlder(file.older);
}

void ProjectIo::openFromCommandLine(const QString &path)
{
    // The desktop opens every .vmprj this way, those of the older comma layout too; read by their
    // keys they would come up empty behind a warning for each missing switch. That layout holds
    // the main window's part only, as a drop reads it.
    const ProjectFile::AnyLayout file = ProjectFile::loadAnyLayout(path);
    if (file.readable && !file.current) {
        applyOlder(file.older);
        return;
    }
    loadAll(path);
}

void ProjectIo::loadProject(const QString &text)
{
    applyOlder(OlderProject::parse(text));
}

bool ProjectIo::saveAll(const QString &path)
{
    if (!createPRJ(path))
        return false;
    bool written = true;
    for (const ProjectPart &part : std::as_const(m_parts)) {
        if (!part.save)
            continue;
        const ProjectFile::SaveResult result = part.save(path);
        if (!result.ok) {
            m_context.messages.warning(result.warning());
            written = false;
        }
    }
    return written;
}

bool ProjectIo::loadAll(const QString &path)
{
    const ProjectFile::Loaded loaded = ProjectFile::load(path);
    if (loaded.exists && !loaded.readable) {
        m_context.messages.warning(loadWarning(FileAccess));
        return false;
    }
    applyMain(loaded.data.main, loaded.mainFailures);
    for (const ProjectPart &part : std::as_const(m_parts)) {
        if (part.load)
            part.load(loaded);
    }
    return loaded.exists;
}

// --- Drops ----------------------------------------------------------------------------------

void ProjectIo::fileDroppedOnWindow(const QString &path)
{
    if (FileUtil::fileKind(path) != FileUtil::FileKind::Project) {
        m_context.messages.warning(QStringLiteral("拖入的文件不是工程文件！"));
        return;
    }
    loadGcFile(path);
}

void ProjectIo::fileDroppedOnDisplay(const QString &path)
{
    loadGcFile(path);
}

bool ProjectIo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_mainWindow && watched != m_display)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        if (droppedFile(enter->mimeData()).isEmpty())
            return false;
        enter->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        if (watched == m_display)
            fileDroppedOnDisplay(path);
        else
            fileDroppedOnWindow(path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
