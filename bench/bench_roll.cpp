// The roll step's cost with a million candidates, and what a real five-second roll of the main
// window costs the process under the offscreen platform.

#include "DrawCycle.h"
#include "DrawPool.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "RandomSource.h"
#include "VelmoraApplication.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {
constexpr int millionEntries = 1'000'000;

QStringList names(int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("候选人%1").arg(i));
    return list;
}

void rollStep(benchmark::State &state, const QString &mask)
{
    DrawPool pool;
    pool.appendCandidates(names(millionEntries));
    // Seed 42 fixes the pick sequence, so runs repeat.
    RandomSource random(42);
    DrawCycle cycle(pool, random);
    cycle.setMask(PrivacyMask(mask));
    // The cycle is brought to rolling before the loop, so each iteration times one step plus
    // reading the display.
    cycle.enterIdle();
    cycle.start();
    for (auto _ : state) {
        cycle.step();
        benchmark::DoNotOptimize(cycle.display());
    }
    cycle.confirm();
}

void BM_RollStep(benchmark::State &state)
{
    rollStep(state, QString());
}
BENCHMARK(BM_RollStep);

void BM_RollStepMasked(benchmark::State &state)
{
    // The same step with a nonempty privacy mask applied to the display.
    rollStep(state, QStringLiteral("1.3"));
}
BENCHMARK(BM_RollStepMasked);

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // User plus system time of every thread. For example, 2 s and 500000 µs give 2.5 s.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Five seconds of rolling in the real main window; the counters carry the process CPU time
// (all threads) and the picks made.
void BM_MainWindowRollFiveSeconds(benchmark::State &state)
{
    QTemporaryDir dir;
    LaunchOptions options;
    options.dataDir = dir.path();
    options.seed = 42;
    VelmoraApplication app(std::move(options));
    app.start();
    DrawSession *session = &app.session();
    // The million names are handed over before the loop, so their import is not timed.
    session->receiveNames(names(millionEntries), QStringLiteral("大名单.txt"));

    double cpu = 0;
    quint64 picks = 0;
    for (auto _ : state) {
        const quint64 firstPick = session->cycle().displaySerial();
        const double before = processCpuSeconds();
        session->pressStart();
        // After 5 s this confirms and quits the loop started by exec, so each iteration covers
        // exactly one roll.
        QTimer::singleShot(5000, session, [session] {
            session->pressConfirm();
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        cpu += processCpuSeconds() - before;
        // The serial's growth across the roll counts the picks shown.
        picks += session->cycle().displaySerial() - firstPick;
    }
    state.counters["process_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    // The CPU time over five seconds of wall time. For example, 1.2 s of CPU gives 0.24, about a
    // quarter of one core.
    state.counters["cpu_share"] = benchmark::Counter(cpu / 5.0, benchmark::Counter::kAvgIterations);
    state.counters["picks"] = benchmark::Counter(double(picks), benchmark::Counter::kAvgIterations);
}
// Real time, because the iteration is a fixed span of wall-clock waiting rather than busy CPU
// work.
BENCHMARK(BM_MainWindowRollFiveSeconds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
