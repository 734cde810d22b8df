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
    m.name = QStringLiteral("年会抽奖");
    m.kind = Project::DrawKind::Name;
    m.layout = Project::LayoutMode::Compact;
    m.privacyProtection = false;
    m.autoHide = false;
    m.autoShield = true;
    m.rolling = false;
    m.flashing = true;
    m.startEnabled = true;
    m.confirmEnabled = false;
    m.speed = 10;
    m.candidates = entries(QStringLiteral("候选人"));
    m.shields = entries(QStringLiteral("已抽中"));
    m.questionRecords = entries(QStringLiteral("题目~第一行\r\n第二行~5~30~答案~解析"));
    QString result;
    for (int i = 0; i < 2000; ++i)
        result += QStringLiteral("张三%1    李四%1\r\n").arg(i);
    m.batchText = result;
    for (int i = 0; i < 100; ++i)
        m.awards.append({QStringLiteral("奖项%1").arg(i), QString::number(i + 1)});
    data.prize.interval = 10;
    data.prize.prizes = entries(QStringLiteral("奖品"));
    data.multiBox.autoShield = true;
    data.multiBox.masking = false;
    data.multiBox.candidates = entries(QStringLiteral("姓名"));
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
        if (loaded.data.main.candidates.size() != kListSize)
            state.SkipWithError("lists lost");
        benchmark::DoNotOptimize(loaded.data.main.shields.size());
    }
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
