/*
 * Tests, with no window, the folder-backed libraries and the import states: copying a file into a
 * library under its same-name rule, listing only Word documents in the question bank, reading a
 * name file while keeping the last good result when a read fails, and tagging names gathered from
 * several files with their file. Each test works in its own temporary directories, so files never
 * carry over between tests. Signal spies count how often each change signal fires.
 */
#include "LibraryFolder.h"
#include "NameImport.h"
#include "NameLibrary.h"
#include "QuestionImport.h"
#include "RandomSource.h"
#include "SeveralFilesImport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// True only if the file opened and every byte was written, so a short write fails the test's
// QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The library folders and the import states behind the three import windows, without a window.
class TestLibraryImport : public QObject
{
    Q_OBJECT

private slots:
    // Both rows expect wouldReplace to report a clash, since a same-named file already sits in the
    // library; they differ only in which content survives the copy.
    void copyInBySameNameRule_data()
    {
        QTest::addColumn<int>("sameName");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<bool>("asks");
        QTest::addRow("names keep theirs") << int(LibraryFolder::SameName::Keep) << QByteArray("library") << true;
        QTest::addRow("questions take the copy")
            << int(LibraryFolder::SameName::Replace) << QByteArray("outside") << true;
    }
    void copyInBySameNameRule()
    {
        QFETCH(int, sameName);
        QFETCH(QByteArray, kept);
        QFETCH(bool, asks);
        QTemporaryDir outside;
        QTemporaryDir folder;
        // The second argument is a function that returns an empty list for any path; the SameName
        // rule comes from the data row.
        LibraryFolder library(
            folder.path(), [](const QString &) { return QStringList(); }, LibraryFolder::SameName(sameName));
        QSignalSpy changes(&library, &LibraryFolder::filesChanged);
        const QString source = QDir(outside.path()).filePath(QStringLiteral("同.doc"));
        QVERIFY(writeFile(source, "outside"));
        QVERIFY(writeFile(library.pathOf(QStringLiteral("同.doc")), "library"));
        QCOMPARE(library.wouldReplace(source), asks);
        // The library's own file is never "replaced" by itself.
        QVERIFY(!library.wouldReplace(library.pathOf(QStringLiteral("同.doc"))));
        // copyIn may keep or replace, but must not fail; the content left under the name then
        // shows which rule held.
        QVERIFY(library.copyIn(source).outcome != LibraryFolder::CopyOutcome::Failed);
        QCOMPARE(readFile(library.pathOf(QStringLiteral("同.doc"))), kept);
        // One filesChanged for the copy and one more for the removal.
        QCOMPARE(changes.count(), 1);
        QVERIFY(library.remove(QStringLiteral("同.doc"), nullptr));
        QCOMPARE(changes.count(), 2);
    }

    void questionBankListsDocumentsOnly()
    {
        QTemporaryDir folder;
        // Mixed-case extensions, a .txt and a .doc.bak test the filter: only a.DOC and b.docx are
        // expected, in name order, so the match ignores case and needs the extension at the end.
        for (const char *name : {"b.docx", "a.DOC", "c.txt", "d.doc.bak"})
            QVERIFY(writeFile(QDir(folder.path()).filePath(QString::fromUtf8(name)), "x"));
        QuestionImport import(folder.path());
        QCOMPARE(import.bank().files(), (QStringList{QStringLiteral("a.DOC"), QStringLiteral("b.docx")}));
        QVERIFY(!QuestionImport::acceptableTitle(QStringLiteral("../外")));
        QVERIFY(QuestionImport::acceptableTitle(QStringLiteral("期中")));
    }

    void nameReadingKeepsTheLastGoodOne()
    {
        QTemporaryDir folder;
        NameLibrary library(folder.path());
        RandomSource random(3);
        NameImport import(library, random);
        QSignalSpy changes(&import, &NameImport::namesChanged);
        // CRLF text with a blank line between the two names; the expected list shows the blank
        // line dropped.
        QVERIFY(writeFile(library.pathOf(QStringLiteral("班.txt")), "甲\r\n\r\n乙\r\n"));
        // readText returns an empty optional on success and a value on failure, as the read of a
        // missing file below shows.
        QVERIFY(!import.readText(QStringLiteral("班.txt"), false));
        QCOMPARE(import.names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(import.entry(), QStringLiteral("班.txt"));
        QCOMPARE(changes.count(), 1);

        // A missing file: the failed read leaves the names, the entry and the signal count as the
        // good read left them.
        QVERIFY(import.readText(QStringLiteral("无.txt"), false).has_value());
        QCOMPARE(import.names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(import.entry(), QStringLiteral("班.txt"));
        QCOMPARE(changes.count(), 1);

        import.clear();
        QVERIFY(import.names().isEmpty());
        QVERIFY(import.entry().isEmpty());
    }

    void severalFilesTagEveryName()
    {
        QTemporaryDir folder;
        NameLibrary library(folder.path());
        SeveralFilesImport import(library);
        QVERIFY(writeFile(library.pathOf(QStringLiteral("一班.txt")), "甲\r\n乙\r\n"));
        QVERIFY(writeFile(library.pathOf(QStringLiteral("二班.txt")), "甲\r\n"));
        // The missing 三班.txt adds nothing; each entry is the file name, a bar and the name, so 甲
        // appears twice, once for each file.
        QVERIFY(!import.addTextFile(QStringLiteral("一班.txt")));
        QVERIFY(import.addTextFile(QStringLiteral("三班.txt")).has_value());
        QVERIFY(!import.addTextFile(QStringLiteral("二班.txt")));
        QCOMPARE(import.entries(), (QStringList{"一班.txt|甲", "一班.txt|乙", "二班.txt|甲"}));
        import.clear();
        QVERIFY(import.entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLibraryImport)
#include "tst_libraryimport.moc"
