// Reading name files into the names list: a 100,000-line text file and a 30,000-row worksheet.
#include "AppContext.h"
#include "Clock.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "ImportWindow.h"
#include "LibraryFileList.h"
#include "MessageMeans.h"
#include "NameFile.h"
#include "NameImport.h"
#include "NameLibrary.h"
#include "Platform.h"
#include "RandomSource.h"
#include "Settings.h"
#include "TextCodec.h"
#include "XlsWorkbook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kTextLines = 100000;
constexpr int kSheetRows = 30000;

QTemporaryDir &workDir()
{
    // A function-local static: every benchmark shares one folder, made on first use and removed
    // when the program exits.
    static QTemporaryDir dir;
    return dir;
}

QString libraryFolder()
{
    return QDir(workDir().path()).filePath(QStringLiteral("姓名文件"));
}

// A class list as teachers keep it: GBK, CR LF, a blank line now and then.
QString textFile()
{
    // The lambda runs only on the first call; later calls return the same path without rewriting
    // the file.
    static const QString path = [] {
        QDir().mkpath(libraryFolder());
        QStringList lines;
        // A blank line follows i = 0, 50, …, 99,950, which is 2,000 blanks, so 102,000 lines in
        // all.
        lines.reserve(kTextLines + kTextLines / 50);
        for (int i = 0; i < kTextLines; ++i) {
            lines.append(QStringLiteral("学生%1号 张").arg(i));
            if (i % 50 == 0)
                lines.append(QString());
        }
        const QString file = QDir(libraryFolder()).filePath(QStringLiteral("大名单.txt"));
        TextCodec::writeFile(file, TextCodec::joinLines(lines));
        return file;
    }();
    return path;
}

// Written by the same spreadsheet library as the test fixtures; empty when it is not installed.
QString workbookFile()
{
    // Every tenth row, starting at row 0, is written as a number and the rest as text. A read of
    // 30,000 names therefore includes the numeric cells.
    static const QString path = [] {
        const QString file = QDir(workDir().path()).filePath(QStringLiteral("big.xls"));
        const QString script = QStringLiteral("import sys, xlwt\n"
                                              "book = xlwt.Workbook(encoding='utf-8')\n"
                                              "sheet = book.add_sheet('Sheet1')\n"
                                              "for row in range(%1):\n"
                                              "    sheet.write(row, 0, row if row % 10 == 0 else '学生%d' % row)\n"
                                              "book.save(sys.argv[1])\n")
                                   .arg(kSheetRows);
        QProcess python;
        // If the interpreter fails or does not finish within two minutes, the empty path is cached
        // in the static. Every later call then skips without trying again.
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
        if (!python.waitForFinished(120000) || python.exitCode() != 0)
            return QString();
        return file;
    }();
    return path;
}

void BM_ReadTextNameFile(benchmark::State &state)
{
    const QString path = textFile();
    for (auto _ : state) {
        const NameFile::ReadResult result = NameFile::readText(path);
        benchmark::DoNotOptimize(result.names.size());
    }
    // Only names are counted, not the 2,000 blank lines.
    state.SetItemsProcessed(state.iterations() * kTextLines);
}
BENCHMARK(BM_ReadTextNameFile)->Unit(benchmark::kMillisecond);

void BM_ReadWorksheet(benchmark::State &state)
{
    const QString path = workbookFile();
    if (path.isEmpty()) {
        state.SkipWithError("python3-xlwt is needed to write the workbook");
        return;
    }
    for (auto _ : state) {
        const XlsWorkbook::NamesResult result = XlsWorkbook::readNames(path, QStringLiteral("Sheet1"));
        // Either a reported error or a short count leaves the loop after marking the run as
        // failed.
        if (result.error || result.names.size() != kSheetRows) {
            state.SkipWithError("worksheet not read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSheetRows);
}
BENCHMARK(BM_ReadWorksheet)->Unit(benchmark::kMillisecond);

// No dialog ever appears, and every question is answered no, so the window never waits on input.
class SilentBoxes : public MessageBoxes
{
public:
    void warning(QWidget *, const QString &, const QString &) override { }
    void information(QWidget *, const QString &, const QString &) override { }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
};

// The whole step the operator waits for: read, shuffle and fill the window's names list.
void BM_ImportWindowReadsTextFile(benchmark::State &state)
{
    // Called only so the text file exists in the library folder before the window lists it.
    textFile();
    DataPaths paths(workDir().path());
    Settings settings(paths.settingsFile());
    // Written to the settings file before the context and window are built.
    settings.write(QStringLiteral("System"), QStringLiteral("Mix"), QStringLiteral("1"));
    RandomSource random(1);
    Clock clock;
    SilentBoxes boxes;
    MessageMeans messages(boxes);
    Platform platform;
    DrawAppearance appearance;
    AppContext context{paths, settings, random, clock, messages, platform, appearance};
    NameLibrary library(paths.nameFolder());
    NameImport reading(library, random);
    ImportWindow window(context, reading);
    // The file list is refreshed so it shows the file just written, and its first row is selected
    // for readSelectedFile to read.
    window.findChild<LibraryFileList *>()->relist();
    window.findChild<QListWidget *>(QStringLiteral("List1"))->setCurrentRow(0);
    for (auto _ : state) {
        window.readSelectedFile();
        // The file holds 102,000 lines, but only the 100,000 non-blank ones must reach the names
        // list on every iteration.
        if (window.names().size() != kTextLines) {
            state.SkipWithError("names list incomplete");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTextLines);
}
BENCHMARK(BM_ImportWindowReadsTextFile)->Unit(benchmark::kMillisecond);
// The offscreen platform complains about every raise() of the busy tip.
const QtMessageHandler quietPlatform =
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
} // namespace
