/*
 * Runs a verifiable draw over one of three draws (the main session, the multi-box draw or the
 * prize draw), each reached through a Target. commit() moves from Idle to Committed: it freezes
 * the candidate list, draws a secret seed and publishes a commitment over both. open(salt) moves
 * to Open and keys the shared RandomSource with a key made from the commitment, seed and salt.
 * While the run is Open, signals from the draw and its list add pick, stop, leave and return
 * events, and m_list mirrors the list the keystream draws from. close() or cancel() ends in
 * finish(), which publishes the seed. Every change rewrites the record file, and the three state
 * changes also log one history line.
 */
#include "VerifiableRun.h"

#include "Clock.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MultiBoxDraw.h"
#include "PrizeDraw.h"
#include "TextCodec.h"

#include <QDir>

namespace {
const QString kBusy = QStringLiteral("请先结束正在进行的抽取");
}

// Gives VerifiableRun one interface to a draw: what it commits to, why a run may not start, and
// the pool tag that the RandomSource key is bound to.
class VerifiableRun::Target
{
public:
    explicit Target(const void *owner)
        : m_owner(owner)
    { }
    virtual ~Target() = default;

    virtual QString kind() const = 0;
    virtual bool autoShield() const = 0;
    // The entries each multi-box stop picks; 0 for the other draws.
    virtual int draws() const { return 0; }
    virtual QString source() const = 0;
    virtual EntryListModel &candidates() = 0;
    // Why no run can begin now, or empty.
    virtual QString refusal() const = 0;
    // The settings the commitment covers stay as they are until the run ends.
    virtual void hold(bool) { }
    // The pool the keystream decides for; kept as a tag only, never followed.
    const void *owner() const { return m_owner; }

private:
    const void *m_owner;
};

namespace {

// The owner tag is the session's pool. The source is the question file for the question kind and
// the name source otherwise.
class SessionTarget final : public VerifiableRun::Target
{
public:
    explicit SessionTarget(DrawSession &session)
        : Target(&session.pool())
        , m_session(session)
    { }
    QString kind() const override { return VerifiableRun::kindName(int(m_session.kind())); }
    bool autoShield() const override { return m_session.autoShield(); }
    QString source() const override
    {
        return m_session.kind() == DrawSession::Kind::Question ? m_session.questionSource() : m_session.nameSource();
    }
    EntryListModel &candidates() override { return m_session.pool().candidates(); }
    // An empty pool is reported before a running or unattended roll.
    QString refusal() const override
    {
        if (m_session.pool().candidates().isEmpty())
            return DrawSession::emptyPoolMessage();
        if (m_session.rolling() || m_session.unattended())
            return kBusy;
        return {};
    }

private:
    DrawSession &m_session;
};

class MultiBoxTarget final : public VerifiableRun::Target
{
public:
    explicit MultiBoxTarget(MultiBoxDraw &draw)
        : Target(&draw.pool())
        , m_draw(draw)
    { }
    QString kind() const override { return DrawRecord::multiBoxKind(); }
    bool autoShield() const override { return m_draw.autoShield(); }
    int draws() const override { return m_draw.typedDrawCount(); }
    QString source() const override { return m_draw.source(); }
    EntryListModel &candidates() override { return m_draw.pool().candidates(); }
    QString refusal() const override
    {
        if (m_draw.isRolling())
            return kBusy;
        // The draw count committed to must be one a stop can pick.
        return MultiBoxDraw::warningText(m_draw.startError());
    }
    // While held, the draw count is locked to the typed count that commit() wrote into the record;
    // hold(false) passes 0.
    void hold(bool on) override { m_draw.lockDrawCount(on ? draws() : 0); }

private:
    MultiBoxDraw &m_draw;
};

class PrizeTarget final : public VerifiableRun::Target
{
public:
    // The owner tag is the prize list model itself.
    explicit PrizeTarget(PrizeDraw &draw)
        : Target(&draw.prizes())
        , m_draw(draw)
    { }
    QString kind() const override { return QStringLiteral("prize"); }
    // Prizes stay in the list after they are drawn.
    bool autoShield() const override { return false; }
    QString source() const override { return m_draw.fileName(); }
    EntryListModel &candidates() override { return m_draw.prizes(); }
    QString refusal() const override
    {
        if (m_draw.prizes().isEmpty())
            return PrizeDraw::warningText(PrizeDraw::Error::EmptyList);
        return m_draw.isRolling() ? kBusy : QString();
    }

private:
    PrizeDraw &m_draw;
};

} // namespace

VerifiableRun::VerifiableRun(std::unique_ptr<Target> target, RandomSource &random, const Clock &clock,
                             const QString &historyFolder, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_random(random)
    , m_clock(clock)
    , m_historyFolder(historyFolder)
{
    // Drawn entries going back (an absentee's return, "清除屏蔽名单") are appended to the list.
    connect(&m_target->candidates(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { takeReturns(first, last); });
}

VerifiableRun::VerifiableRun(DrawSession &session, RandomSource &random, const Clock &clock,
                             const QString &historyFolder, QObject *parent)
    : VerifiableRun(std::make_unique<SessionTarget>(session), random, clock, historyFolder, parent)
{
    // Both a fixed result and the end of a timed roll may follow keyed picks; takePicks() records
    // only those it has not seen yet.
    connect(&session, &DrawSession::resultFixed, this, [this] { takePicks(); });
    connect(&session, &DrawSession::timedRollFinished, this, [this] { takePicks(); });
    connect(&session, &DrawSession::poolReplaced, this, &VerifiableRun::endOnNewList);
}

VerifiableRun::VerifiableRun(MultiBoxDraw &draw, RandomSource &random, const Clock &clock, const QString &historyFolder,
                             QObject *parent)
    : VerifiableRun(std::make_unique<MultiBoxTarget>(draw), random, clock, historyFolder, parent)
{
    connect(&draw, &MultiBoxDraw::stopped, this, [this] { takeStop(); });
    // Auto-shield at a stop, or a double-click: either way the entry leaves the list the next
    // stop draws from, so the record says which one left.
    connect(&draw.pool().candidates(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { takeLeaves(first, last); });
    connect(&draw.pool().candidates(), &QAbstractItemModel::modelReset, this, &VerifiableRun::endOnNewList);
}

VerifiableRun::VerifiableRun(PrizeDraw &draw, RandomSource &random, const Clock &clock, const QString &historyFolder,
                             QObject *parent)
    : VerifiableRun(std::make_unique<PrizeTarget>(draw), random, clock, historyFolder, parent)
{
    connect(&draw, &PrizeDraw::drawn, this, [this] { takePicks(); });
    connect(&draw.prizes(), &QAbstractItemModel::modelReset, this, &VerifiableRun::endOnNewList);
}

VerifiableRun::~VerifiableRun()
{
    // Unkeys only while Open and still keyed for this run's own pool, so a key held by another run
    // stays.
    if (m_state == State::Open && m_random.keyedFor(m_target->owner()))
        m_random.unkey();
}

void VerifiableRun::endOnNewList()
{
    // A new list is another draw: the run ends with what it has.
    if (m_state == State::Open)
        close();
    else if (m_state == State::Committed)
        cancel();
}

QString VerifiableRun::kindName(int kind)
{
    // Text, and any value outside the enum, give "text".
    switch (DrawSession::Kind(kind)) {
    case DrawSession::Kind::Number:
        return QStringLiteral("number");
    case DrawSession::Kind::Question:
        return QStringLiteral("question");
    case DrawSession::Kind::SeveralFiles:
        return QStringLiteral("several-files");
    case DrawSession::Kind::Text:
        break;
    }
    return QStringLiteral("text");
}

QString VerifiableRun::nowText() const
{
    return m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void VerifiableRun::log(const QString &line) const
{
    HistoryLog(m_historyFolder, m_clock).append(line);
}

bool VerifiableRun::commit()
{
    m_error.clear();
    // A second commit while Committed or Open fails with m_error left empty.
    if (m_state != State::Idle)
        return false;
    m_error = m_target->refusal();
    if (!m_error.isEmpty())
        return false;
    // The seed is drawn only after the refusal check passes. The commitment binds it to the kind,
    // auto-shield, source, candidate list and draw count.
    m_seed = RandomSource::secretBytes(DrawRecord::SeedSize);
    m_record = DrawRecord();
    m_record.kind = m_target->kind();
    m_record.autoShield = m_target->autoShield();
    m_record.draws = m_target->draws();
    m_record.source = m_target->source();
    m_record.candidates = m_target->candidates().entries();
    m_record.commitment = DrawRecord::commitmentOf(m_seed, m_record.kind, m_record.autoShield, m_record.source,
                                                   m_record.candidates, m_record.draws);
    m_record.opened = nowText();
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The file name joins the time stamp and the commitment's first 8 characters, so two commits
    // within the same second still get different files.
    m_path =
        QDir(m_historyFolder).filePath(QStringLiteral("可验证抽取-%1-%2.txt").arg(stamp, m_record.commitment.left(8)));
    m_state = State::Committed;
    m_target->hold(true);
    log(QStringLiteral("  可验证抽取的承诺值: ") + DrawRecord::readable(m_record.commitment)
        + QStringLiteral("  记录文件: ") + QDir(m_historyFolder).relativeFilePath(m_path));
    write();
    emit stateChanged();
    emit recordChanged();
    return true;
}

bool VerifiableRun::open(const QString &salt)
{
    m_error.clear();
    if (m_state != State::Committed)
        return false;
    // The list must match the committed one entry for entry, in order.
    if (m_target->candidates().entries() != m_record.candidates) {
        m_error = QStringLiteral("公布承诺值后候选名单已改变,请重新生成承诺值");
        return false;
    }
    // RandomSource holds a single key, so a run that is open on any draw blocks this one.
    if (m_random.keyed()) {
        m_error = QStringLiteral("另一个可验证抽取正在进行,请先结束它");
        return false;
    }
    m_record.salt = salt;
    // m_list restarts from the committed list. m_seenPicks restarts at 0 because keyWith() empties
    // the pick log.
    m_list = m_record.candidates;
    m_taken.clear();
    m_pendingLeaves.clear();
    m_random.keyWith(DrawRecord::keyFor(m_record.commitment, m_seed, salt), m_target->owner());
    m_seenPicks = 0;
    m_stops = 0;
    m_state = State::Open;
    log(QStringLiteral("  可验证抽取开始,公开盐值: ") + (salt.isEmpty() ? QStringLiteral("(无)") : salt));
    write();
    emit stateChanged();
    emit recordChanged();
    return true;
}

DrawRecord::Event VerifiableRun::pickEvent(const RandomSource::KeyedPick &pick, const QStringList &from) const
{
    DrawRecord::Event event;
    // Numbered one after the picks already recorded. value() gives an empty entry if the index is
    // beyond the list.
    event.number = m_record.pickCount() + 1;
    event.bound = pick.bound;
    event.index = pick.index;
    event.entry = from.value(pick.index);
    return event;
}

void VerifiableRun::takePicks()
{
    if (m_state != State::Open)
        return;
    const QList<RandomSource::KeyedPick> &picks = m_random.keyedPicks();
    // The pool after the pick tells whether the entry left it (auto-shield).
    const int liveCount = m_target->candidates().count();
    for (; m_seenPicks < picks.size(); ++m_seenPicks) {
        const RandomSource::KeyedPick &pick = picks.at(m_seenPicks);
        DrawRecord::Event event = pickEvent(pick, m_list);
        event.out = liveCount == pick.bound - 1;
        if (event.out && pick.index < m_list.size())
            m_taken.append(m_list.takeAt(pick.index));
        m_record.events.append(event);
    }
    write();
    emit recordChanged();
}

// Records one multi-box stop: a Stop event, then each pick of the stop, then any leaves that
// takeLeaves() held back while the stop was under way.
void VerifiableRun::takeStop()
{
    if (m_state != State::Open)
        return;
    DrawRecord::Event stop;
    stop.type = DrawRecord::Event::Type::Stop;
    stop.number = ++m_stops;
    m_record.events.append(stop);
    // Each pick of the stop is among the entries the stop has not picked yet, in list order.
    QStringList remaining = m_list;
    const QList<RandomSource::KeyedPick> &picks = m_random.keyedPicks();
    for (; m_seenPicks < picks.size(); ++m_seenPicks) {
        const RandomSource::KeyedPick &pick = picks.at(m_seenPicks);
        DrawRecord::Event event = pickEvent(pick, remaining);
        event.out = m_target->autoShield();
        // Picks shrink only the local copy. m_list loses entries only through the held-back leaves
        // below.
        if (pick.index < remaining.size())
            remaining.removeAt(pick.index);
        m_record.events.append(event);
    }
    // The auto-shield ran before the stop was announced; its leaves follow the picks.
    for (const DrawRecord::Event &leave : std::as_const(m_pendingLeaves)) {
        // Leaves are applied only after all picks are recorded, so each pick's index refers to the
        // list as it stood when the stop began.
        if (leave.index < m_list.size())
            m_taken.append(m_list.takeAt(leave.index));
        m_record.events.append(leave);
    }
    m_pendingLeaves.clear();
    write();
    emit recordChanged();
}

void VerifiableRun::takeLeaves(int first, int last)
{
    if (m_state != State::Open)
        return;
    const EntryListModel &candidates = m_target->candidates();
    // Keyed picks not yet recorded: a stop is under way, and its picks come first in the record.
    const bool inStop = m_random.keyedPicks().size() > m_seenPicks;
    for (int row = first; row <= last && row < candidates.count(); ++row) {
        DrawRecord::Event event;
        event.type = DrawRecord::Event::Type::Leave;
        // The rows go one after another, each from where the one before it was.
        event.index = first;
        event.entry = candidates.at(row);
        if (inStop) {
            m_pendingLeaves.append(event);
            continue;
        }
        if (first < m_list.size())
            m_taken.append(m_list.takeAt(first));
        m_record.events.append(event);
    }
    if (!inStop) {
        write();
        emit recordChanged();
    }
}

void VerifiableRun::noteVoid(const QString &reason)
{
    // Without any pick there is nothing to void; the event points at the last pick recorded.
    if (m_state != State::Open || m_record.pickCount() == 0)
        return;
    DrawRecord::Event event;
    event.type = DrawRecord::Event::Type::Void;
    event.number = m_record.pickCount();
    event.reason = reason;
    m_record.events.append(event);
    write();
    emit recordChanged();
}

void VerifiableRun::takeReturns(int first, int last)
{
    if (m_state != State::Open)
        return;
    const EntryListModel &candidates = m_target->candidates();
    bool any = false;
    for (int row = first; row <= last && row < candidates.count(); ++row) {
        const QString &entry = candidates.at(row);
        // Anything else added by hand has no place in the record; the replay will show it.
        if (row != m_list.size() || !m_taken.removeOne(entry))
            continue;
        DrawRecord::Event event;
        event.type = DrawRecord::Event::Type::Return;
        event.entry = entry;
        m_record.events.append(event);
        m_list.append(entry);
        any = true;
    }
    if (any) {
        write();
        emit recordChanged();
    }
}

void VerifiableRun::close()
{
    if (m_state != State::Open)
        return;
    finish();
}

void VerifiableRun::cancel()
{
    if (m_state != State::Committed)
        return;
    finish();
}

void VerifiableRun::finish()
{
    // The key is dropped only if it is still this run's own. hold(false) releases the draw's held
    // settings.
    if (m_random.keyedFor(m_target->owner()))
        m_random.unkey();
    m_target->hold(false);
    m_record.seed = m_seed;
    m_record.closed = nowText();
    // The state is Idle before write(), so the file is written with the seed and closing time
    // already set.
    m_state = State::Idle;
    write();
    log(QStringLiteral("  可验证抽取结束,共 %1 次抽取,公开种子: ").arg(m_record.pickCount())
        + QString::fromLatin1(m_seed.toHex()) + QStringLiteral("  记录文件: ")
        + QDir(m_historyFolder).relativeFilePath(m_path));
    emit stateChanged();
    emit recordChanged();
}

void VerifiableRun::write()
{
    // The folder is created on every write, and lines end in CRLF. m_written keeps whether the
    // last write succeeded.
    QDir().mkpath(m_historyFolder);
    m_written = TextCodec::writeFile(m_path, m_record.toText().replace(u'\n', QStringLiteral("\r\n")));
}
