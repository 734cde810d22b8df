/*
 * Tests TextCodec's handling of Chinese text in GBK/GB18030 and UTF-8. It covers reading fixture
 * files, guessing the encoding of raw bytes, decoding names whose GBK bytes also form valid UTF-8,
 * and writing GB18030 with CR LF. It also covers appending, reporting write failures and splitting
 * text into lines. Most cases round-trip: text is encoded, written or decoded, and the result is
 * compared with the start.
 */
#include "TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void readsFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        // GBK as written by iconv, with CR LF, a lone CR, LF and no final line end.
        QTest::addRow("gbk") << "codec_gbk.txt" << QStringList{"张三", "李四", "王五", "赵六"};
        QTest::addRow("utf8 with BOM") << "codec_utf8_bom.txt" << QStringList{"张三", "李四"};
        QTest::addRow("utf8 without BOM") << "codec_utf8.txt" << QStringList{"张三", "李四"};
    }

    void readsFixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        // VELMORA_TEST_DATA is a folder path given at build time; the fixture files are read from
        // there.
        const TextCodec::ReadResult read = TextCodec::readFile(QStringLiteral(VELMORA_TEST_DATA "/") + file);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(TextCodec::splitLines(read.text), lines);
    }

    // Only well-formed UTF-8 is detected as Utf8, and plain ASCII counts as well-formed. Overlong
    // forms, a sequence cut off at the end and an encoded surrogate all make the bytes GB18030.
    void detectsEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addRow("ascii") << QByteArray("abc=1") << int(TextCodec::Encoding::Utf8);
        QTest::addRow("utf8") << QStringLiteral("中文").toUtf8() << int(TextCodec::Encoding::Utf8);
        QTest::addRow("gbk") << QByteArray("\xD6\xD0\xCE\xC4") << int(TextCodec::Encoding::Gb18030);
        QTest::addRow("overlong utf8") << QByteArray("\xC0\xAF") << int(TextCodec::Encoding::Gb18030);
        QTest::addRow("truncated utf8") << QByteArray("a\xE4\xB8") << int(TextCodec::Encoding::Gb18030);
        QTest::addRow("surrogate in utf8") << QByteArray("\xED\xA0\x80") << int(TextCodec::Encoding::Gb18030);
    }

    void detectsEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QCOMPARE(int(TextCodec::detect(bytes)), encoding);
    }

    // Names whose GBK bytes are also valid UTF-8 ("肖强" D0 A4 C7 BF would read "Фǿ").
    void readsNamesThatFitBothEncodings_data()
    {
        // Besides single names, the rows put such names in longer text: forty lines, settings text
        // mixing ASCII with names, one name among many ASCII lines, a middle dot and full-width
        // punctuation.
        QTest::addColumn<QString>("text");
        const QStringList names{QStringLiteral("肖强"), QStringLiteral("卢强"), QStringLiteral("韦伟"),
                                QStringLiteral("毛毛"), QStringLiteral("郑伟"), QStringLiteral("谢梅"),
                                QStringLiteral("叶雪"), QStringLiteral("袁帅"), QStringLiteral("魏英"),
                                QStringLiteral("肖毛")};
        for (const QString &name : names)
            QTest::addRow("%s", qPrintable(name)) << name;
        QString list;
        // i % names.size() cycles through the ten names, so each appears four times in the forty
        // lines.
        for (int i = 0; i < 40; ++i)
            list += names.at(i % names.size()) + QStringLiteral("\r\n");
        QTest::addRow("long list") << list;
        QTest::addRow("settings") << QStringLiteral("[SystemLock]\r\nPassword=肖强\r\n[User]\r\nUsername=abc 卢强\r\n"
                                                    "[System]\r\nWorking=C:\\Music\\卢.wav\r\n");
        QTest::addRow("one in many ASCII lines")
            << QStringLiteral("[System]\r\nStopC=65535\r\nWorkingC=255\r\nMix=1\r\nVCheck=1\r\nName=毛毛\r\n");
        QTest::addRow("dot in a transcribed name") << QStringLiteral("阿依古丽·买买提\r\n肖强\r\n");
        QTest::addRow("punctuation") << QStringLiteral("第一组:肖强、卢强。\r\n“韦伟”——毛毛!\r\n");
    }

    // decode must return the same text from the GBK bytes, plain UTF-8 and UTF-8 behind a BOM. It
    // therefore cannot choose UTF-8 just because the bytes are valid UTF-8.
    void readsNamesThatFitBothEncodings()
    {
        QFETCH(QString, text);
        const QByteArray gbk = TextCodec::encode(text);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(TextCodec::decode(gbk), text);
        QCOMPARE(TextCodec::decode(utf8), text);
        QCOMPARE(TextCodec::decode("\xEF\xBB\xBF" + utf8), text);
    }

    void utf8WithAStrayByteStaysUtf8()
    {
        const QString text = QStringLiteral("张三\r\n李四\r\n王五\r\n");
        // One invalid byte after otherwise valid UTF-8 keeps the text UTF-8, and only that byte
        // becomes U+FFFD.
        QCOMPARE(TextCodec::decode(text.toUtf8() + "\xFF"), text + QChar(0xFFFD));
        // A UTF-8 BOM in front of GB18030 bytes does not force detection to Utf8.
        QCOMPARE(TextCodec::detect("\xEF\xBB\xBF" + TextCodec::encode(QStringLiteral("肖强 张三"))),
                 TextCodec::Encoding::Gb18030);
    }

    void writesGb18030WithCrLfAndKeepsCharactersOutsideGbk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        // U+20BB7 and an emoji have no GBK code; GB18030 still holds them.
        const QStringList lines{QStringLiteral("张三"), QStringLiteral("𠮷野家😀"), QString()};
        // The trailing empty string in the list must survive writing and reading back, so the last
        // line keeps its own CR LF.
        QVERIFY(TextCodec::writeFile(path, TextCodec::joinLines(lines)));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xD5\xC5\xC8\xFD\r\n")); // "张三" in GBK
        // Two CR LF pairs at the end mean each line, the empty last one included, is followed by
        // its own line end.
        QVERIFY(bytes.endsWith("\r\n\r\n"));
        QCOMPARE(TextCodec::detect(bytes), TextCodec::Encoding::Gb18030);

        const TextCodec::ReadResult read = TextCodec::readFile(path);
        QVERIFY(read.ok);
        QCOMPARE(TextCodec::splitLines(read.text), lines);
    }

    void appendsAndReportsFailures()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        // Appending twice keeps the first line and adds the second after it, with no separator
        // added between them.
        QVERIFY(TextCodec::appendToFile(path, QStringLiteral("一\r\n")));
        QVERIFY(TextCodec::appendToFile(path, QStringLiteral("二\r\n")));
        QCOMPARE(TextCodec::readFile(path).text, QStringLiteral("一\r\n二\r\n"));

        QString error;
        const QString nowhere = dir.filePath(QStringLiteral("missing/folder/x.txt"));
        // writeFile does not create the missing folders; it fails and fills in the error text.
        QVERIFY(!TextCodec::writeFile(nowhere, QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TextCodec::readFile(nowhere).ok);

#ifdef Q_OS_LINUX
        // A device that takes no more bytes, like a full disk: the line is not there.
        error.clear();
        // Writes to /dev/full fail because the device reports no space, so appendToFile must
        // return false and give an error.
        QVERIFY(!TextCodec::appendToFile(QStringLiteral("/dev/full"), QStringLiteral("三\r\n"), &error));
        QVERIFY(!error.isEmpty());
#endif
    }

    // CR LF, a lone CR and LF each count as one break. A final break adds no empty line, but blank
    // lines between breaks are kept; in "a\r\r\nb" the lone CR and the CR LF give one empty line.
    void splitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("empty") << QString() << QStringList{};
        QTest::addRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::addRow("lone cr") << "a\rb" << QStringList{"a", "b"};
        QTest::addRow("cr cr lf") << "a\r\r\nb" << QStringList{"a", "", "b"};
        QTest::addRow("blank lines kept") << "\n\na" << QStringList{"", "", "a"};
    }

    void splitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextCodec::splitLines(text), lines);
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
