// Files at their limits: a full disk, pipes and devices in place of files, files too large,
// and the messages that tell the operator what went wrong.
#include "Clock.h"
#include "FileUtil.h"
#include "HistoryLog.h"
#include "NameFile.h"
#include "ResultExport.h"
#include "Settings.h"
#include "TextCodec.h"
#include "XlsWorkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reports a fixed moment, so the name of the day's history file is known in advance.
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 9), QTime(10, 0, 0)); }
};

// A 64 KiB file system of its own, so that the disk can be filled without touching anyone else.
class SmallDisk
{
public:
    // Mounts a 64 KiB tmpfs on the temporary folder. The flags go to mount, so MS_RDONLY makes it
    // read-only. Mounting needs privileges; without them mounted() is false and the tests skip.
    explicit SmallDisk(unsigned long flags = 0)
    {
        m_mounted = m_dir.isValid()
            && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags, "size=64k") == 0;
    }
    // Detaches the mount in the destructor body, which runs before the members are destroyed, so
    // the temporary folder is removed only after the mount is gone.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Hidden and system entries are listed too, so a dot-named temporary left behind by a failed
    // save would show up.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Takes every free byte.
    void fill() const
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0644);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        // Writes whole blocks until a write fails, then single bytes to take what is left, so the
        // filler leaves no byte of its own unused.
        while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
        char one = 'x';
        while (::write(fd, &one, 1) > 0) { }
        ::close(fd);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Returns the file's bytes, or an empty array if the file cannot be opened.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY or QCOMPARE here returns from this helper only; the failure is still recorded
// for the test.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

enum class Writer
{
    Settings,
    Text,
    Result,
    Names
};

// Runs the chosen writer on one path and reports its error through error. error must not be null,
// because the Names case writes to it unconditionally.
bool save(Writer writer, const QString &path, const QString &text, QString *error)
{
    switch (writer) {
    case Writer::Settings:
        return Settings(path).writeAll({{QStringLiteral("User"), QStringLiteral("Username"), text}}, error);
    case Writer::Text:
        return TextCodec::writeFile(path, text, error);
    case Writer::Result:
        return ResultExport::save(path, text, error);
    case Writer::Names: {
        const FileUtil::Result result = NameFile::saveText(path, text);
        *error = result.error;
        return result.ok;
    }
    }
    return false;
}

} // namespace

class TestFileIo : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addRow("settings") << int(Writer::Settings);
        QTest::addRow("text file") << int(Writer::Text);
        QTest::addRow("result") << int(Writer::Result);
        QTest::addRow("name file") << int(Writer::Names);
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, writer);
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP("no small file system can be mounted here (needs root)");
        const QString path = disk.filePath(QStringLiteral("qelvo.cgj"));
        // The old contents are 100 copies of one settings section, encoded the same way the
        // program writes its files.
        const QByteArray old = TextCodec::encode(QStringLiteral("[User]\r\nUsername=张三\r\n").repeated(100));
        put(path, old);
        disk.fill();

        // Small enough to sit in a write buffer until the file is closed, and larger than it.
        for (const int repeat : {100, 20000}) {
            QString error;
            // 李四 repeated 20000 times is 40000 characters, more bytes than the whole 64 KiB disk
            // holds once encoded.
            QVERIFY(!save(Writer(writer), path, QStringLiteral("李四").repeated(repeat), &error));
            // After each failure the old bytes are untouched, the error names the full disk, and
            // only filler and the target remain, so no temporary copy was left behind.
            QCOMPARE(bytesOf(path), old);
            QVERIFY2(error.contains(QStringLiteral("磁盘空间已满")), qPrintable(error));
            QCOMPARE(disk.entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("qelvo.cgj")}));
        }
    }

    void fullDiskLeavesNoHalfLine()
    {
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP("no small file system can be mounted here (needs root)");
        const FixedClock clock;
        // The disk root is used as the history folder, so today's file sits on the small disk.
        const HistoryLog log(disk.filePath(QString()), clock);
        // This line is written before the disk fills, so the file exists with one line to compare
        // against.
        QVERIFY(log.append(QStringLiteral("  抽到: 张三")));
        const QString today = disk.filePath(HistoryLog::fileNameFor(clock.now().date()));
        const QByteArray before = bytesOf(today);
        disk.fill();
        // The rest of the file's last block still takes bytes: the line starts and is cut short.
        QVERIFY(!log.append(QStringLiteral("  抽到: ") + QStringLiteral("李四").repeated(4000)));
        QCOMPARE(bytesOf(today), before);
        QString error;
        // TextCodec::appendToFile called directly gives the same result and also reports the full
        // disk.
        QVERIFY(!TextCodec::appendToFile(today, QStringLiteral("王五").repeated(4000), &error));
        QVERIFY2(error.contains(QStringLiteral("磁盘空间已满")), qPrintable(error));
        QCOMPARE(bytesOf(today), before);
    }

    // A pipe or device under a file's name: refused at once, never waited on, never read on
    // and on into memory.
    void specialFilesAreRefused()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        // A named pipe sits under the file's name. Opening it for reading or writing with no peer
        // would block.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        QCOMPARE(Settings(pipe).read(QStringLiteral("System"), QStringLiteral("Mix")), QString());
        QVERIFY(!Settings(pipe).writeAll({{QStringLiteral("System"), QStringLiteral("Mix"), QStringLiteral("1")}}));
        QVERIFY(!TextCodec::readFile(pipe).ok);
        QVERIFY(!TextCodec::appendToFile(pipe, QStringLiteral("x")));
        QVERIFY(!NameFile::readText(pipe).ok);
        QVERIFY(!NameFile::saveText(pipe, QStringLiteral("x")).ok);
        QVERIFY(XlsWorkbook::sheetNames(pipe).error);
        // The pipe is still there and still not a regular file, so no writer replaced it.
        QVERIFY(QFileInfo(pipe).isFile() == false && QFileInfo::exists(pipe));

        // Today's history file as a pipe, with and without a reader at the other end.
        const FixedClock clock;
        const HistoryLog log(dir.filePath(QStringLiteral("历史记录")), clock);
        QVERIFY(QDir().mkpath(log.folder()));
        const QString today = QDir(log.folder()).filePath(HistoryLog::fileNameFor(clock.now().date()));
        QCOMPARE(::mkfifo(QFile::encodeName(today).constData(), 0600), 0);
        // With no reader on the pipe, the append is refused.
        QVERIFY(!log.append(QStringLiteral("  抽到: 张三")));
        // A non-blocking reader opens at once even with no writer, which gives the pipe a peer for
        // the next append.
        const int reader = ::open(QFile::encodeName(today).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(!log.append(QStringLiteral("  抽到: 张三")));
        char byte;
        // The read returns 0 bytes, so nothing was written through the pipe by the refused append.
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
        ::close(reader);

        // A name file linked to an endless device.
        const QString endless = dir.filePath(QStringLiteral("一班.txt"));
        // /dev/zero never ends, so a reader that reads to the end of the file would not return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), endless));
        const NameFile::ReadResult names = NameFile::readText(endless);
        QVERIFY(!names.ok);
        QVERIFY(!names.error.isEmpty());
    }

    void tooLargeNameListIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("全校.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 300 × 1024 × 1024 bytes is what the error reports as 300 MB.
        QVERIFY(file.resize(300LL * 1024 * 1024)); // sparse: no disk space taken
        file.close();
        const NameFile::ReadResult names = NameFile::readText(path);
        QVERIFY(!names.ok);
        QVERIFY2(names.error.contains(QStringLiteral("文件太大(300 MB)")), qPrintable(names.error));
    }

    void causesAreInChinese()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!TextCodec::writeFile(dir.filePath(QStringLiteral("none/x.txt")), QStringLiteral("x"), &error));
        QCOMPARE(error, QStringLiteral("找不到文件或文件夹"));
        QVERIFY(!TextCodec::writeFile(dir.path(), QStringLiteral("x"), &error));
        QCOMPARE(error, QStringLiteral("这是一个文件夹,不是文件"));
        const TextCodec::ReadResult missing = TextCodec::readFile(dir.filePath(QStringLiteral("none.txt")));
        QCOMPARE(missing.error, QStringLiteral("找不到文件或文件夹"));
        // A missing file reports the open error code alongside the text.
        QCOMPARE(missing.code, int(QFileDevice::OpenError));

        const FileUtil::Result saved = NameFile::saveText(dir.filePath(QStringLiteral("none/一班.txt")), QString());
        // The cause text follows the general save-failed message.
        QCOMPARE(NameFile::saveFailedText(saved),
                 QStringLiteral("保存文件时发生错误(5):找不到文件或文件夹\r\n请重新操作!"));

        // On a read-only small disk the settings write must fail with the read-only cause.
        SmallDisk readOnly(MS_RDONLY);
        if (!readOnly.mounted())
            QSKIP("no small file system can be mounted here (needs root)");
        QVERIFY(!Settings(readOnly.filePath(QStringLiteral("qelvo.cgj")))
                     .writeAll({{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")}}, &error));
        QCOMPARE(error, QStringLiteral("磁盘是只读的"));
    }

    void longestNamesStillSave()
    {
        QTemporaryDir dir;
        // 84 three-byte UTF-8 characters make 252 bytes. A name built as a dot, this name,
        // .velmora-save- and six characters, the pattern removeStaleTemporaries clears, would be
        // 273 bytes, and both saves must still succeed.
        const QString path = dir.filePath(QStringLiteral("名").repeated(84)); // 252 bytes of name
        QString error;
        QVERIFY2(TextCodec::writeFile(path, QStringLiteral("张三"), &error), qPrintable(error));
        QVERIFY2(TextCodec::writeFile(path, QStringLiteral("李四"), &error), qPrintable(error));
        // The second save replaced the first, and only one file remains.
        QCOMPARE(TextCodec::readFile(path).text, QStringLiteral("李四"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void staleTemporariesAreRemoved()
    {
        QTemporaryDir dir;
        // Stale temporaries have a leading dot, a file name, then .velmora-save- and six
        // characters.
        const QStringList left{QStringLiteral(".qelvo.cgj.velmora-save-a1B2c3"),
                               QStringLiteral(".一班.txt.velmora-save-ZZZZZZ")};
        // Near misses are kept: ordinary files, a seven-character suffix, and a name without the
        // leading dot.
        const QStringList kept{QStringLiteral("qelvo.cgj"), QStringLiteral("一班.txt.backup"),
                               QStringLiteral(".x.velmora-save-toolong"), QStringLiteral("a.velmora-save-abcdef")};
        for (const QString &name : left + kept)
            put(dir.filePath(name), "x");
        // The return value is the number of files removed.
        QCOMPARE(FileUtil::removeStaleTemporaries(dir.path()), 2);
        QStringList now = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        now.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(now, expected);
    }
};

QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_fileio.moc"
