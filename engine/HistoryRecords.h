#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The results in the history log read back, for counting: one record per line of a day's file.
// Lines are taken as they were written, whichever version wrote them: the date-time at their head
// is not read (older versions and other locales wrote other forms), the day comes from the file.
namespace HistoryRecords {

enum class Kind
{
    Names, // "  从 " source " 抽到: " name
    Numbers, // "  抽到数字  :" number
    Questions, // "  从 " source " 中抽到题目: " question number
    Prizes, // "  从 " source " 中抽到奖品: " prize
    MultiBox, // "  从 " source " 中多文本抽取抽到: " names separated by one blank
};

struct Record
{
    QDate day;
    Kind kind = Kind::Names;
    QString source; // the file the entries came from; empty for numbers
    QStringList results; // one entry, or the names of one multi-box draw
};

// One line of a day's file; nothing for lines that record no draw.
std::optional<Record> parseLine(const QString &line, const QDate &day);

// "2026-1-5" → that day; anything else → an invalid date.
QDate dayOfFile(const QString &baseName);

struct ReadResult
{
    QList<Record> records; // by day, then in file order
    QStringList unreadable; // day files that could not be read
};

// The records of the day files from `from` to `to` (both included) in the history folder.
ReadResult read(const QString &folder, const QDate &from, const QDate &to);
// The days that have a file, oldest first.
QList<QDate> days(const QString &folder);

} // namespace HistoryRecords
