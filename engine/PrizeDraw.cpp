/*
 * Runs the prize draw. A precise timer calls tick(), which picks a random entry through the random
 * source and turns it into a PrizeShown through the prize folder. stop() ends the roll, may
 * replace the shown prize with a keyed pick, and writes one history line. The list comes from
 * setEntries(), load() or reload(), and the interval is clamped and kept together with its
 * caption. Views follow the draw through its signals, while photoPaths() and pickOne() read the
 * list without changing what is shown.
 */
#include "PrizeDraw.h"

#include "HistoryLog.h"
#include "RandomSource.h"

#include <QSet>

#include <algorithm>

QString PrizeDraw::warningText(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::EmptyList:
        return QStringLiteral("候选列表现在是空的，请检查是否已经选择文件或文件内是否有奖品名！");
    case Error::FileMissing:
        return QStringLiteral("文件不存在！");
    case Error::FileUnreadable:
        return QStringLiteral("文件无法读取！");
    }
    // Reached only for a value outside the enum's cases; an empty text means no warning is shown.
    return {};
}

QString PrizeDraw::warningText(PrizeFolder::Error error)
{
    switch (error) {
    case PrizeFolder::Error::None:
        return {};
    case PrizeFolder::Error::Missing:
        return QStringLiteral("文件不存在！");
    case PrizeFolder::Error::ReadFailed:
        return QStringLiteral("文件无法读取！");
    case PrizeFolder::Error::Exists:
        return QStringLiteral("文件已存在，请换一个名称！");
    case PrizeFolder::Error::InvalidName:
        return QStringLiteral("名称里不能有 \\ / : 等字符，请换一个名称！");
    case PrizeFolder::Error::WriteFailed:
        return QStringLiteral("文件无法写入！");
    }
    return {};
}

QString PrizeDraw::notFoundText()
{
    return QStringLiteral("找不到相应的照片！");
}

QString PrizeDraw::speedCaptionFor(int milliseconds)
{
    return QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:%1ms)").arg(milliseconds);
}

PrizeDraw::PrizeDraw(const PrizeFolder &folder, RandomSource &random, const HistoryLog &history, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_random(random)
    , m_history(history)
    , m_roll(new QTimer(this))
    , m_speedCaption(QStringLiteral("礼品滚动速度设置(数值越小,滚动速度越快,目前是:10ms)"))
{
    m_roll->setObjectName(QStringLiteral("prizeRoll"));
    // PreciseTimer keeps ticks close to the period even at the 10 ms minimum.
    m_roll->setTimerType(Qt::PreciseTimer);
    m_roll->setInterval(m_interval);
    connect(m_roll, &QTimer::timeout, this, &PrizeDraw::tick);
}

void PrizeDraw::setEntries(const QStringList &entries)
{
    m_prizes.replace(entries);
}

void PrizeDraw::setFileName(const QString &name)
{
    if (m_fileName == name)
        return;
    m_fileName = name;
    emit fileNameChanged(name);
}

PrizeDraw::Error PrizeDraw::load()
{
    // Missing is told apart from every other read error, so the caller can warn "不存在" or "无法读取".
    // On either error the list is left as it was.
    const PrizeFolder::ReadResult read = m_folder.readPrizeFile(m_fileName);
    if (read.error == PrizeFolder::Error::Missing)
        return Error::FileMissing;
    if (read.error != PrizeFolder::Error::None)
        return Error::FileUnreadable;
    setEntries(read.entries);
    return Error::None;
}

PrizeDraw::Error PrizeDraw::reload()
{
    // An empty field returns None without reading anything, so reloading with no file chosen
    // raises no warning.
    if (m_fileName.isEmpty())
        return Error::None;
    return load();
}

void PrizeDraw::setInterval(int milliseconds)
{
    // For example, 5 becomes 10 and 400 becomes 250. A value that clamps to the current interval
    // changes nothing, not even the caption, and emits no signal.
    const int value = std::clamp(milliseconds, MinInterval, MaxInterval);
    if (value == m_interval)
        return;
    m_interval = value;
    // setInterval() on a running timer restarts it with the new period.
    m_roll->setInterval(value);
    m_speedCaption = speedCaptionFor(value);
    emit intervalChanged(value);
}

PrizeDraw::Error PrizeDraw::start()
{
    // Pressing start during a roll reports success and does not restart the timer.
    if (m_roll->isActive())
        return Error::None;
    if (m_prizes.isEmpty())
        return Error::EmptyList;
    // Nothing is picked here. What is shown stays as the last draw left it until the first
    // timeout.
    m_roll->start();
    emit rollingChanged(true);
    return Error::None;
}

void PrizeDraw::stop()
{
    if (!m_roll->isActive())
        return;
    m_roll->stop();
    // In a verifiable run the roll was only for show: the keystream decides the prize.
    if (m_random.keyedFor(&m_prizes) && !m_prizes.isEmpty())
        setShown(show(m_prizes.at(m_random.pick(m_prizes.count()))));
    // The history line and drawn() both use m_shown.name. Without a keyed pick, the result is what
    // the last tick showed. It is the previous result if no tick came yet, and an empty name if
    // the list emptied during the roll.
    emit rollingChanged(false);
    m_history.append(QStringLiteral("  从 ") + m_fileName + QStringLiteral(" 中抽到奖品: ") + m_shown.name);
    emit drawn(m_shown.name);
}

void PrizeDraw::cancel()
{
    if (!m_roll->isActive())
        return;
    // Unlike stop(), there is no keyed pick, no history line and no drawn().
    m_roll->stop();
    emit rollingChanged(false);
}

PrizeDraw::Error PrizeDraw::toggle()
{
    // A running roll is stopped with its result. Otherwise start() runs, which reports EmptyList
    // on an empty list.
    if (m_roll->isActive()) {
        stop();
        return Error::None;
    }
    return start();
}

void PrizeDraw::tick()
{
    // A list emptied under a running roll (a project restored meanwhile) shows the empty entry.
    const int n = m_prizes.count();
    setShown(show(n > 0 ? m_prizes.at(m_random.index(n)) : QString()));
}

void PrizeDraw::setShownName(const QString &name)
{
    // Only the name changes; the entry, photo and not-found flag keep their earlier values, and
    // shownChanged() fires only on a new name.
    if (m_shown.name == name)
        return;
    m_shown.name = name;
    emit shownChanged();
}

PrizeShown PrizeDraw::show(const QString &entry) const
{
    PrizeShown shown;
    shown.entry = entry;
    shown.name = PrizeFolder::prizeName(entry);
    shown.photo = m_folder.photoPath(entry);
    // The not-found label is visible exactly when no photo was found, so the label and a picture
    // never show together.
    shown.notFoundVisible = !shown.photo;
    return shown;
}

QStringList PrizeDraw::photoPaths(int lookups) const
{
    QStringList paths;
    QSet<QString> seen;
    // lookups caps how many entries are inspected, not how many paths come back. With lookups 5
    // and photos A, A, B, C, D, the result is A, B, C, D.
    const int n = std::min(m_prizes.count(), lookups);
    for (int i = 0; i < n; ++i) {
        const std::optional<QString> photo = m_folder.photoPath(m_prizes.at(i));
        if (photo && !seen.contains(*photo)) {
            seen.insert(*photo);
            paths.append(*photo);
        }
    }
    return paths;
}

std::optional<PrizeShown> PrizeDraw::pickOne()
{
    const int n = m_prizes.count();
    // Unlike tick(), an empty list gives nothing instead of an empty entry, so a caller can report
    // EmptyList. No state or signal is touched either way.
    if (n == 0)
        return std::nullopt;
    return show(m_prizes.at(m_random.index(n)));
}

void PrizeDraw::setShown(const PrizeShown &shown)
{
    // Ticks come every 10 ms; a view repaints only what changed.
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
