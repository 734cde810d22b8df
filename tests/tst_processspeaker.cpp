#include "ProcessSpeaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestProcessSpeaker : public QObject
{
    Q_OBJECT

private slots:
    void textGoesToTheProgramsInputOnly_data();
    void textGoesToTheProgramsInputOnly();
    void missingProgramSaysNothing();
};

void TestProcessSpeaker::textGoesToTheProgramsInputOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("name") << QStringLiteral("张三");
    QTest::addRow("looks like an option") << QStringLiteral("-w /tmp/x --help");
    QTest::addRow("looks like a command") << QStringLiteral("a; rm -rf ~ $(id) `id`");
}

void TestProcessSpeaker::textGoesToTheProgramsInputOnly()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString heard = dir.filePath(QStringLiteral("heard.txt"));
    // tee stands in for the speech program: it writes what it reads to the file.
    ProcessSpeaker speaker(QStringLiteral("tee"), {heard});
    speaker.say(text);
    QTRY_COMPARE(QFile(heard).size(), qint64(text.toUtf8().size() + 1));
    QFile file(heard);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), text + u'\n');
}

void TestProcessSpeaker::missingProgramSaysNothing()
{
    ProcessSpeaker speaker(QStringLiteral("/nonexistent/espeak-ng"));
    speaker.say(QStringLiteral("一"));
    speaker.say(QStringLiteral("二"));
}

QTEST_GUILESS_MAIN(TestProcessSpeaker)
#include "tst_processspeaker.moc"
