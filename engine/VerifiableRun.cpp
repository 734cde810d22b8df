#include "VerifiableRun.h"

#include "Clock.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "RandomSource.h"
#include "TextCodec.h"

#include <QDir>

VerifiableRun::VerifiableRun(DrawSession &session, RandomSource &random, const Clock &clock,
                             const QString &historyFolder, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_random(random)
    , m_clock(clock)
    , m_historyFolder(historyFolder)
{
    connect(&m_session, &DrawSession::resultFixed, this, [this] { takePicks(); });
    connect(&m_session, &DrawSession::timedRollFinished, this, [this] { takePicks(); });
    // Drawn entries going back (an absentee's return, "清除屏蔽名单") are appended to the list.
    connect(&m_session.pool().candidates(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { takeReturns(first, last); });
    // A new list is another draw: the run ends with what it has.
    connect(&m_session, &DrawSession::poolReplaced, this, [this] {
        if (m_state == State::Open)
            close();
        else if (m_state == State::Committed)
            cancel();
    });
}

VerifiableRun::~VerifiableRun()
{
    if (m_state != State::Idle)
        m_random.unkey();
}

QString VerifiableRun::kindName(int kind)
{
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
    if (m_state != State::Idle)
        return false;
    if (m_session.pool().candidates().isEmpty()) {
        m_error = DrawSession::emptyPoolMessage();
        return false;
    }
    if (m_session.rolling() || m_session.unattended()) {
        m_error = QStringLiteral("请先结束正在进行的抽取");
        return false;
    }
    m_seed = RandomSource::secretBytes(DrawRecord::SeedSize);
    m_record = DrawRecord();
    m_record.kind = kindName(int(m_session.kind()));
    m_record.autoShield = m_session.autoShield();
    m_record.source = m_session.kind() == DrawSession::Kind::Question ? m_session.questionSource()
                                                                      : m_session.nameSource();
    m_record.candidates = m_session.pool().candidates().entries();
    m_record.commitment = DrawRecord::commitmentOf(m_seed, m_record.kind, m_record.autoShield, m_record.source,
                                                   m_record.candidates);
    m_record.opened = nowText();
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    m_path = QDir(m_historyFolder).filePath(QStringLiteral("可验证抽取-%1-%2.txt").arg(stamp, m_record.commitment.left(8)));
    m_state = State::Committed;
    log(QStringLiteral("  可验证抽取的承诺值: ") + DrawRecord::readable(m_record.commitment) + QStringLiteral("  记录文件: ")
        + QDir(m_historyFolder).relativeFilePath(m_path));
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
    if (m_session.pool().candidates().entries() != m_record.candidates) {
        m_error = QStringLiteral("公布承诺值后候选名单已改变,请重新生成承诺值");
        return false;
    }
    m_record.salt = salt;
    m_list = m_record.candidates;
    m_taken.clear();
    m_random.keyWith(DrawRecord::keyFor(m_record.commitment, m_seed, salt));
    m_seenPicks = 0;
    m_state = State::Open;
    log(QStringLiteral("  可验证抽取开始,公开盐值: ") + (salt.isEmpty() ? QStringLiteral("(无)") : salt));
    write();
    emit stateChanged();
    emit recordChanged();
    return true;
}

void VerifiableRun::takePicks()
{
    if (m_state != State::Open)
        return;
    const QList<RandomSource::KeyedPick> &picks = m_random.keyedPicks();
    // The pool after the pick tells whether the entry left it (auto-shield).
    const int liveCount = m_session.pool().candidates().count();
    for (; m_seenPicks < picks.size(); ++m_seenPicks) {
        const RandomSource::KeyedPick &pick = picks.at(m_seenPicks);
        DrawRecord::Event event;
        event.number = m_record.pickCount() + 1;
        event.bound = pick.bound;
        event.index = pick.index;
        event.entry = m_list.value(pick.index);
        event.out = liveCount == pick.bound - 1;
        if (event.out && pick.index < m_list.size())
            m_taken.append(m_list.takeAt(pick.index));
        m_record.events.append(event);
    }
    write();
    emit recordChanged();
}

void VerifiableRun::noteVoid(const QString &reason)
{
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
    const EntryListModel &candidates = m_session.pool().candidates();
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
    m_random.unkey();
    m_record.seed = m_seed;
    m_record.closed = nowText();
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
    QDir().mkpath(m_historyFolder);
    m_written = TextCodec::writeFile(m_path, m_record.toText().replace(u'\n', QStringLiteral("\r\n")));
}
