// Checking a huge verifiable-draw record: 20 million one-letter candidates (60 MB, under the
// 64 MB cap) with a commitment that does not match, as `velmora --verify` meets it. The program
// runs as a child process, so its peak resident memory is its own (wait4's ru_maxrss); the
// benchmark fails when that peak reaches four times the file.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>

extern char **environ;

namespace {

constexpr int kCandidates = 20'000'000;

// Written in pieces: the benchmark itself stays small, whatever the record's size.
QString largeRecord(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("large-record.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray head = "velmora-draw-record 2\r\ncommitment ";
    head += QByteArray(64, 'a') + "\r\nseed " + QByteArray(64, 'b')
        + "\r\nsalt \r\nopened 2026-03-09 10:04:05\r\nclosed 2026-03-09 10:30:12\r\nkind text\r\nautoshield 1\r\n"
          "source big.txt\r\ncandidates "
        + QByteArray::number(kCandidates) + "\r\n";
    file.write(head);
    QByteArray chunk;
    chunk.reserve(3 * 100000);
    for (int i = 0; i < kCandidates; ++i) {
        chunk += char('a' + i % 26);
        chunk += "\r\n";
        if (chunk.size() >= 3 * 100000) {
            file.write(chunk);
            chunk.clear();
        }
    }
    chunk += "pick 1 20000000 0 out a\r\nend\r\n";
    file.write(chunk);
    return file.error() == QFileDevice::NoError ? path : QString();
}

struct ChildRun
{
    int exitCode = -1;
    long peakKilobytes = 0;
};

ChildRun verify(const QString &record)
{
    QByteArray program(VELMORA_PROGRAM), flag("--verify"), file = QFile::encodeName(record);
    char *argv[] = {program.data(), flag.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The verdict is not what is measured here.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
            run.peakKilobytes = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void BM_RefuseLargeRecord(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString record = largeRecord(dir.path());
    if (record.isEmpty()) {
        state.SkipWithError("cannot write the record");
        return;
    }
    const double fileBytes = double(QFile(record).size());
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = verify(record);
        if (run.exitCode != 1) {
            state.SkipWithError("the program did not refuse the record");
            return;
        }
        peak = std::max(peak, run.peakKilobytes);
    }
    const double ratio = double(peak) * 1024 / fileBytes;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_MB"] = double(peak) * 1024 / 1e6;
    state.counters["peak_per_file"] = ratio;
    if (ratio >= 4)
        state.SkipWithError("peak memory reached four times the record's size");
}
BENCHMARK(BM_RefuseLargeRecord)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
