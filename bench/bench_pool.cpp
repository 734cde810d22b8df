// Confirm, a double-click shield and "清除屏蔽名单" on a pool of a million candidates in the real
// main window, each beside a yardstick: one removal from a plain QStringListModel of the same
// size with no view. The counters carry both times and their ratio.

#include "bench_pool_support.h"

#include "DrawSession.h"

#include <QApplication>
#include <QStringListModel>

#include <benchmark/benchmark.h>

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

// Milliseconds of one removal from a plain model of `size` rows, averaged over `rounds`.
double yardstickRemoval(int size, int rounds)
{
    QStringListModel plain(names(size));
    bench::CpuTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        plain.removeRow((i * 7919) % plain.rowCount());
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

void report(benchmark::State &state, double milliseconds, double yardstick)
{
    state.counters["ms"] = milliseconds;
    state.counters["yardstick_ms"] = yardstick;
    state.counters["ratio"] = milliseconds / yardstick;
}

enum class Pool
{
    Names,
    Range,
};

void fill(DrawSession &session, Pool pool)
{
    if (pool == Pool::Names) {
        session.receiveNames(names(millionEntries), QStringLiteral("大名单.txt"));
        return;
    }
    session.switchKind(DrawSession::Kind::Number);
    session.setRangeFields(QStringLiteral("1"), QString::number(millionEntries), QStringLiteral("1"));
    session.loadRange();
}

// Start, Confirm (auto-shield moves the entry) and the views catching up.
void BM_Confirm(benchmark::State &state)
{
    bench::Program program;
    DrawSession &session = program.app->session();
    fill(session, Pool(state.range(0)));
    bench::Program::settle();
    bench::CpuTimer timer;
    qint64 nanoseconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        session.start();
        bench::Program::settle();
        timer.start();
        session.confirm();
        bench::Program::settle();
        nanoseconds += timer.nsecsElapsed();
        ++rounds;
    }
    report(state, double(nanoseconds) / 1e6 / rounds, yardstickRemoval(millionEntries, 50));
}
BENCHMARK(BM_Confirm)->Arg(int(Pool::Names))->Arg(int(Pool::Range))->Iterations(20)->Unit(benchmark::kMillisecond);

// The operator's double-click on a candidate, and the views catching up.
void BM_ShieldByHand(benchmark::State &state)
{
    bench::Program program;
    DrawSession &session = program.app->session();
    fill(session, Pool(state.range(0)));
    bench::Program::settle();
    bench::CpuTimer timer;
    qint64 nanoseconds = 0;
    int rounds = 0;
    qint64 beforeRepaint = 0;
    for (auto _ : state) {
        timer.start();
        session.shieldAt((rounds * 7919) % session.pool().candidates().count());
        beforeRepaint += timer.nsecsElapsed();
        bench::Program::settle();
        nanoseconds += timer.nsecsElapsed();
        ++rounds;
    }
    report(state, double(nanoseconds) / 1e6 / rounds, yardstickRemoval(millionEntries, 50));
    // The move itself and the views' notices, before any layout or repaint ran.
    state.counters["until_repaint_ms"] = double(beforeRepaint) / 1e6 / rounds;
}
BENCHMARK(BM_ShieldByHand)->Arg(int(Pool::Names))->Arg(int(Pool::Range))->Iterations(20)->Unit(benchmark::kMillisecond);

// "清除屏蔽名单" with ten shielded entries.
void BM_RestoreAll(benchmark::State &state)
{
    bench::Program program;
    DrawSession &session = program.app->session();
    fill(session, Pool(state.range(0)));
    bench::Program::settle();
    bench::CpuTimer timer;
    qint64 nanoseconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            session.shieldAt(i * 1000);
        bench::Program::settle();
        timer.start();
        session.restoreAllShielded();
        bench::Program::settle();
        nanoseconds += timer.nsecsElapsed();
        ++rounds;
    }
    report(state, double(nanoseconds) / 1e6 / rounds, yardstickRemoval(millionEntries, 50));
}
BENCHMARK(BM_RestoreAll)->Arg(int(Pool::Names))->Iterations(10)->Unit(benchmark::kMillisecond);

// A name list handed to the candidate list; the yardstick is a plain model taking the same list.
void BM_HandOverNames(benchmark::State &state)
{
    const int size = int(state.range(0));
    bench::Program program;
    DrawSession &session = program.app->session();
    const QStringList list = names(size);
    bench::CpuTimer timer;
    qint64 nanoseconds = 0;
    qint64 yardstick = 0;
    int rounds = 0;
    for (auto _ : state) {
        timer.start();
        session.receiveNames(list, QStringLiteral("名单.txt"));
        bench::Program::settle();
        nanoseconds += timer.nsecsElapsed();
        timer.start();
        QStringListModel plain;
        plain.setStringList(list);
        yardstick += timer.nsecsElapsed();
        ++rounds;
    }
    report(state, double(nanoseconds) / 1e6 / rounds, double(yardstick) / 1e6 / rounds);
}
BENCHMARK(BM_HandOverNames)
    ->Arg(30'000)
    ->Arg(millionEntries)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
