#include "HistoryLog.h"

#include "Clock.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kSuffix = QStringLiteral(".txt");

// "2026-1-5" → that date; anything else (a file someone dropped into the folder) → invalid.
QDate dayOf(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}
} // namespace

HistoryLog::HistoryLog(const QString &folder, const Clock &clock)
    : m_folder(folder)
    , m_clock(clock)
{ }

bool HistoryLog::append(const QString &text) const
{
    // One reading of the clock for both the file and the line, so a line written across
    // midnight never lands in the other day's file.
    const QDateTime now = m_clock.now();
    // A folder removed while the program runs would otherwise lose every later line.
    if (!QFileInfo::exists(m_folder) && !QDir().mkpath(m_folder))
        return false;
    const QString path = QDir(m_folder).filePath(fileNameFor(now.date()));
    return TextCodec::appendToFile(path, lineTimeText(now) + text + QStringLiteral("\r\n"));
}

QString HistoryLog::fileNameFor(const QDate &date)
{
    return QStringLiteral("%1-%2-%3.txt").arg(date.year()).arg(date.month()).arg(date.day());
}

QString HistoryLog::lineTimeText(const QDateTime &when)
{
    // The Chinese system's general date-time form, kept fixed whatever the locale: people read
    // these files, and one form keeps old and new lines alike.
    return when.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

QStringList HistoryLog::days() const
{
    const QStringList files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList names;
    for (const QString &file : files) {
        if (file.endsWith(kSuffix) && file.size() > kSuffix.size())
            names.append(file.chopped(kSuffix.size()));
    }
    names.removeDuplicates();
    // By date, newest last: "2026-1-10" after "2026-1-2". Names that are no date follow, by name.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const QDate da = dayOf(a);
        const QDate db = dayOf(b);
        if (da.isValid() != db.isValid())
            return da.isValid();
        if (da.isValid() && da != db)
            return da < db;
        return false;
    });
    return names;
}

void HistoryLog::clear() const
{
    QDir dir(m_folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        dir.remove(file);
}
