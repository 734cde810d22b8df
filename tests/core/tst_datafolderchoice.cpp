/*
 * Checks which folder the program picks for its working data. A writable program folder is kept,
 * while a missing folder or a system binary folder gets the standard per-user application data
 * location instead. For kept folders it also checks that the writability probe left the folder
 * empty.
 */
#include "DataFolderChoice.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolderChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dataFolderFollowsTheProgramFolder_data();
    void dataFolderFollowsTheProgramFolder();

private:
    QTemporaryDir m_portable;
};

void TestDataFolderChoice::initTestCase()
{
    // This must come before any row runs, because every row reads its expected fallback from the
    // test-mode location.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_portable.isValid());
}

void TestDataFolderChoice::dataFolderFollowsTheProgramFolder_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("beside");

    QTest::addRow("writable folder") << m_portable.path() << true;
    QTest::addRow("missing folder") << m_portable.filePath(QStringLiteral("gone")) << false;
    // Writable for an administrator, but the package manager's: never filled with working data.
    QTest::addRow("installed program") << QStringLiteral("/usr/bin") << false;
    QTest::addRow("installed program, other prefix") << QStringLiteral("/usr/local/bin") << false;
}

void TestDataFolderChoice::dataFolderFollowsTheProgramFolder()
{
    QFETCH(QString, programDir);
    QFETCH(bool, beside);
    // The fallback is read here under the same test mode that DataFolderChoice sees, so both sides
    // name the same folder.
    const QString expected = beside ? programDir : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(DataFolderChoice::forProgramFolder(programDir), expected);
    // The probe leaves nothing behind.
    if (beside)
        QCOMPARE(QDir(programDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestDataFolderChoice)
#include "tst_datafolderchoice.moc"
