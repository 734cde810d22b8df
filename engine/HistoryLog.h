#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Clock;

// The history log: one text file a day in the history folder, lines only ever appended.
class HistoryLog
{
public:
    HistoryLog(const QString &folder, const Clock &clock);

    // Appends the local date-time, the text and CR LF to today's file. False when the line could
    // not be written; a draw goes on regardless.
    bool append(const QString &text) const;

    // "2026-1-5.txt": the day's file name, numbers without leading zeros.
    static QString fileNameFor(const QDate &date);
    // The date-time at the head of a line (short date, one blank, long time).
    static QString lineTimeText(const QDateTime &when);

    const QString &folder() const { return m_folder; }
    // The days that have a file, each once ("2026-1-5"), oldest first; other ".txt" names follow.
    QStringList days() const;
    // Deletes every file in the folder; the folder stays.
    void clear() const;

private:
    QString m_folder;
    const Clock &m_clock;
};
