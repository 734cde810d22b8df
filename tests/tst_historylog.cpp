/*
 * Tests for HistoryLog, driven by a FixedClock whose value the tests set. append reads the clock
 * on every call. It writes one line into a day file named from the clock's date: the date and time
 * with no zero padding, then the given text, then CRLF, encoded through TextCodec. days() lists
 * the day files by date, and clear() empties the folder but keeps it. Failures are reported only
 * through append's false return.
 */
#include "HistoryLog.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestHistoryLog : public QObject
{
    Q_OBJECT

private:
    // Returns the file's raw bytes, or an empty array if it cannot be opened, so a missing file
    // compares as empty.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The rows check that month, day and hour are never zero-padded (midnight prints as 0:00:00),
    // that minutes and seconds always take two digits, and that the file name uses dashes where
    // the line uses slashes. The log adds no separator of its own: the two-space gap in each
    // expected line comes from the text.
    void lineHasFixedDateTimeForm_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");

        QTest::addRow("no leading zeros")
            << QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7)) << QStringLiteral("2026-1-5.txt")
            << QStringLiteral("  从 三班.txt 抽到: 张三")
            << QStringLiteral("2026/1/5 9:03:07  从 三班.txt 抽到: 张三\r\n");
        QTest::addRow("24-hour time, two-digit fields")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << QStringLiteral("2026-12-31.txt")
            << QStringLiteral("  抽到数字  :7") << QStringLiteral("2026/12/31 23:59:59  抽到数字  :7\r\n");
        QTest::addRow("midnight") << QDateTime(QDate(2026, 10, 2), QTime(0, 0, 0)) << QStringLiteral("2026-10-2.txt")
                                  << QStringLiteral("  从 题库 中抽到题目: 3")
                                  << QStringLiteral("2026/10/2 0:00:00  从 题库 中抽到题目: 3\r\n");
    }

    void lineHasFixedDateTimeForm()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, fileName);
        QFETCH(QString, text);
        QFETCH(QString, line);

        QTemporaryDir dir;
        FixedClock clock;
        clock.value = when;
        const HistoryLog log(dir.path(), clock);
        QVERIFY(log.append(text));

        // The folder must hold exactly this one file, with nothing else created beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{fileName});
        QCOMPARE(bytesOf(dir.filePath(fileName)), TextCodec::encode(line));
    }

    // The same log object is used while only the clock changes. The two appends on one day must
    // end up in one file, in order, and the append just after midnight must start the next day's
    // file.
    void sameDayAppendsMidnightStartsNewFile()
    {
        QTemporaryDir dir;
        FixedClock clock;
        const HistoryLog log(dir.path(), clock);

        clock.value = QDateTime(QDate(2026, 3, 8), QTime(8, 0, 0));
        QVERIFY(log.append(QStringLiteral("  抽到数字  :1")));
        clock.value = QDateTime(QDate(2026, 3, 8), QTime(23, 59, 59));
        QVERIFY(log.append(QStringLiteral("  抽到数字  :2")));
        clock.value = QDateTime(QDate(2026, 3, 9), QTime(0, 0, 1));
        QVERIFY(log.append(QStringLiteral("  抽到数字  :3")));

        // The expected bytes are written out literally rather than produced by TextCodec, so a
        // change in TextCodec's encoding would still show up here.
        QCOMPARE(bytesOf(dir.filePath(QStringLiteral("2026-3-8.txt"))),
                 QByteArray("2026/3/8 8:00:00  \xb3\xe9\xb5\xbd\xca\xfd\xd7\xd6  :1\r\n"
                            "2026/3/8 23:59:59  \xb3\xe9\xb5\xbd\xca\xfd\xd7\xd6  :2\r\n"));
        QCOMPARE(bytesOf(dir.filePath(QStringLiteral("2026-3-9.txt"))),
                 QByteArray("2026/3/9 0:00:01  \xb3\xe9\xb5\xbd\xca\xfd\xd7\xd6  :3\r\n"));
    }

    void writesGbkBytes()
    {
        QTemporaryDir dir;
        FixedClock clock;
        clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        const HistoryLog log(dir.path(), clock);
        // A name outside the Basic Multilingual Plane still round-trips (GB18030 four-byte form).
        QVERIFY(log.append(QStringLiteral("  从 名单 抽到: 王𠀀")));

        const QByteArray bytes = bytesOf(dir.filePath(QStringLiteral("2026-1-5.txt")));
        // "从" is B4 D3 in GBK, "王" is CD F5; no UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("2026/1/5 9:03:07  \xb4\xd3 "));
        QVERIFY(bytes.contains("\xcd\xf5"));
        QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
        // Detection and decoding must both round-trip, including the character outside the Basic
        // Multilingual Plane.
        QCOMPARE(TextCodec::detect(bytes), TextCodec::Encoding::Gb18030);
        QCOMPARE(TextCodec::decode(bytes), QStringLiteral("2026/1/5 9:03:07  从 名单 抽到: 王𠀀\r\n"));
    }

    // In the first row a plain file takes the folder's path; in the second a directory takes the
    // day file's path.
    void unwritableLineIsRefusedQuietly_data()
    {
        QTest::addColumn<QString>("blocker");
        // Running as root ignores permission bits, so block the write with the file system's shape.
        QTest::addRow("folder is a file") << QStringLiteral("folder");
        QTest::addRow("day file is a folder") << QStringLiteral("dayfile");
    }

    void unwritableLineIsRefusedQuietly()
    {
        QFETCH(QString, blocker);
        QTemporaryDir dir;
        FixedClock clock;
        clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        QString folder = dir.filePath(QStringLiteral("历史记录"));
        if (blocker == QLatin1String("folder")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // mkpath creates the history folder and, inside it, a directory with the day file's
            // exact name.
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/2026-1-5.txt")));
        }
        const HistoryLog log(folder, clock);
        // Both appends must return false. The second checks that one failure leaves no state that
        // makes a later append succeed or throw.
        QVERIFY(!log.append(QStringLiteral("  抽到数字  :1")));
        QVERIFY(!log.append(QStringLiteral("  抽到数字  :2")));
    }

    // The folder does not exist when the log is built. append has to create it, and days() reports
    // the day without its .txt suffix.
    void removedFolderIsMadeAgain()
    {
        QTemporaryDir dir;
        FixedClock clock;
        clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        const QString folder = dir.filePath(QStringLiteral("历史记录"));
        const HistoryLog log(folder, clock);
        QVERIFY(log.append(QStringLiteral("  抽到数字  :1")));
        QCOMPARE(log.days(), QStringList{QStringLiteral("2026-1-5")});
    }

    // The dates are appended out of order and one is repeated. days() sorts by date, not by text:
    // as strings "2026-1-10" sorts before "2026-1-2", yet the expected list puts it after.
    void daysListsEachDayOnceByDate()
    {
        QTemporaryDir dir;
        FixedClock clock;
        const HistoryLog log(dir.path(), clock);
        for (const QDate &date : {QDate(2026, 1, 10), QDate(2026, 1, 2), QDate(2025, 12, 31), QDate(2026, 1, 2)}) {
            clock.value = QDateTime(date, QTime(12, 0, 0));
            QVERIFY(log.append(QStringLiteral("  抽到数字  :1")));
        }
        // Not a day file: skipped. A .txt file under another name still shows, after the days.
        QFile other(dir.filePath(QStringLiteral("notes.log")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QFile copy(dir.filePath(QStringLiteral("备份.txt")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.close();

        const QStringList expected{QStringLiteral("2025-12-31"), QStringLiteral("2026-1-2"),
                                   QStringLiteral("2026-1-10"), QStringLiteral("备份")};
        // It is called twice to show that listing changes nothing on disk or in the log.
        QCOMPARE(log.days(), expected);
        QCOMPARE(log.days(), expected);
    }

    // clear must succeed on an empty folder, a full one and a missing one. In every case the
    // folder, when present, is left in place and fully empty, hidden and system entries included.
    void clearKeepsFolder()
    {
        QTemporaryDir dir;
        FixedClock clock;
        const QString folder = dir.filePath(QStringLiteral("历史记录"));
        QVERIFY(QDir().mkpath(folder));
        const HistoryLog log(folder, clock);

        log.clear(); // nothing to delete
        QVERIFY(QFileInfo(folder).isDir());

        for (int day = 1; day <= 3; ++day) {
            clock.value = QDateTime(QDate(2026, 2, day), QTime(10, 0, 0));
            QVERIFY(log.append(QStringLiteral("  抽到数字  :1")));
        }
        QCOMPARE(log.days().size(), 3);
        log.clear();
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QVERIFY(log.days().isEmpty());

        // A missing folder is no failure either.
        const HistoryLog gone(dir.filePath(QStringLiteral("nowhere")), clock);
        gone.clear();
        QVERIFY(gone.days().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHistoryLog)
#include "tst_historylog.moc"
