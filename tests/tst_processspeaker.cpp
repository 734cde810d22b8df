#include "ProcessSpeaker.h"
#include "ProgramModule.h"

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
    void cutOffProgramGoes();
    void speechModuleOpensOnDemand();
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
    speaker.say(QStringLiteral("三"));
    // The processes cut off never started, so they never finish; they still go.
    QTRY_COMPARE(speaker.endingProcesses(), 0);
}

void TestProcessSpeaker::cutOffProgramGoes()
{
    // sleep stands in for a speech program still reading when the next text comes.
    ProcessSpeaker speaker(QStringLiteral("sleep"), {QStringLiteral("30")});
    speaker.say(QStringLiteral("一"));
    speaker.say(QStringLiteral("二"));
    QTRY_COMPARE(speaker.endingProcesses(), 0);
}

void TestProcessSpeaker::speechModuleOpensOnDemand()
{
    // Qt's voice lives in a module the program opens on the first result read; its entry must be
    // there, and asking for a voice where no speech engine is installed gives none (the program
    // then uses the speech program).
    QVERIFY(!ProgramModule::isLoaded(QStringLiteral("velmora_speech")));
    using CreateSpeaker = Speaker *(*)();
    const auto create = reinterpret_cast<CreateSpeaker>(
        ProgramModule::resolve(QStringLiteral("velmora_speech"), "velmoraCreateSpeaker"));
    QVERIFY(create);
    QVERIFY(ProgramModule::isLoaded(QStringLiteral("velmora_speech")));
    const std::unique_ptr<Speaker> voice(create()); // none without an engine; either way no crash
}

QTEST_GUILESS_MAIN(TestProcessSpeaker)
#include "tst_processspeaker.moc"
