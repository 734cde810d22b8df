// Saving and loading a whole project whose lists are as long as the program allows (32,767
// entries): candidates, shields, question records and the multi-box window's lists, with a
// multi-line result text. Goal: under 50 ms each way.
#include "ProjectFile.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kListSize = 32767;

QStringList entries(const QString &prefix)
{
    QStringList list;
    list.reserve(kListSize);
    for (int i = 0; i < kListSize; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

Project::ProjectData bigProject()
{
    Project::ProjectData data;
    Project::MainPart &m = data.main;
    m.prjname = QStringLiteral("年会抽奖");
    m.mode = Project::DrawKind::Name;
    m.Smode = Project::LayoutMode::Compact;
    m.protect = false;
    m.autohide = false;
    m.autodelete = true;
    m.t2 = false;
    m.t3 = true;
    m.c1 = true;
    m.c2 = false;
    m.speed = 10;
    m.houxuan = entries(QStringLiteral("候选人"));
    m.pibi = entries(QStringLiteral("已抽中"));
    m.question = entries(QStringLiteral("题目~第一行\r\n第二行~5~30~答案~解析"));
    QString result;
    for (int i = 0; i < 2000; ++i)
        result += QStringLiteral("张三%1    李四%1\r\n").arg(i);
    m.piliangchouquxingming = result;
    for (int i = 0; i < 100; ++i)
        m.awards.append({QStringLiteral("奖项%1").arg(i), QString::number(i + 1)});
    data.prize.aspeed = 10;
    data.prize.ahouxuan = entries(QStringLiteral("奖品"));
    data.multiBox.mautopinbi = true;
    data.multiBox.mprotect = false;
    data.multiBox.mhouxuan = entries(QStringLiteral("姓名"));
    return data;
}

void BM_SaveProject(benchmark::State &state)
{
    const Project::ProjectData data = bigProject();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vmprj"));
    for (auto _ : state) {
        // Into an existing file, as a second save does: read, replace every key, write.
        if (!ProjectFile::save(path, data).ok)
            state.SkipWithError("save failed");
    }
}

void BM_LoadProject(benchmark::State &state)
{
    const Project::ProjectData data = bigProject();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vmprj"));
    if (!ProjectFile::save(path, data).ok) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        const ProjectFile::Loaded loaded = ProjectFile::load(path);
        if (loaded.data.main.houxuan.size() != kListSize)
            state.SkipWithError("lists lost");
        benchmark::DoNotOptimize(loaded.data.main.pibi.size());
    }
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
