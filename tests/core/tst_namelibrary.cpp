/*
 * Checks NameLibrary, which keeps name files in one folder: copying a file in without replacing
 * one already there, removing by file name, telling which paths hold text, and shuffling a name
 * list. Each test works in its own temporary folder, so no test sees another's files.
 */
#include "NameLibrary.h"
#include "RandomSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as empty bytes, so a failed read shows up as a content mismatch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestNameLibrary : public QObject
{
    Q_OBJECT

private slots:
    void copyInNeverOverwrites()
    {
        QTemporaryDir outside;
        QTemporaryDir folder;
        NameLibrary library(folder.path());
        const QString source = QDir(outside.path()).filePath(QStringLiteral("一班.txt"));
        QVERIFY(writeFile(source, "new"));
        QCOMPARE(library.copyIn(source).outcome, NameLibrary::CopyOutcome::Copied);
        QCOMPARE(readFile(library.pathOf(QStringLiteral("一班.txt"))), QByteArray("new"));

        // Changes the copy inside the library so that a second copyIn that replaced it would bring
        // "new" back.
        QVERIFY(writeFile(library.pathOf(QStringLiteral("一班.txt")), "kept"));
        QCOMPARE(library.copyIn(source).outcome, NameLibrary::CopyOutcome::AlreadyThere);
        QCOMPARE(readFile(library.pathOf(QStringLiteral("一班.txt"))), QByteArray("kept"));

        // A source that does not exist must fail with a message and add nothing, so the library
        // still lists only the first file.
        const NameLibrary::CopyResult missing = library.copyIn(QDir(outside.path()).filePath(QStringLiteral("无.txt")));
        QCOMPARE(missing.outcome, NameLibrary::CopyOutcome::Failed);
        QVERIFY(!missing.error.isEmpty());
        QCOMPARE(library.files(), QStringList{QStringLiteral("一班.txt")});
    }

    void removeDeletesByName()
    {
        QTemporaryDir folder;
        NameLibrary library(folder.path());
        QVERIFY(writeFile(library.pathOf(QStringLiteral("a.txt")), "x"));
        QString error;
        QVERIFY(library.remove(QStringLiteral("a.txt"), &error));
        QVERIFY(library.files().isEmpty());
        // Removing a file that is not there still reports success.
        QVERIFY(library.remove(QStringLiteral("a.txt"), &error)); // already gone: nothing to do
    }

    void textIsNeverWrittenOverAWorkbook_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("text");
        QTest::addRow("text") << "/名单/一班.txt" << true;
        QTest::addRow("workbook") << "/名单/一班.xls" << false;
        QTest::addRow("workbook with dots") << "/名单/2024.1班.xls" << false;
        // A path with no extension counts as text.
        QTest::addRow("no extension") << "/名单/一班" << true;
    }
    void textIsNeverWrittenOverAWorkbook()
    {
        QFETCH(QString, path);
        QFETCH(bool, text);
        QCOMPARE(NameLibrary::holdsText(path), text);
    }

    void shuffleKeepsEveryName()
    {
        // A fixed seed makes the shuffle repeat between runs.
        RandomSource random(7);
        const QStringList names{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("乙")};
        QStringList mixed = NameLibrary::shuffled(names, random);
        // Sorting both lists checks that the shuffle is a permutation: every name, the repeated 乙
        // included, appears as often as before.
        QStringList sortedNames = names;
        sortedNames.sort();
        mixed.sort();
        QCOMPARE(mixed, sortedNames);
        QVERIFY(NameLibrary::shuffled({}, random).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNameLibrary)
#include "tst_namelibrary.moc"
