// A save killed at any moment leaves the old file or the new one, never a torn or empty one,
// and the temporary file it may leave is cleaned away at the next start.
// VELMORA_KILL_ITERATIONS sets the number of kills per kind of file (100 by default).
#include "FileUtil.h"
#include "NameFile.h"
#include "ProjectFile.h"
#include "ResultExport.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Kind
{
    Settings,
    Project,
    Names,
    Result
};

bool save(Kind kind, const QString &path, const QString &text)
{
    switch (kind) {
    case Kind::Settings:
        return Settings(path).writeAll({{QStringLiteral("User"), QStringLiteral("Username"), text}});
    case Kind::Project: {
        // As the program saves one: the file is read and rewritten with the part's keys.
        Project::MainPart part;
        part.name = QStringLiteral("班会");
        part.batchText = text;
        return ProjectFile::save(path, part).ok;
    }
    case Kind::Names:
        return NameFile::saveText(path, text).ok;
    case Kind::Result:
        return ResultExport::save(path, text);
    }
    return false;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int iterations()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELMORA_KILL_ITERATIONS", &ok);
    return ok && n > 0 ? n : 100;
}

} // namespace

class TestKillSave : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveOldOrNew_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addRow("settings") << int(Kind::Settings);
        QTest::addRow("project") << int(Kind::Project);
        QTest::addRow("name file") << int(Kind::Names);
        QTest::addRow("result") << int(Kind::Result);
    }

    void killedSavesLeaveOldOrNew()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        // Two versions of different sizes, large enough that a kill often lands inside a save.
        const QString first = QStringLiteral("张三李四王五").repeated(40000);
        const QString second = QStringLiteral("赵六").repeated(30000);
        QVERIFY(save(Kind(kind), path, second));
        QVERIFY(save(Kind(kind), path, first));
        const QByteArray firstBytes = bytesOf(path);
        QVERIFY(save(Kind(kind), path, second));
        const QByteArray secondBytes = bytesOf(path);
        QVERIFY(firstBytes != secondBytes && !secondBytes.isEmpty());

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        int torn = 0;
        int leftovers = 0;
        const int n = iterations();
        for (int i = 0; i < n; ++i) {
            int ready[2];
            QCOMPARE(::pipe(ready), 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(ready[0]);
                const char go = 1;
                (void)::write(ready[1], &go, 1);
                for (bool one = true;; one = !one)
                    save(Kind(kind), path, one ? first : second);
            }
            ::close(ready[1]);
            char go = 0;
            QCOMPARE(::read(ready[0], &go, 1), ssize_t(1));
            ::close(ready[0]);
            // A random moment within a few saves.
            const timespec pause{0, long(random.bounded(20'000)) * 1000};
            ::nanosleep(&pause, nullptr);
            ::kill(child, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);

            const QByteArray now = bytesOf(path);
            if (now != firstBytes && now != secondBytes)
                ++torn;
            leftovers += FileUtil::removeStaleTemporaries(dir.path());
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.txt")});
        }
        qInfo("%d kills, %d left a temporary file behind, %d torn", n, leftovers, torn);
        QCOMPARE(torn, 0);
    }
};

QTEST_GUILESS_MAIN(TestKillSave)
#include "tst_killsave.moc"
