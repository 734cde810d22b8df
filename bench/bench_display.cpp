// The rolling display: what one repaint of the main window's display costs beside a plain 72 pt
// QLabel showing the same texts, and what ten seconds of rolling cost the whole program (CPU
// share of one core, wake-ups a second) beside a bare window rolling names at 60 Hz.

#include "bench_pool_support.h"

#include "DrawSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {
// Length of each measured rolling run, for the program and for the bare-window yardstick alike.
constexpr int rollSeconds = 10;

// Name i takes surname i mod 32, given characters (i/32) mod 26 and (i/7) mod 26, then i/1000. For
// example, i=33 gives family[1], given[1], given[4] and "0". Both character lists repeat
// characters, so names can repeat.
QStringList names(int count)
{
    static const QString family = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜");
    static const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英");
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QString(family.at(i % family.size())) + given.at((i / family.size()) % given.size())
                    + given.at((i / 7) % given.size()) + QString::number(i / 1000));
    return list;
}

// Null when there is no Form1 or it has no Label1 child; the benchmark then skips with an error.
QLabel *mainDisplay(bench::Program &program)
{
    QWidget *form = program.app->window(QStringLiteral("Form1"));
    return form ? form->findChild<QLabel *>(QStringLiteral("Label1")) : nullptr;
}

// Nanoseconds of `frames` repaints of `label`, cycling through `texts`.
qint64 repaintFrames(QLabel *label, const QStringList &texts, int frames)
{
    bench::CpuTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        label->setText(texts.at(i % texts.size()));
        // repaint() paints at once instead of queueing as update() does, so each frame's drawing
        // falls inside the timed span.
        label->repaint();
    }
    return timer.nsecsElapsed();
}

void BM_DisplayRepaint(benchmark::State &state)
{
    const QStringList texts = names(int(state.range(0)));
    bench::Program program;
    QLabel *display = mainDisplay(program);
    if (!display || !display->isVisible()) {
        state.SkipWithError("no visible display");
        return;
    }
    // The yardstick copies the display's font, alignment and size, so both labels draw the same
    // texts in the same box.
    QLabel plain;
    plain.setFont(display->font());
    plain.setAlignment(display->alignment());
    plain.setFixedSize(display->size());
    plain.show();
    bench::Program::settle();
    constexpr int frames = 600;
    qint64 measured = 0;
    qint64 yardstick = 0;
    // Each iteration times the display and then the plain label on the same 600 frames.
    for (auto _ : state) {
        measured += repaintFrames(display, texts, frames);
        yardstick += repaintFrames(&plain, texts, frames);
    }
    const double iterations = double(state.iterations());
    // Totals are divided by frames and iterations: 3 iterations summing 1.8e9 ns give 1.8e9 / 1e3
    // / 600 / 3 = 1000 µs a frame. The ratio needs no division because both sides ran the same
    // count.
    state.counters["us_per_frame"] = double(measured) / 1e3 / frames / iterations;
    state.counters["yardstick_us"] = double(yardstick) / 1e3 / frames / iterations;
    state.counters["ratio"] = double(measured) / double(yardstick);
}
BENCHMARK(BM_DisplayRepaint)->Arg(10)->Arg(30'000)->Iterations(3)->Unit(benchmark::kMillisecond);

struct RollCost
{
    double cpuShare = 0;
    double wakeupsPerSecond = 0;
};

// Runs a nested event loop until the timer fires, then turns the usage difference into rates over
// the elapsed wall time. For example, 0.5 CPU seconds over 10 s gives a share of 0.05.
RollCost measureRoll(const std::function<void()> &begin, const std::function<void()> &end)
{
    const bench::Usage before = bench::Usage::now();
    QElapsedTimer wall;
    wall.start();
    begin();
    QTimer::singleShot(rollSeconds * 1000, Qt::PreciseTimer, [&end] {
        end();
        // exit(), not quit(): quit() asks every window to close first, and the main window may refuse.
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    const bench::Usage after = bench::Usage::now();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    return {(after.cpuSeconds - before.cpuSeconds) / seconds, double(after.wakeups - before.wakeups) / seconds};
}

// The yardstick: a bare main window with a menu and a 72 pt label rolling names at 60 Hz.
RollCost bareWindowRoll(const QStringList &texts)
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("文件"))->addAction(QStringLiteral("退出"));
    auto *label = new QLabel(texts.first(), &window);
    QFont font = label->font();
    font.setPointSize(72);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    bench::Program::settle();
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    // 16 ms is about 60 frames a second.
    frame.setInterval(16);
    QObject::connect(&frame, &QTimer::timeout, label, [label, &texts] {
        label->setText(texts.at(int(QRandomGenerator::global()->bounded(qsizetype(texts.size())))));
    });
    return measureRoll([&frame] { frame.start(); }, [&frame] { frame.stop(); });
}

void BM_RollTenSeconds(benchmark::State &state)
{
    const QStringList texts = names(int(state.range(0)));
    for (auto _ : state) {
        RollCost program;
        {
            // Scoped so the program is torn down before the bare-window run, keeping the two
            // measurements from overlapping.
            bench::Program running;
            DrawSession &session = running.app->session();
            session.receiveNames(texts, QStringLiteral("名单.txt"));
            bench::Program::settle();
            // start() begins the roll, and the end callback confirms the draw before the loop
            // exits.
            program = measureRoll([&session] { session.start(); }, [&session] { session.confirm(); });
        }
        const RollCost bare = bareWindowRoll(texts);
        state.counters["cpu_share"] = program.cpuShare;
        state.counters["wakeups_per_s"] = program.wakeupsPerSecond;
        state.counters["yardstick_cpu_share"] = bare.cpuShare;
        state.counters["yardstick_wakeups_per_s"] = bare.wakeupsPerSecond;
        // Above 1 means the program uses more CPU than a bare window rolling the same names.
        state.counters["cpu_ratio"] = program.cpuShare / bare.cpuShare;
    }
}
// Real time, since most of the ten seconds is spent waiting in the event loop rather than using
// this thread's CPU.
BENCHMARK(BM_RollTenSeconds)->Arg(10)->Arg(30'000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
