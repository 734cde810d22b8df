#pragma once

// What the pool, range and display benchmarks share: the real program started offscreen against
// a temporary data folder, and the process's CPU time, wake-ups and memory.

#include "VelmoraApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <sys/resource.h>
#include <time.h>

namespace bench {

struct Program
{
    Program()
    {
        LaunchOptions options;
        options.dataDir = dir.path();
        options.seed = 42;
        app = std::make_unique<VelmoraApplication>(std::move(options));
        app->start();
        while (!app->isStarted())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
    }

    // Lets queued layouts and repaints run, as the event loop would before the next input.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<VelmoraApplication> app;
};

// The calling thread's CPU time, so a busy shared machine does not count against a measurement;
// the interface of QElapsedTimer.
class CpuTimer
{
public:
    void start() { m_started = now(); }
    qint64 nsecsElapsed() const { return now() - m_started; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    qint64 m_started = now();
};

struct Usage
{
    double cpuSeconds = 0;
    long wakeups = 0; // voluntary context switches: the process went to sleep and was woken

    static Usage now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
    }
};

// Resident memory now and its peak since the last resetPeak(), in MB.
inline double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

inline double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

inline double peakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

inline void resetPeak()
{
    // "5" resets the peak resident size to the current one.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace bench
