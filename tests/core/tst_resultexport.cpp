/*
 * Checks how ResultExport turns a chosen name into the file it writes, how it frames a
 * winning-list result as text, and how its save writes and reports failures. The name cases are
 * table-driven: each row pairs a chosen path and an Ending with the expected path. The save cases
 * compare the written bytes with TextCodec::encode of the text plus one CR LF, so the encoding and
 * the line end are both checked in one comparison.
 */
#include "ResultExport.h"
#include "TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestResultExport : public QObject
{
    Q_OBJECT

private slots:
    // The extension is added only when the file's own name does not already end in it, and the
    // match ignores case. A ".txt" name in a doc save still gets ".doc". A dot in a folder name
    // does not count as an extension.
    void fileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<ResultExport::Ending>("ending");
        QTest::addColumn<QString>("written");
        QTest::addRow("txt appended") << "/d/结果" << ResultExport::Ending::Txt << "/d/结果.txt";
        QTest::addRow("txt kept") << "/d/结果.txt" << ResultExport::Ending::Txt << "/d/结果.txt";
        QTest::addRow("txt other case") << "/d/结果.TXT" << ResultExport::Ending::Txt << "/d/结果.TXT";
        QTest::addRow("doc appended") << "/d/结果" << ResultExport::Ending::Doc << "/d/结果.doc";
        QTest::addRow("doc kept") << "/d/结果.doc" << ResultExport::Ending::Doc << "/d/结果.doc";
        QTest::addRow("txt name in doc save") << "/d/结果.txt" << ResultExport::Ending::Doc << "/d/结果.txt.doc";
        QTest::addRow("dotted folder") << "/d.txt/结果" << ResultExport::Ending::Txt << "/d.txt/结果.txt";
    }
    void fileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(ResultExport::Ending, ending);
        QFETCH(QString, written);
        QCOMPARE(ResultExport::fileNameFor(chosen, ending), written);
    }

    void winningListTextFramesTheResult()
    {
        // The expected text has a header naming the source, a blank line, the result unchanged,
        // another blank line and the copy time. Every break is CR LF, and there is no line end
        // after the time.
        QCOMPARE(ResultExport::winningListText(QStringLiteral("一班.txt"), QStringLiteral("开始:x\r\n张三"),
                                               QStringLiteral("2024/5/3 14:07:09")),
                 QStringLiteral("从 一班.txt 中抽出:\r\n\r\n开始:x\r\n张三\r\n\r\n复制时间:2024/5/3 14:07:09"));
    }

    void savesGb18030WithOneLineEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("result") << QStringLiteral("开始:T\r\n\r\n张三    李四\r\n");
        QTest::addRow("empty") << QString();
    }
    // The empty row expects a file holding only the encoded CR LF, so save adds the line end even
    // to no text. The endsWith check together with the byte comparison rules out both a missing
    // line end and a doubled one.
    void savesGb18030WithOneLineEnd()
    {
        QFETCH(QString, text);
        // QTemporaryDir deletes the folder and the written file when the test returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("结果.txt"));
        QString error;
        QVERIFY(ResultExport::save(path, text, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, TextCodec::encode(text + QStringLiteral("\r\n")));
        QVERIFY(bytes.endsWith("\r\n"));
    }

    // The path lies in a subfolder that was never created, so the write fails. The test checks
    // that save returns false, that no file is left behind, and that the message built from the
    // path and the error names the file.
    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/结果.txt"));
        QString error;
        QVERIFY(!ResultExport::save(path, QStringLiteral("x"), &error));
        QVERIFY(!QFile::exists(path));
        QVERIFY(ResultExport::saveFailedText(path, error).contains(QStringLiteral("结果.txt")));
    }
};

QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_resultexport.moc"
