/*
 * Tests how XdgFileAssociation turns a program path into a desktop-entry Exec value, and that it
 * writes the desktop entry and the MIME package under a given data home. It also checks that a
 * second registration with the same program leaves the entry untouched, that paths with control
 * characters are refused before anything is written, and that a blocked folder is reported. Every
 * test except the Exec-line one is compiled only outside Windows, and each uses its own
 * QTemporaryDir as the data home.
 */
#include "XdgFileAssociation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestFileAssociation : public QObject
{
    Q_OBJECT

private slots:
    void execLineQuotesThePath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        // The path is always wrapped in double quotes and followed by %f, the desktop-entry field
        // code for one file.
        QTest::addRow("plain") << "/opt/velmora/velmora"
                               << "\"/opt/velmora/velmora\" %f";
        QTest::addRow("spaces and Chinese") << "/home/王/My Apps/velmora"
                                            << "\"/home/王/My Apps/velmora\" %f";
        // Inside the quotes, each $, ` and " ends up preceded by two backslashes in the written
        // value. This follows the desktop-entry rules: a quoting escape first, then the general
        // string escape that doubles backslashes.
        QTest::addRow("shell characters stay literal") << "/x/$(rm -rf ~)`id`/a\"b"
                                                       << "\"/x/\\\\$(rm -rf ~)\\\\`id\\\\`/a\\\\\"b\" %f";
        // A single backslash becomes four (escaped for the quotes, then again for the string). A
        // literal % is doubled to %% so it is not read as a field code.
        QTest::addRow("backslash and percent") << "/x/a\\b%c"
                                               << "\"/x/a\\\\\\\\b%%c\" %f";
    }

    void execLineQuotesThePath()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(XdgFileAssociation::execLine(program), exec);
    }

#ifndef Q_OS_WIN
    void writesDesktopEntryAndMimeType()
    {
        QTemporaryDir home;
        XdgFileAssociation association(home.path());
        QString error;
        // The Exec line checked below carries the path given to registerProjectType, including its
        // space, rather than the one recorded here.
        QVERIFY(association.recordProgramLocation(QStringLiteral("/opt/v"), QStringLiteral("/opt/v/velmora"), &error));
        QVERIFY2(association.registerProjectType(QStringLiteral("/opt/v 1/velmora"), &error), qPrintable(error));

        // The entry goes under applications/ of the home passed to the constructor, not the user's
        // real data folder.
        QCOMPARE(association.desktopEntryPath(), home.path() + QStringLiteral("/applications/velmora-qelvo.desktop"));
        QFile entry(association.desktopEntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString desktop = QString::fromUtf8(entry.readAll());
        QVERIFY(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(desktop.contains(QStringLiteral("\nExec=\"/opt/v 1/velmora\" %f\n")));
        QVERIFY(desktop.contains(QStringLiteral("\nMimeType=application/x-vmprj;\n")));

        QVERIFY(association.mimePackagePath().startsWith(home.path() + QStringLiteral("/mime/packages/")));
        QFile package(association.mimePackagePath());
        QVERIFY(package.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(package.readAll());
        QVERIFY(xml.contains(QStringLiteral("<mime-type type=\"application/x-vmprj\">")));
        QVERIFY(xml.contains(QStringLiteral("<glob pattern=\"*.vmprj\"/>")));
        QVERIFY(xml.contains(QStringLiteral("Velmora随机抽取器工程文件")));

        // A second start with the same program leaves the files as they are.
        const QDateTime written = QFileInfo(association.desktopEntryPath()).lastModified();
        // With the entry made read-only and its time recorded, the second registration must still
        // succeed and leave the modification time as it was.
        QFile::setPermissions(association.desktopEntryPath(), QFile::ReadOwner);
        QVERIFY(association.registerProjectType(QStringLiteral("/opt/v 1/velmora"), &error));
        QCOMPARE(QFileInfo(association.desktopEntryPath()).lastModified(), written);
    }

    void refusesAProgramPathWithALineBreak_data()
    {
        QTest::addColumn<QString>("program");
        // A line feed would put text such as a second Exec key on a line of its own in the entry.
        QTest::addRow("line feed") << "/opt/v\nExec=/bin/evil/velmora";
        QTest::addRow("carriage return") << "/opt/v\r/velmora";
        QTest::addRow("tab") << "/opt/v\t/velmora";
    }

    void refusesAProgramPathWithALineBreak()
    {
        QFETCH(QString, program);
        QTemporaryDir home;
        XdgFileAssociation association(home.path());
        QString error;
        // All three rows, the tab included, must be refused with an error naming line breaks.
        QVERIFY(!association.registerProjectType(program, &error));
        QVERIFY(error.contains(QStringLiteral("换行符")));
        // A refused path leaves no desktop entry behind.
        QVERIFY(!QFile::exists(association.desktopEntryPath()));
    }

    void reportsAFolderThatTakesNoFiles()
    {
        QTemporaryDir home;
        // A plain file takes the name the applications folder needs, so the entry cannot be placed
        // there and registration must fail with a non-empty error.
        QFile blocker(home.filePath(QStringLiteral("applications")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        XdgFileAssociation association(home.path());
        QString error;
        QVERIFY(!association.registerProjectType(QStringLiteral("/opt/v/velmora"), &error));
        QVERIFY(!error.isEmpty());
    }
#endif
};

// These tests create no widgets, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestFileAssociation)
#include "tst_fileassociation.moc"
