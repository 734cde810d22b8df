/*
 * Owns the multi-file table and the per-line and rolling-time texts, and decides whether a
 * several-files run may start. handOver fills the session's pool and the table and arms the start;
 * start passes the table rows and both texts to MultiFileRun. The run's runningChanged locks the
 * table while it goes and re-arms the start when it ends. Session button or access changes
 * re-evaluate canStart, which is announced only when it flips.
 */
#include "MultiFileDraw.h"

#include "DrawSession.h"

MultiFileDraw::MultiFileDraw(DrawSession &session, RandomSource &random, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_host(session)
    , m_run(new MultiFileRun(m_host, random, clock, this))
{
    connect(&session, &DrawSession::buttonsChanged, this, &MultiFileDraw::updateCanStart);
    connect(&session, &DrawSession::accessChanged, this, &MultiFileDraw::updateCanStart);
    connect(m_run, &MultiFileRun::runningChanged, this, [this](bool running) {
        m_table.setEditable(!running);
        // Whatever enabled it before, the end of a run leaves "开始抽取" enabled.
        if (!running)
            m_allowed = true;
        updateCanStart();
    });
}

MultiFileDraw::~MultiFileDraw() = default;

void MultiFileDraw::setPerLineText(const QString &text)
{
    if (m_perLine == text)
        return;
    m_perLine = text;
    emit inputsChanged();
}

void MultiFileDraw::setRollingTimeText(const QString &text)
{
    if (m_rollingTime == text)
        return;
    m_rollingTime = text;
    emit inputsChanged();
}

bool MultiFileDraw::handOver(const QStringList &entries, const QList<MultiFileRow> &rows, const QString &source)
{
    if (m_session.unattended())
        return false;
    m_session.loadNames(entries, source);
    m_table.setRows(rows);
    m_allowed = true;
    updateCanStart();
    return true;
}

bool MultiFileDraw::canStart() const
{
    return m_allowed && !m_session.unattended() && !m_session.rolling();
}

MultiFileRun::Error MultiFileDraw::start()
{
    if (!canStart())
        return MultiFileRun::Error::None;
    const MultiFileRun::Error error = m_run->start(m_table.rows(), m_perLine, m_rollingTime);
    // A refused start ends where it began: "开始抽取" enabled again.
    updateCanStart();
    return error;
}

void MultiFileDraw::updateCanStart()
{
    const bool now = canStart();
    if (m_canStart == now)
        return;
    m_canStart = now;
    emit canStartChanged(now);
}
