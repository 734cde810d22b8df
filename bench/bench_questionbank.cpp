// Reading a question bank of 1,000 questions into records: as RTF (the template's format) and as
// a Word 97 document (converted by LibreOffice when it is installed).
#include "QuestionBank.h"
#include "WordDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Both the rows written into the bank and the record count readBank demands back. Any other count
// stops the run with an error.
constexpr int kQuestions = 1000;

// A function-local static, made on first use and kept until exit. It holds both bank files and
// serves as LibreOffice's HOME.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Questions as teachers write them: a two-paragraph text now and then, scores with a unit.
QString rtfBank()
{
    // Written once per process; later calls return the cached path. A failed write caches the
    // empty string, so the Word bank is skipped too.
    static const QString path = [] {
        QList<QStringList> rows{QuestionBank::templateHeaders()};
        for (int i = 1; i <= kQuestions; ++i) {
            // Every fifth question (5, 10, …) gets a second paragraph after the \r.
            const QString text = i % 5 == 0
                ? QStringLiteral("第%1题:下列说法正确的是哪一项?\rA. 甲  B. 乙  C. 丙  D. 丁").arg(i)
                : QStringLiteral("第%1题:请简要回答这个问题,并说明理由。").arg(i);
            // The score cycles through 1 to 10 with a unit. For example, question 7 gives "8分".
            rows.append({QString::number(i), text, QStringLiteral("B"),
                         QStringLiteral("这是第%1题的解析,说明为什么选B。").arg(i),
                         QStringLiteral("%1分").arg(i % 10 + 1), QStringLiteral("60")});
        }
        const QString file = QDir(workDir().path()).filePath(QStringLiteral("bank.rtf"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(WordDocument::tableRtf(rows)) < 0)
            return QString();
        return file;
    }();
    return path;
}

// The same bank saved by LibreOffice as a Word 97 document; empty when it is not installed.
QString wordBank()
{
    static const QString path = [] {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty() || rtfBank().isEmpty())
            return QString();
        QProcess convert;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The converter's per-user files go into the temporary directory instead of the real home.
        env.insert(QStringLiteral("HOME"), workDir().path());
        convert.setProcessEnvironment(env);
        convert.start(soffice,
                      {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                       QStringLiteral("--outdir"), workDir().path(), rtfBank()});
        // Waits up to 180 s; a timeout or a nonzero exit leaves the bank empty.
        if (!convert.waitForFinished(180000) || convert.exitCode() != 0)
            return QString();
        // The converter keeps the base name, so bank.rtf becomes bank.doc in the output directory.
        const QString file = QDir(workDir().path()).filePath(QStringLiteral("bank.doc"));
        return QFile::exists(file) ? file : QString();
    }();
    return path;
}

// An empty path skips with the given reason. Otherwise each iteration reads the whole bank, and
// items processed is iterations × 1000, e.g. 3 iterations count 3000.
void readBank(benchmark::State &state, const QString &path, const char *missing)
{
    if (path.isEmpty()) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) {
        const QuestionBank::ReadResult result = QuestionBank::read(path);
        if (result.records.size() != kQuestions) {
            state.SkipWithError("bank not read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}

void BM_ReadRtfBank(benchmark::State &state)
{
    readBank(state, rtfBank(), "could not write the RTF bank");
}
BENCHMARK(BM_ReadRtfBank)->Unit(benchmark::kMillisecond);

void BM_ReadWord97Bank(benchmark::State &state)
{
    readBank(state, wordBank(), "LibreOffice (libreoffice-writer-nogui) is needed to write the Word 97 bank");
}
BENCHMARK(BM_ReadWord97Bank)->Unit(benchmark::kMillisecond);
} // namespace
