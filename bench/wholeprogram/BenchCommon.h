#pragma once

// What the whole-program benchmark and its yardstick measure alike, so the two figures of a row
// compare like with like.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Bench {

// CPU time of the whole process (every thread) so far, in seconds.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Resident memory now, in MB.
inline double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The shared libraries mapped into this process.
inline QStringList mappedLibraries()
{
    QStringList libraries;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(slash));
        if (path.contains(QStringLiteral(".so")) && !libraries.contains(path))
            libraries.append(path);
    }
    return libraries;
}

// One "key=value" line on standard output, which tools/bench.sh reads.
inline void report(const char *key, double value)
{
    std::printf("%s=%.3f\n", key, value);
    std::fflush(stdout);
}

// Names as an importer would hand them over.
inline QStringList names(int count)
{
    static const char16_t *const family[] = {u"张", u"李", u"王", u"赵", u"刘", u"陈", u"杨", u"黄"};
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QString::fromUtf16(family[i % 8]) + QString::number(i));
    return list;
}

// Ends the process at once, as both programs do after their first frame.
[[noreturn]] inline void endNow()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace Bench
