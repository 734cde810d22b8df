// "确定范围" for a million numbers in the real program: time, resident memory added and its peak,
// beside a yardstick: the same range written out as a QList<QString>.

#include "bench_pool_support.h"

#include "DrawSession.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {
constexpr int millionEntries = 1'000'000;

void BM_MillionNumberRange(benchmark::State &state)
{
    bench::Program program;
    DrawSession &session = program.app->session();
    // Set up and settled before timing, so only loadRange and the events it posts are measured.
    session.switchKind(DrawSession::Kind::Number);
    session.setRangeFields(QStringLiteral("1"), QString::number(millionEntries), QStringLiteral("1"));
    bench::Program::settle();
    bench::CpuTimer timer;
    for (auto _ : state) {
        const double before = bench::residentMegabytes();
        // Reset after reading resident memory, so the peak covers this load alone.
        bench::resetPeak();
        timer.start();
        session.loadRange();
        bench::Program::settle();
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        state.counters["ms"] = milliseconds;
        state.counters["added_MB"] = bench::residentMegabytes() - before;
        state.counters["peak_added_MB"] = bench::peakMegabytes() - before;

        // The yardstick, while the range stays loaded.
        const double yardstickBefore = bench::residentMegabytes();
        bench::resetPeak();
        timer.start();
        QList<QString> written;
        written.reserve(millionEntries);
        for (int i = 1; i <= millionEntries; ++i)
            written.append(QString::number(i));
        const double yardstickMs = double(timer.nsecsElapsed()) / 1e6;
        const double yardstickMb = bench::residentMegabytes() - yardstickBefore;
        benchmark::DoNotOptimize(written);
        state.counters["yardstick_ms"] = yardstickMs;
        state.counters["yardstick_MB"] = yardstickMb;
        state.counters["time_ratio"] = milliseconds / yardstickMs;
        state.counters["memory_ratio"] =
            (bench::peakMegabytes() > 0 ? state.counters["peak_added_MB"].value : 0) / yardstickMb;
        // Checked after the counters, so a failed load still reports what it cost.
        if (session.pool().candidates().count() != millionEntries)
            state.SkipWithError("the range did not load");
    }
}
// A single pass, since each one reloads a million entries and builds a million-string list.
BENCHMARK(BM_MillionNumberRange)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
