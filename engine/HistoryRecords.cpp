/*
 * Reads the day files of the history folder back into records for counting. read() picks the files
 * whose names parse as a date in the range, orders them by that date and passes each line through
 * parseLine(), which tells the kind of draw by fixed marker texts. days() lists the dates that
 * have a file. Both go by dayOfFile(), so a file whose name is not a date is never read.
 */
#include "HistoryRecords.h"

#include "FileUtil.h"
#include "TextCodec.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace HistoryRecords {

namespace {
const QString kFrom = QStringLiteral("  从 ");
const QString kNumber = QStringLiteral("  抽到数字  :");

struct Marker
{
    QString text;
    Kind kind;
};

const QList<Marker> &markers()
{
    static const QList<Marker> list{
        {QStringLiteral(" 中多文本抽取抽到: "), Kind::MultiBox},
        {QStringLiteral(" 中抽到题目: "), Kind::Questions},
        {QStringLiteral(" 中抽到奖品: "), Kind::Prizes},
        {QStringLiteral(" 抽到: "), Kind::Names},
    };
    return list;
}
} // namespace

std::optional<Record> parseLine(const QString &line, const QDate &day)
{
    Record record;
    record.day = day;
    const qsizetype number = line.indexOf(kNumber);
    const qsizetype from = line.indexOf(kFrom);
    // The number marker is taken only when it comes before any source marker, so a name that
    // happens to hold the number marker's words is still read as a named draw.
    if (number >= 0 && (from < 0 || number < from)) {
        record.kind = Kind::Numbers;
        record.results.append(line.mid(number + kNumber.size()));
        return record;
    }
    // A line with neither marker, such as a blank line or an operator's note, records no draw.
    if (from < 0)
        return std::nullopt;
    // The marker nearest the source's start: a result may itself hold a marker's words.
    const qsizetype sourceStart = from + kFrom.size();
    // With "  从 一班.txt 抽到: 张三", only " 抽到: " is found, at the end of "一班.txt", so the source is
    // "一班.txt" and the result is "张三".
    qsizetype best = -1;
    const Marker *found = nullptr;
    for (const Marker &marker : markers()) {
        const qsizetype at = line.indexOf(marker.text, sourceStart);
        if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            found = &marker;
        }
    }
    if (!found)
        return std::nullopt;
    record.kind = found->kind;
    record.source = line.mid(sourceStart, best - sourceStart);
    const QString rest = line.mid(best + found->text.size());
    if (record.kind == Kind::MultiBox)
        record.results = rest.split(u' ', Qt::SkipEmptyParts); // boxes left empty add blanks only
    else
        record.results.append(rest);
    return record;
}

QDate dayOfFile(const QString &baseName)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(baseName);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QList<QDate> days(const QString &folder)
{
    QList<QDate> out;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString &file : files) {
        // The "*.txt" filter makes the last four characters the suffix, leaving "2026-1-5".
        const QDate day = dayOfFile(file.chopped(4));
        if (day.isValid())
            out.append(day);
    }
    std::sort(out.begin(), out.end());
    // Sorting first lets unique() merge dates named twice, as "2026-1-5" and "2026-01-05" both
    // are.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

ReadResult read(const QString &folder, const QDate &from, const QDate &to)
{
    ReadResult result;
    const QDir dir(folder);
    QList<std::pair<QDate, QString>> files;
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString &name : names) {
        const QDate day = dayOfFile(name.chopped(4));
        if (day.isValid() && day >= from && day <= to)
            files.append({day, name});
    }
    // Stable, so files of the same date keep the folder listing's order.
    std::stable_sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[day, name] : std::as_const(files)) {
        const TextCodec::ReadResult file = TextCodec::readFile(dir.filePath(name), FileUtil::kTextLimit);
        // An unreadable file is named in the result and skipped; the other days are still counted.
        if (!file.ok) {
            result.unreadable.append(name);
            continue;
        }
        const QStringList lines = TextCodec::splitLines(file.text);
        for (const QString &line : lines) {
            if (std::optional<Record> record = parseLine(line, day))
                result.records.append(std::move(*record));
        }
    }
    return result;
}

} // namespace HistoryRecords
