#include "TestApp.h"

#include "BatchFrame.h"
#include "MainWindow.h"

#include "DrawTunes.h"
#include "TextCodec.h"
#include "TunePlayer.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The libraries of media playback, printing, speech, the network and zip containers, whichever of
// them this process holds.
QStringList heavyLibrariesMapped()
{
    QStringList found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return found;
    const QString text = QString::fromUtf8(maps.readAll());
    for (const char *library :
         {"libQt6Multimedia", "libQt6PrintSupport", "libQt6Network", "libQt6TextToSpeech", "libzip", "libcrypto",
          "velmora_media", "velmora_print", "velmora_http", "velmora_speech", "velmora_zip"}) {
        if (text.contains(QString::fromLatin1(library)))
            found.append(QString::fromLatin1(library));
    }
    return found;
}

// What the run looked like when the main window's first frame was out.
struct AtFirstFrame
{
    bool seen = false;
    bool mainVisible = false;
    bool noticeVisible = false;
    qsizetype associationCalls = -1;
    QStringList tuneCommands;
    QStringList heavyLibraries;
};

void watchFirstFrame(TestApp &app, AtFirstFrame &at)
{
    QObject::connect(&app.app(), &VelmoraApplication::firstFrameShown, &app.app(), [&app, &at] {
        at.seen = true;
        QWidget *main = app.window(QStringLiteral("Form1"));
        QWidget *notice = app.window(QStringLiteral("Form2"));
        at.mainVisible = main && main->isVisible();
        at.noticeVisible = notice && notice->isVisible();
        at.associationCalls = app.fileAssociation->calls.size();
        for (const FakeTunePlayer *player : std::as_const(app.tunes->players))
            at.tuneCommands += player->commands;
        at.heavyLibraries = heavyLibrariesMapped();
    });
}

} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void commandLineSwitch()
    {
        const LaunchOptions options = parseCommandLine(
            {QStringLiteral("velmora"), QStringLiteral("--quit-after-first-frame"), QStringLiteral("/p/年会.vmprj")});
        QVERIFY(options.quitAfterFirstFrame);
        QCOMPARE(options.projectPath, QStringLiteral("/p/年会.vmprj"));
        QVERIFY(!parseCommandLine({QStringLiteral("velmora")}).quitAfterFirstFrame);
    }

    // The operator sees the main window before the file association is checked; the notice
    // window still follows the main window, and the association is still made, at every start.
    void firstFrameComesBeforeTheAssociation()
    {
        TestApp app;
        AtFirstFrame at;
        watchFirstFrame(app, at);
        QSignalSpy frames(&app.app(), &VelmoraApplication::firstFrameShown);
        QVERIFY(app.start());
        QCOMPARE(frames.size(), 1);
        QVERIFY(at.seen);
        QVERIFY(at.mainVisible);
        QCOMPARE(at.associationCalls, 0);
        QVERIFY(!at.noticeVisible);
        QCOMPARE(app.fileAssociation->calls.size(), 2);
        QVERIFY(app.window(QStringLiteral("Form2"))->isVisible());
        QCOMPARE(app.window(QStringLiteral("Form8"))->windowTitle(), QStringLiteral("软件初始化完成"));
    }

    // The program waits for fontconfig once, with the menus built and before the first control,
    // the first thing measured in a font.
    void fontWaitComesBetweenMenusAndControls()
    {
        int calls = 0;
        bool menusBuilt = false;
        bool controlsBuilt = true;
        TestAppOptions options;
        options.beforeFirstFont = [&] {
            ++calls;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == u"Form1") {
                    menusBuilt = window->findChild<QAction *>(QStringLiteral("mnuExit")) != nullptr;
                    controlsBuilt = window->findChild<QWidget *>(QStringLiteral("Label1")) != nullptr;
                }
            }
        };
        TestApp app(options);
        QVERIFY(app.start());
        QCOMPARE(calls, 1);
        QVERIFY(menusBuilt);
        QVERIFY(!controlsBuilt);
    }

    void noticeStaysAwayWhenTicked()
    {
        QTemporaryDir dir;
        QVERIFY(
            TextCodec::writeFile(dir.filePath(QStringLiteral("qelvo.cgj")), QStringLiteral("[Else]\r\nWXtip=1\r\n")));
        TestApp app(dir.path());
        QVERIFY(app.start());
        QVERIFY(!app.window(QStringLiteral("Form2")));
        QCOMPARE(app.fileAssociation->calls.size(), 2);
    }

    // A failed association is still reported in the start-up message, after the first frame.
    void associationErrorComesAfterTheFrame()
    {
        TestApp app;
        app.fileAssociation->failWith = QStringLiteral("拒绝访问");
        AtFirstFrame at;
        watchFirstFrame(app, at);
        qsizetype warningsAtFrame = -1;
        QObject::connect(&app.app(), &VelmoraApplication::firstFrameShown, &app.app(),
                         [&] { warningsAtFrame = app.boxes.warnings.size(); });
        QVERIFY(app.start());
        QCOMPARE(warningsAtFrame, 0);
        QCOMPARE(app.boxes.warnings.size(), 2);
        QVERIFY(app.boxes.warnings.at(0).contains(QStringLiteral("错误位置:FileAssociation.recordProgramLocation")));
        QVERIFY(app.boxes.warnings.at(1).contains(QStringLiteral("拒绝访问")));
    }

    // Opening the tunes waits for the first frame too; they are open once start-up has finished.
    void tunesOpenAfterTheFrame()
    {
        QTemporaryDir dir;
        const QString working = dir.filePath(QStringLiteral("滚动.wav"));
        const QString stop = dir.filePath(QStringLiteral("完毕.wav"));
        QVERIFY(TextCodec::writeFile(working, QStringLiteral("x")));
        QVERIFY(TextCodec::writeFile(stop, QStringLiteral("x")));
        QVERIFY(TextCodec::writeFile(
            dir.filePath(QStringLiteral("qelvo.cgj")),
            QStringLiteral("[System]\r\nMusic=True\r\nWorking=%1\r\nStop=%2\r\n").arg(working, stop)));
        TestApp app(dir.path());
        AtFirstFrame at;
        watchFirstFrame(app, at);
        QVERIFY(app.start());
        QVERIFY(at.seen);
        QVERIFY(!at.tuneCommands.join(u'|').contains(QStringLiteral("open:")));
        QCOMPARE(app.app().tunes().rollingTune().fileName(), working);
        QCOMPARE(app.app().tunes().finishTune().fileName(), stop);
    }

    // Media, printing and the network load when first used, never for the first frame.
    void firstFrameLoadsNoHeavyLibrary()
    {
        TestApp app;
        AtFirstFrame at;
        watchFirstFrame(app, at);
        QVERIFY(app.start());
        QVERIFY(at.seen);
        QCOMPARE(at.heavyLibraries, QStringList());
    }

    // The compact strip shows the batch frame's title and none of its controls: they are built
    // after the first frame, and building them changes nothing the strip shows.
    void batchControlsComeAfterTheFrame()
    {
        TestApp app;
        bool builtAtFrame = true;
        QImage atFrame;
        QObject::connect(&app.app(), &VelmoraApplication::firstFrameShown, &app.app(), [&] {
            builtAtFrame = app.child<BatchFrame>(QStringLiteral("Form1"), QStringLiteral("Frame1"))->hasContent();
            atFrame = app.window(QStringLiteral("Form1"))->grab().toImage();
        });
        QVERIFY(app.start());
        QVERIFY(!atFrame.isNull());
        QVERIFY(!builtAtFrame);
        QVERIFY(app.child<BatchFrame>(QStringLiteral("Form1"), QStringLiteral("Frame1"))->hasContent());
        QVERIFY(app.child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("Command3")));
        QCOMPARE(app.window(QStringLiteral("Form1"))->grab().toImage(), atFrame);

        // A window that starts grown to show the frames has the controls in its first frame.
        TestApp grown;
        static_cast<MainWindow *>(grown.window(QStringLiteral("Form1")))->showExtended();
        builtAtFrame = false;
        QObject::connect(&grown.app(), &VelmoraApplication::firstFrameShown, &grown.app(), [&] {
            builtAtFrame = grown.child<BatchFrame>(QStringLiteral("Form1"), QStringLiteral("Frame1"))->hasContent();
        });
        QVERIFY(grown.start());
        QVERIFY(builtAtFrame);
    }

    // The real program with the switch ends by itself after its first frame, before any of the
    // work that waits for it (here: the file association in the user's data folder).
    void programEndsAfterItsFirstFrame()
    {
        QTemporaryDir data;
        QTemporaryDir xdg;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), xdg.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELMORA_PROGRAM),
                      {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--quit-after-first-frame")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Start-up went as far as the main window: the settings it writes are there.
        QVERIFY(QFile::exists(data.filePath(QStringLiteral("qelvo.cgj"))));
        QVERIFY(!QFile::exists(xdg.filePath(QStringLiteral("applications/velmora-qelvo.desktop"))));
    }
};

QTEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
