/*
 * Tests whether drawn results look evenly spread. fromRecords groups history records by kind and
 * source, counts each result and adds entries that could have come up but never did. Each group
 * then goes to analyse, which runs a chi-square goodness-of-fit test against an equal share per
 * entry. The p-value is the upper regularized incomplete gamma function, computed by a power
 * series or a continued fraction depending on x. summary and csv turn the finished groups into
 * text.
 */
#include "FairnessReport.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <cmath>
#include <limits>
#include <optional>

namespace {
using HistoryRecords::Kind;

// Relative stopping tolerance of both iterations; kMaxIterations caps them when convergence is
// slow.
constexpr double kEpsilon = 1e-15;
constexpr int kMaxIterations = 10000;
// Numbers fill their range only when it is of a size a list could have.
constexpr qint64 kLargestNumberRange = 100000;

// e^(−x) x^a / Γ(a), in logarithms so large a and x do not overflow.
double gammaPrefactor(double a, double x)
{
    // Example: a = 1, x = 2 gives e^−2 · 2 / Γ(1) ≈ 0.271.
    return std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// P(a, x) by its power series; converges fast for x < a + 1.
double seriesP(double a, double x)
{
    // Starts at 1/a and multiplies each term by x/(a + n); the loop stops once a term no longer
    // changes the sum at double precision.
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < kMaxIterations; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon)
            break;
    }
    return sum * gammaPrefactor(a, x);
}

// Q(a, x) by its continued fraction (modified Lentz); converges fast for x ≥ a + 1.
double continuedFractionQ(double a, double x)
{
    // tiny keeps d and c away from zero, so the Lentz divisions never divide by zero.
    constexpr double tiny = std::numeric_limits<double>::min() / kEpsilon;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < kMaxIterations; ++i) {
        // Coefficients a_i = −i(i − a); the partial denominators rise by 2 from x + 1 − a.
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < kEpsilon)
            break;
    }
    return h * gammaPrefactor(a, x);
}

QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Names:
        return QStringLiteral("姓名");
    case Kind::Numbers:
        return QStringLiteral("数字");
    case Kind::Questions:
        return QStringLiteral("题目");
    case Kind::Prizes:
        return QStringLiteral("奖品");
    case Kind::MultiBox:
        return QStringLiteral("多文本");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString decimal(double value, int digits)
{
    return QString::number(value, 'f', digits);
}

// A p-value as people read it: "0.0312", "小于0.0001".
QString pText(double p)
{
    if (p < 0.0001)
        return QStringLiteral("小于0.0001");
    return decimal(p, 4);
}

QString csvField(const QString &text)
{
    // Quoted only when it holds a comma, a quote or a line break, with inner quotes doubled: a"b
    // becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Whole numbers as drawn from a number range: "7", "-3", "007" (leading zeros written by a padded
// range); anything else is no whole number.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Surrounding whitespace is ignored; any other character or an overflow of qint64 makes the
    // parse fail.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
} // namespace

QString FairnessReport::Group::title() const
{
    // The kind's text alone when the source is empty, else the kind's text, a space and the
    // source.
    return source.isEmpty() ? kindText(kind) : kindText(kind) + u' ' + source;
}

double FairnessReport::regularizedGammaP(double a, double x)
{
    // Returns NaN outside the domain; the negated comparisons also send NaN input there.
    if (!(a > 0) || !(x >= 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0)
        return 0;
    if (std::isinf(x))
        return 1;
    // Each range uses the method that converges fast there and gets the other value as its
    // complement; regularizedGammaQ mirrors this split.
    return x < a + 1.0 ? seriesP(a, x) : 1.0 - continuedFractionQ(a, x);
}

double FairnessReport::regularizedGammaQ(double a, double x)
{
    if (!(a > 0) || !(x >= 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0)
        return 1;
    if (std::isinf(x))
        return 0;
    return x < a + 1.0 ? 1.0 - seriesP(a, x) : continuedFractionQ(a, x);
}

double FairnessReport::chiSquarePValue(double chiSquare, int degrees)
{
    if (degrees < 1)
        return 1;
    // Chi-square with k degrees is a gamma distribution with shape k/2 and scale 2, so its upper
    // tail is Q(k/2, χ²/2); e.g. χ² = 3.84 with 1 degree gives about 0.05. A negative value counts
    // as 0, giving 1.
    return regularizedGammaQ(degrees / 2.0, std::max(0.0, chiSquare) / 2.0);
}

FairnessReport::Group FairnessReport::analyse(Kind kind, const QString &source, QList<Entry> entries)
{
    Group group;
    group.kind = kind;
    group.source = source;
    group.entries = std::move(entries);
    for (const Entry &entry : std::as_const(group.entries))
        group.total += entry.count;
    const qsizetype categories = group.entries.size();
    if (categories == 0)
        return group;
    // Every entry shares one expected count. Example: 30 draws over 3 entries expect 10 each;
    // counts 12, 9, 9 give χ² = (4 + 1 + 1) / 10 = 0.6 with 2 degrees and p ≈ 0.741.
    group.expected = double(group.total) / double(categories);
    // Clamped so an enormous entry count cannot overflow int.
    group.degrees = int(std::min<qsizetype>(categories - 1, std::numeric_limits<int>::max()));
    // No draws, or a single entry, leave nothing to test; the group returns before chiSquare and
    // pValue are set.
    if (group.total == 0 || group.degrees < 1) {
        group.verdict = Verdict::TooFew;
        return group;
    }
    double sum = 0;
    for (const Entry &entry : std::as_const(group.entries)) {
        const double difference = double(entry.count) - group.expected;
        sum += difference * difference / group.expected;
    }
    group.chiSquare = sum;
    group.pValue = chiSquarePValue(sum, group.degrees);
    // A p-value exists here, but an expected count below kFewestExpected still gives TooFew.
    if (group.expected < kFewestExpected)
        group.verdict = Verdict::TooFew;
    else
        group.verdict = group.pValue < kUnusualBelow ? Verdict::Unusual : Verdict::NoSign;
    return group;
}

QList<FairnessReport::Group> FairnessReport::fromRecords(const QList<HistoryRecords::Record> &records,
                                                         const KnownEntries &known)
{
    // Groups keyed by (kind, source) in first-seen order; index maps a result text to its place in
    // entries, so repeated texts add to one count.
    struct Counting
    {
        Kind kind;
        QString source;
        QList<Entry> entries;
        QHash<QString, qsizetype> index;
    };
    QList<Counting> counting;
    QHash<QPair<int, QString>, qsizetype> groupIndex;
    for (const HistoryRecords::Record &record : records) {
        const QPair<int, QString> key(int(record.kind), record.source);
        qsizetype at = groupIndex.value(key, -1);
        if (at < 0) {
            at = counting.size();
            groupIndex.insert(key, at);
            counting.append(Counting{record.kind, record.source, {}, {}});
        }
        Counting &group = counting[at];
        for (const QString &result : record.results) {
            qsizetype entry = group.index.value(result, -1);
            if (entry < 0) {
                entry = group.entries.size();
                group.index.insert(result, entry);
                group.entries.append(Entry{result, 0});
            }
            ++group.entries[entry].count;
        }
    }

    QList<Group> groups;
    for (Counting &group : counting) {
        if (group.kind == Kind::Numbers) {
            // Every whole number between the smallest and the largest drawn could have come up.
            std::optional<qint64> low, high;
            bool whole = true;
            for (const Entry &entry : std::as_const(group.entries)) {
                const std::optional<qint64> value = wholeNumber(entry.text);
                if (!value) {
                    whole = false;
                    break;
                }
                low = low ? std::min(*low, *value) : *value;
                high = high ? std::max(*high, *value) : *value;
            }
            // Example: results 3 and 6 become entries 3, 4, 5, 6, with 4 and 5 at zero. Texts are
            // rewritten by QString::number, so "007" and "7" fall into one entry "7". A non-number
            // or a span of kLargestNumberRange or more keeps the entries as counted.
            if (whole && low && *high - *low < kLargestNumberRange) {
                QHash<qint64, qint64> counts;
                for (const Entry &entry : std::as_const(group.entries))
                    counts[*wholeNumber(entry.text)] += entry.count;
                QList<Entry> filled;
                for (qint64 n = *low; n <= *high; ++n)
                    filled.append(Entry{QString::number(n), counts.value(n)});
                group.entries = filled;
            }
        } else if (known) {
            // Only a list that holds every drawn entry is the list they were drawn from: a list
            // edited since, or masked names, would make entries look never drawn.
            const QStringList listed = known(group.kind, group.source);
            const QSet<QString> listedSet(listed.cbegin(), listed.cend());
            // An empty list never matches, so the group keeps only its drawn entries.
            const bool matches = !listed.isEmpty()
                && std::all_of(group.entries.cbegin(), group.entries.cend(),
                               [&](const Entry &entry) { return listedSet.contains(entry.text); });
            // Entries already counted keep their place; unseen listed texts are appended in list
            // order with count 0.
            for (const QString &text : matches ? listed : QStringList()) {
                if (!group.index.contains(text)) {
                    group.index.insert(text, group.entries.size());
                    group.entries.append(Entry{text, 0});
                }
            }
        }
        groups.append(analyse(group.kind, group.source, group.entries));
    }
    return groups;
}

QString FairnessReport::verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NoSign:
        return QStringLiteral("未见偏差迹象");
    case Verdict::Unusual:
        return QStringLiteral("不寻常,值得一看");
    case Verdict::TooFew:
        break;
    }
    return QStringLiteral("抽取次数太少,还看不出来");
}

QString FairnessReport::summary(const Group &group)
{
    QString text = QStringLiteral("共抽取%1次,%2个条目,每个条目期望%3次。")
                       .arg(group.total)
                       .arg(group.entries.size())
                       .arg(decimal(group.expected, 2));
    // The chi-square part is left out when analyse did not run the test.
    if (group.degrees >= 1 && group.total > 0)
        text += QStringLiteral("卡方值%1(自由度%2),p值%3:")
                    .arg(decimal(group.chiSquare, 2))
                    .arg(group.degrees)
                    .arg(pText(group.pValue));
    return text + verdictText(group.verdict);
}

QString FairnessReport::csv(const QList<Group> &groups)
{
    // One row per entry; the group's values repeat on each of its rows.
    QStringList lines{QStringLiteral("类别,来源,条目,抽到次数,期望次数,卡方值,自由度,p值,结论")};
    for (const Group &group : groups) {
        for (const Entry &entry : group.entries) {
            // The kind, source and entry texts go through csvField.
            lines.append(QStringList{csvField(kindText(group.kind)), csvField(group.source), csvField(entry.text),
                                     QString::number(entry.count), decimal(group.expected, 4),
                                     decimal(group.chiSquare, 4), QString::number(group.degrees),
                                     QString::number(group.pValue, 'g', 6), verdictText(group.verdict)}
                             .join(u','));
        }
    }
    // CRLF line ends, the last row included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
