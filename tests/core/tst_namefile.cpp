/*
 * Checks how NameFile turns text into names, reads list files from disk, lists a library folder
 * and tells text files from workbooks. Each *_data function adds named rows of inputs and expected
 * results, and the test function of the same name fetches each row by column name and compares.
 */
#include "NameFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestNameFile : public QObject
{
    Q_OBJECT

private slots:
    void namesFromText_data();
    void namesFromText();
    void readsBothEncodings_data();
    void readsBothEncodings();
    void unreadableFileGivesError();
    void libraryListsOnlyExactExtensions();
    void kindFollowsLastExtension_data();
    void kindFollowsLastExtension();
};

void TestNameFile::namesFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // A null string stands for an empty file and must give no names at all, not one empty name.
    QTest::addRow("empty") << QString() << QStringList();
    // Each CRLF ends a line; the empty line, the three-space line and the empty line after the
    // final CRLF are all dropped, leaving two names.
    QTest::addRow("blank and space-only lines, trailing empty line")
        << QStringLiteral("甲\r\n\r\n   \r\n乙\r\n\r\n") << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    // Names are not trimmed: only lines that are wholly blank are dropped.
    QTest::addRow("untrimmed") << QStringLiteral(" 甲 \r\n") << QStringList{QStringLiteral(" 甲 ")};
    // Blank means more than the ASCII space: each of these lines holds only tabs or Unicode space
    // or zero-width characters, so only the last line is a name.
    QTest::addRow("lines of only tabs, full-width, no-break or zero-width spaces are skipped")
        << QStringLiteral("\t\r\n\u3000\u3000\r\n\u00A0\r\n \t\u3000\r\n\u200B\uFEFF\r\n\u2003\u202F\r\n乙")
        << QStringList{QStringLiteral("乙")};
    QTest::addRow("a name keeps the tabs and full-width spaces around it")
        << QStringLiteral("甲\t\r\n\u3000乙\r\n丙\u00A0丁")
        << QStringList{QStringLiteral("甲\t"), QStringLiteral("\u3000乙"), QStringLiteral("丙\u00A0丁")};
    QTest::addRow("duplicates stay") << QStringLiteral("甲\r\n甲")
                                     << QStringList{QStringLiteral("甲"), QStringLiteral("甲")};
    // Three names come out, so a lone CR, a lone LF and a CRLF each end exactly one line, and CRLF
    // never counts as two breaks.
    QTest::addRow("lone CR and LF end lines")
        << QStringLiteral("a\rb\nc\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
}

void TestNameFile::namesFromText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(NameFile::namesFromText(text), names);
}

void TestNameFile::readsBothEncodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("utf-8") << QStringLiteral("names-utf8.txt");
    QTest::addRow("gbk") << QStringLiteral("names-gbk.txt");
}

void TestNameFile::readsBothEncodings()
{
    QFETCH(QString, file);
    const NameFile::ReadResult result = NameFile::readText(QStringLiteral(VELMORA_TEST_DATA "/") + file);
    QVERIFY(result.ok);
    // The tab-only and full-width-space lines are blank lines.
    const QStringList expected{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral(" 王五 "),
                               QStringLiteral("赵六")};
    QCOMPARE(result.names, expected);
}

void TestNameFile::unreadableFileGivesError()
{
    QTemporaryDir dir;
    // The temporary folder exists and is empty, so the file inside it cannot exist.
    const NameFile::ReadResult missing = NameFile::readText(dir.filePath(QStringLiteral("none.txt")));
    QVERIFY(!missing.ok);
    QVERIFY(!missing.error.isEmpty());
    QVERIFY(missing.names.isEmpty());
}

void TestNameFile::libraryListsOnlyExactExtensions()
{
    QTemporaryDir dir;
    const QStringList files{QStringLiteral("b.txt"),  QStringLiteral("A.xls"), QStringLiteral("c.TXT"),
                            QStringLiteral("d.XLSX"), QStringLiteral("e.doc"), QStringLiteral("a.txt"),
                            QStringLiteral("noext")};
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A directory whose name ends in .txt must not be listed.
    QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
    // Only lowercase .txt and .xls files appear, so c.TXT and d.XLSX are left out; the order
    // ignores case, which puts A.xls between a.txt and b.txt.
    QCOMPARE(NameFile::libraryFiles(dir.path()),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("A.xls"), QStringLiteral("b.txt")}));
}

void TestNameFile::kindFollowsLastExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("workbook");
    QTest::addRow("text") << QStringLiteral("一班.txt") << false;
    QTest::addRow("workbook") << QStringLiteral("一班.xls") << true;
    // Only the text after the last dot decides, so "2024.1班.xls" is a workbook and "班.xls.txt" is
    // text.
    QTest::addRow("dotted workbook") << QStringLiteral("2024.1班.xls") << true;
    QTest::addRow("dotted text") << QStringLiteral("班.xls.txt") << false;
}

void TestNameFile::kindFollowsLastExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, workbook);
    QCOMPARE(NameFile::kindOf(name) == NameFile::Kind::Workbook, workbook);
}

// Builds a main without a GUI application; the .moc include compiles the meta-object code for the
// Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNameFile)
#include "tst_namefile.moc"
