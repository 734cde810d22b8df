#include "IniFile.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kSample = QStringLiteral("; a comment line\r\n"
                                       "[System]\r\n"
                                       "StopC = 65535 \r\n"
                                       "Name=\"  spaced  \"\r\n"
                                       "Single='x'\r\n"
                                       "Lone=\"half\r\n"
                                       "empty=\r\n"
                                       "garbage line without equals\r\n"
                                       "StopC=second\r\n"
                                       "\r\n"
                                       "[ else ]\r\n"
                                       "WXtip=1\r\n"
                                       "[System]\r\n"
                                       "Late=from second section\r\n"
                                       "[Broken\r\n"
                                       "Inside=broken header\r\n");
}

class TestIni : public QObject
{
    Q_OBJECT

private slots:
    void readsByTheRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addRow("trimmed, first key wins") << "System" << "StopC" << "65535";
        QTest::addRow("case-insensitive") << "SYSTEM" << "stopc" << "65535";
        QTest::addRow("one pair of quotes removed") << "System" << "Name" << "  spaced  ";
        QTest::addRow("single quotes") << "System" << "Single" << "x";
        QTest::addRow("unmatched quote kept") << "System" << "Lone" << "\"half";
        QTest::addRow("empty value") << "System" << "empty" << "";
        QTest::addRow("first section wins") << "System" << "Late" << "";
        QTest::addRow("section name trimmed") << "else" << "wxtip" << "1";
        QTest::addRow("header without bracket") << "Broken" << "Inside" << "broken header";
        QTest::addRow("missing section") << "Nope" << "StopC" << "";
        QTest::addRow("missing key") << "System" << "Nope" << "";
    }

    void readsByTheRules()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniDocument doc;
        doc.setText(kSample);
        QCOMPARE(doc.value(section, key), value);
    }

    void writesByTheRules_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addRow("new file") << "" << "Else" << "WXtip" << "0" << "[Else]\r\nWXtip=0\r\n";
        QTest::addRow("replaced in place, spelling kept")
            << "[A]\r\nfontcolor=1\r\nx=2\r\n" << "a" << "Fontcolor" << "5" << "[A]\r\nfontcolor=5\r\nx=2\r\n";
        QTest::addRow("missing key at end of its section, before blank lines")
            << "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n" << "A" << "z" << "3" << "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n";
        QTest::addRow("missing section at end of file")
            << "; keep me\r\n[A]\r\nx=1\r\n" << "B" << "y" << "2" << "; keep me\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
        QTest::addRow("empty value keeps the key") << "[A]\r\nx=1\r\n" << "A" << "x" << "" << "[A]\r\nx=\r\n";
        QTest::addRow("only the first duplicate changes")
            << "[A]\r\nx=1\r\nx=2\r\n" << "A" << "X" << "9" << "[A]\r\nx=9\r\nx=2\r\n";
        QTest::addRow("line breaks cannot forge keys")
            << "[User]\r\n" << "User" << "Username" << "a\r\n[SystemLock]\r\nState=False"
            << "[User]\r\nUsername=a[SystemLock]State=False\r\n";
    }

    void writesByTheRules()
    {
        QFETCH(QString, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, after);
        IniDocument doc;
        doc.setText(before);
        doc.setValue(section, key, value);
        QCOMPARE(doc.text(), after);
    }

    void sharedRoutinesGoToTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        QCOMPARE(Ini::read(QStringLiteral("A"), QStringLiteral("x"), path), QString()); // no file
        QVERIFY(Ini::write(QStringLiteral("Else"), QStringLiteral("WXtip"), QStringLiteral("1"), path));
        QCOMPARE(Ini::read(QStringLiteral("else"), QStringLiteral("wxtip"), path), QStringLiteral("1"));

        Settings settings(path);
        QVERIFY(settings.write(QStringLiteral("User"), QStringLiteral("Username"), QStringLiteral("王小明 Ⅱ")));
        QCOMPARE(settings.read(QStringLiteral("user"), QStringLiteral("USERNAME")), QStringLiteral("王小明 Ⅱ"));

        // Another program edits the file between two reads: nothing is cached.
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("[Else]\r\nWXtip=0\r\n")));
        QCOMPARE(settings.read(QStringLiteral("Else"), QStringLiteral("WXtip")), QStringLiteral("0"));

        QVERIFY(Ini::write(QStringLiteral("PRJinformation"), QStringLiteral("houxuan"), QString(), path));
        IniDocument doc;
        QVERIFY(doc.load(path));
        QVERIFY(doc.contains(QStringLiteral("prjinformation"), QStringLiteral("HOUXUAN")));
    }

    void nulAndBinaryBytesDoNotBreakReading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x01\xFF\xFE\x00garbage\r\n[A]\r\nx=a", 21) + QByteArray("\0b\r\ny=2\r\n", 9));
        file.close();
        QCOMPARE(Ini::read(QStringLiteral("A"), QStringLiteral("x"), path), QStringLiteral("ab"));
        QCOMPARE(Ini::read(QStringLiteral("A"), QStringLiteral("y"), path), QStringLiteral("2"));
    }

    void failedWritesLoseNothing()
    {
        QTemporaryDir dir;
        // A folder where the file should be: it cannot be read, so it must not be written either.
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(!Ini::write(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"), path));
        QVERIFY(!Settings(path).writeAll({{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")}}));
        QVERIFY(QFileInfo(path).isDir());

        const QString inMissingFolder = dir.filePath(QStringLiteral("none/qelvo.cgj"));
        QVERIFY(!Ini::write(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"), inMissingFolder));
        QCOMPARE(Ini::read(QStringLiteral("A"), QStringLiteral("x"), inMissingFolder), QString());
    }

    void writesManyKeysWithOneSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("[System]\r\nStopC=1\r\n; note\r\n")));
        Settings settings(path);
        QVERIFY(settings.writeAll({{QStringLiteral("System"), QStringLiteral("StopC"), QStringLiteral("2")},
                                   {QStringLiteral("System"), QStringLiteral("WorkingC"), QStringLiteral("255")},
                                   {QStringLiteral("Else"), QStringLiteral("WXtip"), QStringLiteral("0")}}));
        QCOMPARE(TextCodec::readFile(path).text,
                 QStringLiteral("[System]\r\nStopC=2\r\n; note\r\nWorkingC=255\r\n[Else]\r\nWXtip=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
