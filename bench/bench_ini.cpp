// Writing and reading a whole project (about 45 keys, candidate and shield lists of 32,767
// entries) through one INI document: one read and one save of the file each way.
#include "IniFile.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each of the four list keys gets this many entries.
constexpr int kListSize = 32767;
// With the four list keys this makes 45 keys in all.
constexpr int kPlainKeys = 41;

// Every entry is followed by a backslash, so the list ends with one. The reserve allows seven
// characters per entry beyond the prefix, enough for the five-digit index 32766 plus its
// separator.
QString itemList(const QString &prefix)
{
    QString list;
    list.reserve(kListSize * (prefix.size() + 7));
    for (int i = 0; i < kListSize; ++i) {
        list += prefix;
        list += QString::number(i);
        list += u'\\';
    }
    return list;
}

struct Project
{
    QStringList keys;
    QStringList values;
};

Project makeProject()
{
    Project project;
    // The four list keys come first, each with its own prefix.
    for (const auto &[key, prefix] : {std::pair{u"houxuan", u"候选人"}, std::pair{u"pibi", u"已抽中"},
                                      std::pair{u"tihao", u"题目"}, std::pair{u"jiangxiangming", u"奖项"}}) {
        project.keys.append(QString::fromUtf16(key));
        project.values.append(itemList(QString::fromUtf16(prefix)));
    }
    // Plain keys key0 to key40 hold short values that contain no backslash.
    for (int i = 0; i < kPlainKeys; ++i) {
        project.keys.append(QStringLiteral("key%1").arg(i));
        project.values.append(QStringLiteral("数值%1").arg(i));
    }
    return project;
}

// Each iteration loads the file, sets every key and saves. The first iteration finds no file in
// the new temporary folder; later ones load what the previous iteration saved.
void BM_WriteProject(benchmark::State &state)
{
    const Project project = makeProject();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vmprj"));
    for (auto _ : state) {
        IniDocument document;
        document.load(path);
        for (int i = 0; i < project.keys.size(); ++i)
            document.setValue(QString::fromUtf16(Ini::kProjectSection), project.keys.at(i), project.values.at(i));
        if (!document.save(path))
            state.SkipWithError("save failed");
    }
}

void BM_ReadProject(benchmark::State &state)
{
    // The file is written once before timing, so only loading and splitting are measured.
    const Project project = makeProject();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vmprj"));
    IniDocument source;
    for (int i = 0; i < project.keys.size(); ++i)
        source.setValue(QString::fromUtf16(Ini::kProjectSection), project.keys.at(i), project.values.at(i));
    source.save(path);
    for (auto _ : state) {
        IniDocument document;
        document.load(path);
        qsizetype items = 0;
        for (const QString &key : project.keys)
            items += document.value(QString::fromUtf16(Ini::kProjectSection), key).split(u'\\').size();
        benchmark::DoNotOptimize(items);
    }
}

} // namespace

BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);
