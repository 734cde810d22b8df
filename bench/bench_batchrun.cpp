// Laying out the result text of the largest batch (32767 results) by the per-line rule, and the
// winners of an award table of that size running down.
#include "AwardTable.h"
#include "BatchRun.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {
constexpr int kResults = 32767;

void batchResultText(benchmark::State &state)
{
    const QString name = QStringLiteral("欧阳张三");
    for (auto _ : state) {
        PerLineLayout layout;
        layout.begin(double(state.range(0)));
        QString text;
        for (int i = 0; i < kResults; ++i)
            text += layout.place(name);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kResults);
}
BENCHMARK(batchResultText)->Arg(1)->Arg(5);

void remainingAwardsRunDown(benchmark::State &state)
{
    AwardTable awards;
    for (int i = 0; i < 1000; ++i)
        awards.add(QStringLiteral("奖%1").arg(i), QString::number(kResults / 1000));
    for (auto _ : state) {
        RemainingAwards remaining;
        remaining.startFrom(awards);
        while (!remaining.isEmpty())
            remaining.takeWinner();
        benchmark::DoNotOptimize(remaining);
    }
}
BENCHMARK(remainingAwardsRunDown);
} // namespace
