#pragma once

#include "HistoryRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How evenly the draws of the history fell, per source: how often each entry was drawn, how
// often a fair draw would draw it, and Pearson's chi-square test of the counts against equal
// chances, its p-value told in plain words.
//
// Counts are what the history holds; entries never drawn are known only from the source's list
// when the caller supplies it (knownEntries), and numbers fill their range from the smallest to the
// largest drawn. Draws with "自动屏蔽已抽" ticked are without replacement and come out more even than
// chance: the test then finds nothing, rightly, since such a draw cannot favour anyone.
class FairnessReport
{
public:
    enum class Verdict
    {
        NoSign, // "未见偏差迹象"
        Unusual, // "不寻常,值得一看"
        TooFew, // too few draws for the test to say anything
    };

    struct Entry
    {
        QString text;
        qint64 count = 0;
    };

    struct Group
    {
        HistoryRecords::Kind kind = HistoryRecords::Kind::Names;
        QString source;
        QList<Entry> entries; // in the order first drawn (known entries never drawn last)
        qint64 total = 0;
        double expected = 0; // per entry, under equal chances
        double chiSquare = 0;
        int degrees = 0;
        double pValue = 1;
        Verdict verdict = Verdict::TooFew;

        // "姓名 一班.txt", "数字", …
        QString title() const;
    };

    // Below this p-value the counts are called unusual.
    static constexpr double kUnusualBelow = 0.01;
    // The chi-square approximation needs this many expected draws per entry.
    static constexpr double kFewestExpected = 5;

    // The entries a source's list holds, for entries never drawn; empty when unknown. A list is
    // used only when it holds every entry drawn from that source.
    using KnownEntries = std::function<QStringList(HistoryRecords::Kind kind, const QString &source)>;

    // One group per kind and source, in the order first met.
    static QList<Group> fromRecords(const QList<HistoryRecords::Record> &records, const KnownEntries &known = {});
    // The test over counts already made.
    static Group analyse(HistoryRecords::Kind kind, const QString &source, QList<Entry> entries);

    static QString verdictText(Verdict verdict);
    // One sentence for the operator: totals, the test and the verdict.
    static QString summary(const Group &group);
    // The groups as a table, one row per entry (columns 类别, 来源, 条目, 抽到次数, 期望次数, 卡方值,
    // 自由度, p值, 结论), for writing through TextCodec.
    static QString csv(const QList<Group> &groups);

    // P(chi-square with `degrees` degrees of freedom ≥ chiSquare).
    static double chiSquarePValue(double chiSquare, int degrees);
    // The regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 − P(a, x), a > 0, x ≥ 0.
    static double regularizedGammaP(double a, double x);
    static double regularizedGammaQ(double a, double x);
};
