/*
 * Tests the settings key table, Settings reads and writes by Key, the SettingValue text
 * conversions and several FileUtil helpers. The helpers covered are file kind by extension,
 * private temporary folders, detecting a file held open by another process, and a non-blocking
 * timed callback. The lock test forks a child that takes a POSIX fcntl write lock, so this file
 * depends on Unix system calls.
 */
#include "FileUtil.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TextCodec.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using SettingsSchema::Key;

class TestSettingsSchema : public QObject
{
    Q_OBJECT

private slots:
    // A section and read key pair, lowercased, may occur only once, so no two entries address the
    // same file key when case is ignored. entry(e.key) must give back the same entry. The read and
    // saved spellings may differ only in case, as "FontColor" and "Fontcolor" do. Every startup
    // default must carry a default value, and every recreated key must be marked created.
    void tableIsComplete()
    {
        QSet<QString> names;
        for (const SettingsSchema::Entry &e : SettingsSchema::entries()) {
            QVERIFY2(!names.contains(e.section.toLower() + u'/' + e.readKey.toLower()), qPrintable(e.readKey));
            names.insert(e.section.toLower() + u'/' + e.readKey.toLower());
            QCOMPARE(SettingsSchema::entry(e.key).readKey, e.readKey);
            // Both spellings name the same key of the file.
            QCOMPARE(e.readKey.compare(e.savedKey, Qt::CaseInsensitive), 0);
        }
        QCOMPARE(SettingsSchema::entry(Key::FloatFontColor).readKey, QStringLiteral("FontColor"));
        QCOMPARE(SettingsSchema::entry(Key::FloatFontColor).savedKey, QStringLiteral("Fontcolor"));
        QCOMPARE(SettingsSchema::entry(Key::FloatOpacity).readKey, QStringLiteral("toumingdu"));
        QCOMPARE(SettingsSchema::entry(Key::FloatOpacity).savedKey, QStringLiteral("Toumingdu"));
        for (const Key key : SettingsSchema::startupDefaults())
            QVERIFY(SettingsSchema::entry(key).defaultValue.has_value());
        for (const Key key : SettingsSchema::recreatedKeys())
            QVERIFY(SettingsSchema::entry(key).created);
    }

    // The first write uses the literal section and name, and the second uses the Key, whose saved
    // spelling is "Fontcolor". The file still holds a single line under the first spelling with
    // the new value, so a write updates a key it finds case-insensitively instead of adding a
    // second line.
    void readAndSavedSpellingsMeetInTheFile()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("qelvo.cgj")));
        QVERIFY(settings.write(QStringLiteral("Xuanfuchuang"), QStringLiteral("FontColor"), QStringLiteral("1")));
        QVERIFY(settings.write(Key::FloatFontColor, QStringLiteral("255")));
        QCOMPARE(settings.read(Key::FloatFontColor), QStringLiteral("255"));
        QCOMPARE(TextCodec::readFile(settings.path()).text, QStringLiteral("[Xuanfuchuang]\r\nFontColor=255\r\n"));
    }

    // The rows fix these rules. toInt ignores surrounding blanks and rounds fractions half to
    // even, so "2.5" gives 2. It rejects trailing text, "inf" and values beyond qint32 such as
    // "99999999999". toBool reads "True" and "fALSE" in any case and takes a number as true unless
    // it is zero, even a number too large for toInt. Empty or non-numeric text gives no boolean.
    void convertsValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint32>>("integer");
        QTest::addColumn<std::optional<bool>>("boolean");
        QTest::addRow("plain") << "65535" << std::optional<qint32>(65535) << std::optional<bool>(true);
        QTest::addRow("blanks") << " 0 " << std::optional<qint32>(0) << std::optional<bool>(false);
        QTest::addRow("system colour") << "-2147483630" << std::optional<qint32>(-2147483630)
                                       << std::optional<bool>(true);
        QTest::addRow("fraction rounds to even") << "2.5" << std::optional<qint32>(2) << std::optional<bool>(true);
        QTest::addRow("True") << "True" << std::optional<qint32>() << std::optional<bool>(true);
        QTest::addRow("false any case") << "fALSE" << std::optional<qint32>() << std::optional<bool>(false);
        QTest::addRow("empty") << "" << std::optional<qint32>() << std::optional<bool>();
        QTest::addRow("text") << "abc" << std::optional<qint32>() << std::optional<bool>();
        QTest::addRow("trailing text") << "12abc" << std::optional<qint32>() << std::optional<bool>();
        QTest::addRow("too large") << "99999999999" << std::optional<qint32>() << std::optional<bool>(true);
        QTest::addRow("not finite") << "inf" << std::optional<qint32>() << std::optional<bool>();
    }

    void convertsValues()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint32>, integer);
        QFETCH(std::optional<bool>, boolean);
        QCOMPARE(SettingValue::toInt(text), integer);
        QCOMPARE(SettingValue::toBool(text), boolean);
    }

    // Only the part after the last dot of the last path component counts, with either slash as the
    // separator. The match is case-sensitive, and only ".xls", ".doc" and ".vmprj" give kinds 1 to
    // 3. Every other name, including "XLS", "xlsx", no extension and the empty string, gives 0,
    // the same kind as ".txt".
    void fileKindReadsTheLastExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addRow("text") << "名单.txt" << 0;
        QTest::addRow("workbook") << "名单.xls" << 1;
        QTest::addRow("document") << "题库.doc" << 2;
        QTest::addRow("project") << "C:\\抽奖\\年会.vmprj" << 3;
        QTest::addRow("dots in the name") << "一班.2024.xls" << 1;
        QTest::addRow("dot in a folder") << "/home/a.b/名单" << 0;
        QTest::addRow("dot in a windows folder") << "D:\\v1.2\\名单" << 0;
        QTest::addRow("case-sensitive") << "名单.XLS" << 0;
        QTest::addRow("newer format") << "名单.xlsx" << 0;
        QTest::addRow("no dot") << "名单" << 0;
        QTest::addRow("empty") << "" << 0;
    }

    void fileKindReadsTheLastExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(FileUtil::fileKind(name)), kind);
    }

    // Two folders alive at the same time must get different paths. Each path ends in a slash so
    // callers can append a file name directly. Others may neither read nor write the folder, and
    // the group may not read it. Leaving the inner block destroys both folders, after which the
    // first path must no longer exist.
    void tempFolderIsPrivate()
    {
        QString path;
        {
            FileUtil::TempFolder first;
            FileUtil::TempFolder second;
            QVERIFY(first.isValid());
            path = first.path();
            QVERIFY(path.endsWith(u'/'));
            QVERIFY(path != second.path());
            QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                     QFileDevice::Permissions());
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void fileInUse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("题库.doc"));
        // A file that does not exist counts as in use, while a closed file that this process just
        // wrote does not.
        QVERIFY(FileUtil::fileInUse(path)); // missing
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("x")));
        QVERIFY(!FileUtil::fileInUse(path));

        // Another process holding a write lock, as office programs do.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        // fcntl record locks belong to the process that takes them. The child therefore sets the
        // lock on the inherited descriptor, and the parent's check sees it as another process's
        // lock.
        const pid_t child = ::fork();
        if (child == 0) {
            // Zero-initialising the struct sets l_start and l_len to 0, which locks the whole
            // file.
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ::fcntl(fd, F_SETLKW, &lock);
            ::pause(); // holds the lock until the parent kills it
            ::_exit(0);
        }
        // The check polls because the child may not hold the lock yet when fork returns in the
        // parent.
        QTRY_VERIFY_WITH_TIMEOUT(FileUtil::fileInUse(path), 5000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(fd);
        // Killing and reaping the child releases its lock, so the file is free again.
        QVERIFY(!FileUtil::fileInUse(path));
    }

    // wait must schedule the callback and return at once. The callback runs only when the event
    // loop turns, which the QTRY macro does while it polls.
    void waitIsATimer()
    {
        QObject context;
        bool done = false;
        FileUtil::wait(20, &context, [&] { done = true; });
        QVERIFY(!done); // returns at once: the caller goes on with the event loop
        QTRY_VERIFY_WITH_TIMEOUT(done, 2000);
    }
};

QTEST_GUILESS_MAIN(TestSettingsSchema)
#include "tst_settingsschema.moc"
