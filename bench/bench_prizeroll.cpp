// What one tick of the prize roll costs in the prize window over camera-sized photos, against
// the same roll over entries without photos; what decoding one photo costs; and how many of the
// ticks a real 10 ms roll over photos never seen before manages in three seconds.
//
// VELMORA_BENCH_PHOTOS sets the number of photos (default 200, 4000 x 3000 pixels each).

#include "AppContext.h"
#include "Clock.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "HistoryLog.h"
#include "InputBoxes.h"
#include "MessageMeans.h"
#include "PhotoCache.h"
#include "Platform.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "PrizeWindow.h"
#include "ProcessLauncher.h"
#include "ProgramCopies.h"
#include "RandomSource.h"
#include "Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

class NoLauncher : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &) override { return false; }
    bool openUrl(const QString &) override { return false; }
    bool openDocument(const QString &) override { return false; }
};

class NoInput : public InputBoxes
{
public:
    std::optional<QString> askText(QWidget *, const QString &, const QString &) override { return std::nullopt; }
};

class SilentBoxes : public MessageBoxes
{
public:
    void warning(QWidget *, const QString &, const QString &) override { }
    void information(QWidget *, const QString &, const QString &) override { }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
};

int photoCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELMORA_BENCH_PHOTOS", &ok);
    return ok && count > 0 ? count : 200;
}

// One folder of photos for every benchmark: one 4000 x 3000 JPEG encoded once, then copied, so
// each entry is a file of its own that must be decoded by itself.
const QTemporaryDir &photoFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QString prizes = DataPaths(dir.path()).prizeFolder();
        QDir().mkpath(prizes);
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(200, 40, 40));
        gradient.setColorAt(0.5, QColor(250, 220, 90));
        gradient.setColorAt(1, QColor(30, 60, 160));
        painter.fillRect(photo.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 97) % 3900, (i * 53) % 2900, 100, 100, QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.end();
        const QString first = prizes + QStringLiteral("/奖品0.jpg");
        photo.save(first, "JPG", 90);
        for (int i = 1; i < photoCount(); ++i)
            QFile::copy(first, prizes + QStringLiteral("/奖品%1.jpg").arg(i));
    }
    return dir;
}

QStringList entries(bool withPhotos)
{
    QStringList list;
    for (int i = 0; i < photoCount(); ++i)
        list.append(withPhotos ? QStringLiteral("奖品%1.jpg").arg(i) : QStringLiteral("奖品%1").arg(i));
    return list;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The prize window of one run over the photo folder.
struct Run
{
    explicit Run(qsizetype budget = PhotoCache::DefaultBudget)
        : paths(photoFolder().path())
        , settings(paths.settingsFile())
        , random(42)
        , messages(boxes)
        , history(paths.historyFolder(), clock)
        , folder(paths.prizeFolder())
        , draw(folder, random, history)
        , photos(budget)
        , copies(launcher, QString())
        , context{paths, settings, random, clock, messages, platform, appearance}
        , window(context, draw, photos, inputs, copies)
    {
        window.show();
        QCoreApplication::processEvents();
    }

    DataPaths paths;
    Settings settings;
    RandomSource random;
    Clock clock;
    SilentBoxes boxes;
    MessageMeans messages;
    Platform platform;
    DrawAppearance appearance;
    HistoryLog history;
    PrizeFolder folder;
    PrizeDraw draw;
    PhotoCache photos;
    NoLauncher launcher;
    NoInput inputs;
    ProgramCopies copies;
    AppContext context;
    PrizeWindow window;
};

// One tick and the repaint it causes.
void tickAndPaint(Run &run)
{
    run.draw.tick();
    QCoreApplication::processEvents();
}

void BM_PrizeTick_NoPhotos(benchmark::State &state)
{
    Run run;
    run.draw.setEntries(entries(false));
    for (auto _ : state)
        tickAndPaint(run);
}
BENCHMARK(BM_PrizeTick_NoPhotos)->Unit(benchmark::kMicrosecond);

void BM_PrizeTick_CachedPhotos(benchmark::State &state)
{
    Run run;
    run.draw.setEntries(entries(true));
    // Every photo once, as the first seconds of a roll do.
    for (const QString &entry : entries(true)) {
        if (const std::optional<QString> path = run.folder.photoPath(entry))
            run.photos.pixmap(*path, PrizeWindow::pictureSize());
    }
    const int decoded = run.photos.decodes();
    for (auto _ : state)
        tickAndPaint(run);
    state.counters["cached"] = double(run.photos.count());
    state.counters["decodes_during_ticks"] = double(run.photos.decodes() - decoded);
    state.counters["cache_MB"] = double(run.photos.usedBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PrizeTick_CachedPhotos)->Unit(benchmark::kMicrosecond);

// A photo seen for the first time: decoded at a fraction of its size, then scaled.
void BM_PhotoFirstShown(benchmark::State &state)
{
    PhotoCache photos(0); // keeps nothing: every call decodes
    const PrizeFolder folder(DataPaths(photoFolder().path()).prizeFolder());
    const QStringList list = entries(true);
    int i = 0;
    for (auto _ : state) {
        const QString path = *folder.photoPath(list.at(i++ % list.size()));
        benchmark::DoNotOptimize(photos.pixmap(path, PrizeWindow::pictureSize()));
    }
}
BENCHMARK(BM_PhotoFirstShown)->Unit(benchmark::kMillisecond);

// What a tick would cost if every tick read the whole photo and scaled it, as a plain
// implementation does.
void BM_PhotoFullDecodeEveryTick(benchmark::State &state)
{
    const PrizeFolder folder(DataPaths(photoFolder().path()).prizeFolder());
    const QString path = *folder.photoPath(QStringLiteral("奖品0.jpg"));
    for (auto _ : state) {
        const QImage image(path);
        benchmark::DoNotOptimize(
            image.scaled(PrizeWindow::pictureSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(BM_PhotoFullDecodeEveryTick)->Unit(benchmark::kMillisecond)->Iterations(5);

// Three seconds of the real 10 ms roll from a cold cache; "tick_share" is the part of the
// nominal 300 ticks that happened, "cpu_share" the process's CPU time per wall second.
void rollThreeSeconds(benchmark::State &state, bool withPhotos)
{
    double cpu = 0;
    double ticks = 0;
    double decodes = 0;
    for (auto _ : state) {
        Run run;
        run.draw.setEntries(entries(withPhotos));
        int shown = 0;
        QObject::connect(&run.draw, &PrizeDraw::shownChanged, &run.window, [&shown] { ++shown; });
        const double before = processCpuSeconds();
        run.draw.start();
        QTimer::singleShot(3000, &run.window, [&run] {
            run.draw.cancel();
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        cpu += processCpuSeconds() - before;
        ticks += shown;
        decodes += run.photos.decodes();
    }
    state.counters["tick_share"] = benchmark::Counter(ticks / 300.0, benchmark::Counter::kAvgIterations);
    state.counters["cpu_share"] = benchmark::Counter(cpu / 3.0, benchmark::Counter::kAvgIterations);
    state.counters["photos_decoded"] = benchmark::Counter(decodes, benchmark::Counter::kAvgIterations);
}

void BM_PrizeRollThreeSeconds_NoPhotos(benchmark::State &state)
{
    rollThreeSeconds(state, false);
}
BENCHMARK(BM_PrizeRollThreeSeconds_NoPhotos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrizeRollThreeSeconds_Photos(benchmark::State &state)
{
    rollThreeSeconds(state, true);
}
BENCHMARK(BM_PrizeRollThreeSeconds_Photos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
