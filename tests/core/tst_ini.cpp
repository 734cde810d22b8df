/*
 * Tests INI handling at three levels: IniDocument parses and edits text in memory, Ini::read and
 * Ini::write go straight to a path, and Settings reads and writes a file, holding what it read and
 * saving many keys at once. The reading rules cover trimming, quotes, case, duplicates and broken
 * lines. The writing rules cover where new keys and sections go and how existing spelling is kept.
 * Byte-level tests check that a save changes only the edited line, in whatever encoding the file
 * already uses, and that failed writes leave the target as it was.
 */
#include "IniFile.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One sample covers the reading rules: a comment, padded and quoted values, an unmatched quote, an
// empty value, a line without '=', a duplicate key, a padded section name, a second [System] block
// and a header missing its closing bracket.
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
        // "StopC = 65535 " is trimmed to 65535, and the later StopC=second is ignored.
        QTest::addRow("trimmed, first key wins") << "System"
                                                 << "StopC"
                                                 << "65535";
        QTest::addRow("case-insensitive") << "SYSTEM"
                                          << "stopc"
                                          << "65535";
        // Only the outer quotes are removed; the spaces inside them stay.
        QTest::addRow("one pair of quotes removed") << "System"
                                                    << "Name"
                                                    << "  spaced  ";
        QTest::addRow("single quotes") << "System"
                                       << "Single"
                                       << "x";
        // A quote with no partner stays part of the value.
        QTest::addRow("unmatched quote kept") << "System"
                                              << "Lone"
                                              << "\"half";
        QTest::addRow("empty value") << "System"
                                     << "empty"
                                     << "";
        // Late sits only in the second [System] block, which is not searched, so the result is
        // empty, as for a missing key.
        QTest::addRow("first section wins") << "System"
                                            << "Late"
                                            << "";
        // [ else ] matches else once its name is trimmed, and the key matches regardless of case.
        QTest::addRow("section name trimmed") << "else"
                                              << "wxtip"
                                              << "1";
        // [Broken, with no closing bracket, still opens a section named Broken.
        QTest::addRow("header without bracket") << "Broken"
                                                << "Inside"
                                                << "broken header";
        QTest::addRow("missing section") << "Nope"
                                         << "StopC"
                                         << "";
        QTest::addRow("missing key") << "System"
                                     << "Nope"
                                     << "";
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
        // An empty document gets the section header and the key, each ending in CR LF.
        QTest::addRow("new file") << ""
                                  << "Else"
                                  << "WXtip"
                                  << "0"
                                  << "[Else]\r\nWXtip=0\r\n";
        // The existing line keeps its spelling fontcolor although Fontcolor was asked for, and the
        // section matches regardless of case.
        QTest::addRow("replaced in place, spelling kept") << "[A]\r\nfontcolor=1\r\nx=2\r\n"
                                                          << "a"
                                                          << "Fontcolor"
                                                          << "5"
                                                          << "[A]\r\nfontcolor=5\r\nx=2\r\n";
        // A new key goes after its section's last key line, ahead of the blank line before [B].
        QTest::addRow("missing key at end of its section, before blank lines")
            << "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"
            << "A"
            << "z"
            << "3"
            << "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n";
        // A new section is appended at the end of the file, and the comment line is kept.
        QTest::addRow("missing section at end of file") << "; keep me\r\n[A]\r\nx=1\r\n"
                                                        << "B"
                                                        << "y"
                                                        << "2"
                                                        << "; keep me\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
        // An empty value leaves x= in place rather than removing the key.
        QTest::addRow("empty value keeps the key") << "[A]\r\nx=1\r\n"
                                                   << "A"
                                                   << "x"
                                                   << ""
                                                   << "[A]\r\nx=\r\n";
        // Only the first x changes to 9; the second keeps 2.
        QTest::addRow("only the first duplicate changes") << "[A]\r\nx=1\r\nx=2\r\n"
                                                          << "A"
                                                          << "X"
                                                          << "9"
                                                          << "[A]\r\nx=9\r\nx=2\r\n";
        // CR and LF are removed from the value, so it stays on one line and cannot open a section
        // of its own.
        QTest::addRow("line breaks cannot forge keys") << "[User]\r\n"
                                                       << "User"
                                                       << "Username"
                                                       << "a\r\n[SystemLock]\r\nState=False"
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

    // One key written: every other byte of the file stays, whatever encoding its lines are in;
    // the new value is encoded as the file is.
    void savingKeepsLinesNobodyChanged_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        const QByteArray gbkName = TextCodec::encode(QStringLiteral("张三"));
        // Username holds a lone non-ASCII byte and Password holds GBK bytes; both lines must come
        // back byte for byte.
        QTest::addRow("Latin-1 value in a GBK file")
            << QByteArray("[User]\r\nUsername=Jos\xE9\r\nPassword=") + gbkName + "\r\n[Else]\r\nWXtip=0\r\n"
            << QStringLiteral("1")
            << QByteArray("[User]\r\nUsername=Jos\xE9\r\nPassword=") + gbkName + "\r\n[Else]\r\nWXtip=1\r\n";
        const QByteArray utf8 = QStringLiteral("[User]\r\nUsername=王小明\r\n").toUtf8();
        // In a UTF-8 file with one stray byte, the stray line is kept and the new value is written
        // as UTF-8.
        QTest::addRow("UTF-8 file with a stray byte, UTF-8 value") << utf8
                + "Note=a\xFF"
                  "b\r\n[Else]\r\nWXtip=0\r\n" << QStringLiteral("李四")
                                                                   << utf8
                + "Note=a\xFF"
                  "b\r\n[Else]\r\nWXtip="
                + QStringLiteral("李四").toUtf8() + "\r\n";
        // The content after the BOM is GBK, so the new value is encoded as GBK.
        QTest::addRow("BOM file holding GBK text")
            << QByteArray("\xEF\xBB\xBF[User]\r\nUsername=") + gbkName + "\r\n[Else]\r\nWXtip=0\r\n"
            << QStringLiteral("李四")
            << QByteArray("\xEF\xBB\xBF[User]\r\nUsername=") + gbkName
                + "\r\n[Else]\r\nWXtip=" + TextCodec::encode(QStringLiteral("李四")) + "\r\n";
        // With a BOM and UTF-8 content, the value goes in as UTF-8 and the BOM stays.
        QTest::addRow("BOM file holding UTF-8, UTF-8 value")
            << "\xEF\xBB\xBF" + utf8 + "[Else]\r\nWXtip=0\r\n"
            << QStringLiteral("李四")
            << "\xEF\xBB\xBF" + utf8 + "[Else]\r\nWXtip=" + QStringLiteral("李四").toUtf8() + "\r\n";
        // Bare LF and bare CR line ends stay as they were. The leading space, the space before =
        // and the lower-case key are kept, while the text after = is replaced whole, dropping its
        // leading space.
        QTest::addRow("line ends kept, key spelling and spaces kept")
            << QByteArray("; note\n[Else]\r wxtip = 0\n[User]\nx=1") << QStringLiteral("1")
            << QByteArray("; note\n[Else]\r wxtip =1\n[User]\nx=1");
        // The last line has no line end, so CR LF is added to it before the new key goes in.
        QTest::addRow("key added after a last line without its end")
            << QByteArray("[Else]\r\nOther=\xD5\xC5") << QStringLiteral("1")
            << QByteArray("[Else]\r\nOther=\xD5\xC5\r\nWXtip=1\r\n");
    }

    void savingKeepsLinesNobodyChanged()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        // Settings does the save, so the bytes on disk are what is compared.
        QVERIFY(Settings(path).writeAll({{QStringLiteral("Else"), QStringLiteral("WXtip"), value}}));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        // A fresh Settings reads the value back, so it must decode the same way it was encoded.
        QCOMPARE(Settings(path).read(QStringLiteral("Else"), QStringLiteral("WXtip")), value);
    }

    void gbkPathThatAlsoReadsAsUtf8()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        // The stored path must read back as the same text, not as a different decoding of its
        // bytes.
        const QString tune = QStringLiteral("C:\\Music\\卢.wav");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TextCodec::encode(QStringLiteral("[System]\r\nWorking=") + tune + QStringLiteral("\r\n")));
        file.close();
        Settings settings(path);
        QCOMPARE(settings.read(SettingsSchema::Key::Working), tune);
        // Writing Stop rewrites the file; a new Settings then reads both keys back unchanged.
        QVERIFY(settings.write(SettingsSchema::Key::Stop, tune));
        QCOMPARE(Settings(path).read(SettingsSchema::Key::Working), tune);
        QCOMPARE(Settings(path).read(SettingsSchema::Key::Stop), tune);
    }

    // Start-up reads every key; the file is read once for all of them, and again only after
    // someone changed it.
    void readsTheFileOncePerChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("[System]\r\nStopC=1\r\n")));
        const Settings settings(path);
        // Every schema key is read once, and only one file read may happen for all of them.
        for (const SettingsSchema::Entry &entry : SettingsSchema::entries())
            settings.read(entry.key);
        QCOMPARE(settings.fileReads(), 1);
        // A write through the same Settings updates what it holds, so the next read needs no file
        // read.
        QVERIFY(settings.write(SettingsSchema::Key::StopC, QStringLiteral("2")));
        QCOMPARE(settings.read(SettingsSchema::Key::StopC), QStringLiteral("2"));
        QCOMPARE(settings.fileReads(), 1);
        // A change made outside this Settings object causes exactly one new read.
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("[System]\r\nStopC=3\r\n")));
        QCOMPARE(settings.read(SettingsSchema::Key::StopC), QStringLiteral("3"));
        QCOMPARE(settings.fileReads(), 2);
    }

    void sharedRoutinesGoToTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        // A missing file reads as empty rather than failing.
        QCOMPARE(Ini::read(QStringLiteral("A"), QStringLiteral("x"), path), QString()); // no file
        // Ini::write creates the file when it does not exist yet.
        QVERIFY(Ini::write(QStringLiteral("Else"), QStringLiteral("WXtip"), QStringLiteral("1"), path));
        QCOMPARE(Ini::read(QStringLiteral("else"), QStringLiteral("wxtip"), path), QStringLiteral("1"));

        Settings settings(path);
        // Section and key match regardless of case, and a non-ASCII value round-trips.
        QVERIFY(settings.write(QStringLiteral("User"), QStringLiteral("Username"), QStringLiteral("王小明 Ⅱ")));
        QCOMPARE(settings.read(QStringLiteral("user"), QStringLiteral("USERNAME")), QStringLiteral("王小明 Ⅱ"));

        // Another program edits the file between two reads: the second read sees the edit.
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("[Else]\r\nWXtip=0\r\n")));
        QCOMPARE(settings.read(QStringLiteral("Else"), QStringLiteral("WXtip")), QStringLiteral("0"));

        // Writing an empty value still leaves the key in the file.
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
        // The explicit lengths keep the NULs inside the arrays. The first 21 bytes end with x=a,
        // and the next 9 start with a NUL followed by b.
        file.write(QByteArray("\x01\xFF\xFE\x00garbage\r\n[A]\r\nx=a", 21) + QByteArray("\0b\r\ny=2\r\n", 9));
        file.close();
        // The NUL is dropped rather than ending the value, so x reads as ab and y, after it, is
        // still found.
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
        // Both writes failed, and the folder is still a folder.
        QVERIFY(QFileInfo(path).isDir());

        const QString inMissingFolder = dir.filePath(QStringLiteral("none/qelvo.cgj"));
        // A missing parent folder is not created, so the write fails and nothing reads back.
        QVERIFY(!Ini::write(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"), inMissingFolder));
        QCOMPARE(Ini::read(QStringLiteral("A"), QStringLiteral("x"), inMissingFolder), QString());
    }

    void writesManyKeysWithOneSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qelvo.cgj"));
        QVERIFY(TextCodec::writeFile(path, QStringLiteral("[System]\r\nStopC=1\r\n; note\r\n")));
        Settings settings(path);
        // Three keys in two sections are written with one save.
        QVERIFY(settings.writeAll({{QStringLiteral("System"), QStringLiteral("StopC"), QStringLiteral("2")},
                                   {QStringLiteral("System"), QStringLiteral("WorkingC"), QStringLiteral("255")},
                                   {QStringLiteral("Else"), QStringLiteral("WXtip"), QStringLiteral("0")}}));
        // StopC changes in place. The new WorkingC goes after the comment line that ends [System],
        // and [Else] is added at the end of the file.
        QCOMPARE(TextCodec::readFile(path).text,
                 QStringLiteral("[System]\r\nStopC=2\r\n; note\r\nWorkingC=255\r\n[Else]\r\nWXtip=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
