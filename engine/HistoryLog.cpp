#include "HistoryLog.h"

#include "Clock.h"

HistoryLog::HistoryLog(const QString &folder, const Clock &clock)
    : m_folder(folder)
    , m_clock(clock)
{
}

bool HistoryLog::append(const QString &) const
{
    return false;
}

QString HistoryLog::fileNameFor(const QDate &date)
{
    return QStringLiteral("%1-%2-%3.txt").arg(date.year()).arg(date.month()).arg(date.day());
}

QString HistoryLog::lineTimeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

QStringList HistoryLog::days() const
{
    return {};
}

void HistoryLog::clear() const {}
