/*
 * Runs a several-files draw as a chain of timed rolls driven by two timers. start checks the rows
 * and texts, keeps the rows with a positive count as blocks and calls nextFile. Each file collects
 * its matching pool entries, and nextResult begins a roll in which the repeating timer calls pick
 * and the single-shot timer calls endRoll. endRoll writes the name into the result text, updates
 * progress, optionally shields the entry and calls nextResult, which moves to the next file when
 * the current one is done; finish runs after the last block.
 */
#include "MultiFileRun.h"

#include "Clock.h"
#include "DrawPool.h"
#include "RandomSource.h"
#include "TypedNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString crlf = QStringLiteral("\r\n");

// A count cell as a whole number; a negative count draws nothing and takes nothing from the sum.
int countOf(const QString &cell)
{
    const double value = TypedNumber::wholePart(TypedNumber::value(cell));
    // The clamp keeps the cast in range: negatives become 0 and anything beyond int becomes
    // INT_MAX.
    return int(std::clamp<double>(value, 0, std::numeric_limits<int>::max()));
}
} // namespace

QString MultiFileRun::warningText(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::NoFiles:
        return QStringLiteral("请先导入姓名文件");
    case Error::PerLineNotPositive:
        return QStringLiteral("每行个数不能为0,请重新输入");
    case Error::NothingToDraw:
        return QStringLiteral("你还没有设置每个文件里需要抽取的人数哦");
    case Error::MoreThanCandidates:
        return QStringLiteral("设置的总数大于候选人数哦，请重新输入");
    }
    return {};
}

MultiFileRun::MultiFileRun(MultiFileHost &host, RandomSource &random, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_random(random)
    , m_clock(clock)
    , m_gundong(new QTimer(this))
    , m_end(new QTimer(this))
{
    m_gundong->setObjectName(QStringLiteral("Gundong"));
    m_gundong->setTimerType(Qt::PreciseTimer);
    // A 1 ms repeating interval makes pick redraw the display about as often as the event loop can
    // during a roll.
    m_gundong->setInterval(1);
    m_end->setObjectName(QStringLiteral("Timer8"));
    m_end->setTimerType(Qt::PreciseTimer);
    m_end->setSingleShot(true);
    connect(m_gundong, &QTimer::timeout, this, &MultiFileRun::pick);
    connect(m_end, &QTimer::timeout, this, &MultiFileRun::endRoll);
}

MultiFileRun::~MultiFileRun() = default;

QString MultiFileRun::timeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int MultiFileRun::rollMilliseconds(const QString &rollingTimeText)
{
    // Seconds to milliseconds: 1.5 gives 1500, while 0.0004 rounds to 0 and, like a negative or
    // NaN value, fails the test below and becomes ShortestRoll.
    const double milliseconds = std::round(TypedNumber::value(rollingTimeText) * 1000);
    // A negative time has no meaning; like 0 it gives the shortest roll.
    if (!(milliseconds > 0))
        return ShortestRoll;
    if (milliseconds >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(milliseconds);
}

QString MultiFileRun::displayOf(const QString &entry)
{
    const qsizetype comma = entry.indexOf(u',');
    return comma < 0 ? entry : entry.left(comma);
}

QString MultiFileRun::nameOf(const QString &display)
{
    const qsizetype bar = display.indexOf(u'|');
    if (bar < 0)
        return {};
    const qsizetype next = display.indexOf(u'|', bar + 1);
    return next < 0 ? display.mid(bar + 1) : display.mid(bar + 1, next - bar - 1);
}

QString MultiFileRun::fileOf(const QString &entry)
{
    const qsizetype bar = entry.indexOf(u'|');
    return bar < 0 ? entry : entry.left(bar);
}

MultiFileRun::Error MultiFileRun::start(const QList<MultiFileRow> &rows, const QString &perLineText,
                                        const QString &rollingTimeText)
{
    if (m_running)
        return Error::None;

    // The host's buttons are held before the checks and released again on any refusal below.
    m_host.setUnattendedRun(true);
    m_host.stopFlash();
    setProgress(0);

    const double perLine = TypedNumber::value(perLineText);
    qint64 sum = 0;
    for (const MultiFileRow &row : rows)
        sum += countOf(row.count);
    Error error = Error::None;
    if (rows.isEmpty())
        error = Error::NoFiles;
    else if (perLine <= 0)
        error = Error::PerLineNotPositive;
    else if (sum <= 0)
        error = Error::NothingToDraw;
    else if (sum > m_host.pool().candidates().count())
        error = Error::MoreThanCandidates;
    if (error != Error::None) {
        m_host.setUnattendedRun(false);
        return error;
    }

    m_perLine = perLine;
    m_sum = sum;
    m_end->setInterval(rollMilliseconds(rollingTimeText));
    // Rows with no positive count get no block, so nextFile never announces a file that draws
    // nothing.
    m_blocks.clear();
    for (const MultiFileRow &row : rows) {
        const int count = countOf(row.count);
        if (count > 0)
            m_blocks.append({row.file, count});
    }
    m_drawn = 0;
    // Set to -1 because nextFile increments before use, which makes the first block index 0.
    m_block = -1;
    m_running = true;
    emit runningChanged(true);
    m_text = QStringLiteral("开始批量抽取:") + timeText(m_clock.now()) + crlf + crlf;
    emit textChanged();
    nextFile();
    return Error::None;
}

void MultiFileRun::nextFile()
{
    ++m_block;
    if (m_block >= m_blocks.size()) {
        finish();
        return;
    }
    const Block &block = m_blocks.at(m_block);
    append(QStringLiteral("从 ") + block.file + QStringLiteral(" 抽出:") + crlf + crlf);
    m_current.clear();
    // Entries are tagged file|name, so the file part selects this block's candidates from the
    // pool.
    for (const QString &entry : m_host.pool().candidates().entries()) {
        if (fileOf(entry) == block.file)
            m_current.append(entry);
    }
    m_left = block.count;
    m_linePosition = 0;
    nextResult();
}

void MultiFileRun::nextResult()
{
    // A file whose names have all been drawn (or that has none left) gives way to the next.
    if (m_left <= 0 || m_current.isEmpty()) {
        append(crlf + crlf);
        nextFile();
        return;
    }
    // Every roll shows a pick before it can end, however short it is.
    pick();
    m_gundong->start();
    m_end->start();
}

void MultiFileRun::pick()
{
    // An index from RandomSource over the current file's entries; the display keeps only the text
    // before the entry's first comma.
    m_pick = m_random.index(int(m_current.size()));
    m_display = displayOf(m_current.at(m_pick));
    m_host.setDisplay(m_display);
}

void MultiFileRun::endRoll()
{
    // Stopping the pick timer first freezes the display on the last pick, which is the one
    // recorded below.
    m_gundong->stop();
    if (!m_running)
        return;

    QString placed = nameOf(m_display);
    ++m_linePosition;
    // With m_perLine 3 the first two names get three spaces and the third ends the line; a
    // fractional 2.5 also gives three names per line.
    if (m_perLine > m_linePosition) {
        placed += QStringLiteral("   ");
    } else {
        placed += crlf;
        m_linePosition = 0;
    }
    append(placed);
    ++m_drawn;
    // Drawn over the checked sum, capped at 100: 3 of 8 gives 37.
    setProgress(int(std::min<qint64>(100, qint64(m_drawn) * 100 / m_sum)));

    if (m_host.autoShield()) {
        // Removing the entry from m_current keeps it from being drawn again in this file, while
        // without auto-shield the same entry can come up twice. The pool row shielded is the first
        // entry equal to it.
        const QString entry = m_current.takeAt(m_pick);
        DrawPool &pool = m_host.pool();
        const int row = int(pool.candidates().entries().indexOf(entry));
        if (row >= 0)
            pool.shieldAt(row);
    }
    --m_left;
    nextResult();
}

void MultiFileRun::finish()
{
    m_gundong->stop();
    m_end->stop();
    append(crlf + QStringLiteral("结束:") + timeText(m_clock.now()));
    m_running = false;
    m_host.startFlash();
    m_host.setUnattendedRun(false);
    emit runningChanged(false);
}

void MultiFileRun::append(const QString &text)
{
    m_text += text;
    emit textChanged();
}

void MultiFileRun::setProgress(int progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged(progress);
}
