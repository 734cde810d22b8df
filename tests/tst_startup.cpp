/*
 * Drives the program's startup sequence through TestApp and checks the windows, warning boxes,
 * settings file and recorded service calls it leaves behind. Each test builds its own TestApp,
 * mostly over an empty or temporary data folder. A shared fresh-settings text is both the exact
 * file expected in an empty folder and the base that the helpers patch to set up each case. Most
 * tests call TestApp::start and expect it to succeed. A few call the application's own start
 * first, so they can watch the startup window's caption and progress bar between steps.
 * Data-driven tests cover the music check, logo decoding and the updater launch.
 */
#include "TestApp.h"

#include "AppContext.h"
#include "DrawAppearance.h"
#include "DrawTunes.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "TextCodec.h"
#include "TunePlayer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Exact text expected in a settings file created in an empty data folder, CRLF line ends included.
// Tests compare whole files against it, so any change to the defaults written at startup must be
// mirrored here. Other tests patch copies of it with replace().
const QString kFreshSettings = QStringLiteral("[SystemLock]\r\n"
                                              "State=False\r\n"
                                              "Password=\r\n"
                                              "[System]\r\n"
                                              "Skin=QQ2009.she\r\n"
                                              "Language=Chinese\r\n"
                                              "StopC=65535\r\n"
                                              "WorkingC=255\r\n"
                                              "VCheck=1\r\n"
                                              "Mix=1\r\n"
                                              "IfUseOwnBackground=0\r\n"
                                              "HideLoginButton=0\r\n"
                                              "Music=False\r\n"
                                              "[User]\r\n"
                                              "Username=\r\n"
                                              "Password=\r\n"
                                              "ALogin=1\r\n"
                                              "[Else]\r\n"
                                              "WXtip=0\r\n"
                                              "[Xuanfuchuang]\r\n"
                                              "Height=1035\r\n"
                                              "Width=3045\r\n"
                                              "BackColor=16777152\r\n"
                                              "FontColor=-2147483630\r\n"
                                              "Fontsize=36\r\n"
                                              "toumingdu=200\r\n");

// First line of every startup error warning; the expected messages are this head, an empty line,
// then the location, code and description lines, all joined with CRLF.
const QString kErrorHead = QStringLiteral("初始化程序时出现错误,请与Velmora软件工作室联系,程序将自动忽略错误");

// Decodes with the same codec the program uses, so text comparisons don't depend on how the file
// is encoded on disk.
QString readText(const QString &path)
{
    return TextCodec::readFile(path).text;
}

// QVERIFY in a void helper returns only from the helper on failure; the failure is recorded but
// the calling test keeps running.
void writeSettings(const QString &dataDir, const QString &text)
{
    QVERIFY(TextCodec::writeFile(dataDir + QStringLiteral("/qelvo.cgj"), text));
}

// A complete settings file with the given lines added to [System].
QString settingsWith(const QString &systemLines)
{
    QString text = kFreshSettings;
    // The lines go right after the section header, ahead of the defaults. For Music=True the
    // section then holds two Music lines, and the tests expect the earlier, inserted one to be the
    // value read.
    return text.replace(QStringLiteral("[System]\r\n"), QStringLiteral("[System]\r\n") + systemLines);
}

MainWindow *mainWindow(TestApp &app)
{
    // Yields null when Form1 is absent or isn't a MainWindow, since qobject_cast returns null on a
    // failed cast.
    return qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void freshFolderComesUpComplete()
    {
        TestApp app;
        // The spy exists before start, so the single automatic-login request emitted during
        // startup is counted.
        QSignalSpy login(&app.app(), &VelmoraApplication::automaticLoginRequested);
        QStringList captions;
        QList<int> progress;
        auto *form8 = app.window(QStringLiteral("Form8"));
        QVERIFY(form8);
        // Captions and progress values are collected through signals because the startup window
        // holds each one only briefly. Connecting before start is required to catch the first
        // step.
        connect(form8, &QWidget::windowTitleChanged, this, [&](const QString &title) { captions.append(title); });
        auto *bar = form8->findChild<QProgressBar *>();
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) { progress.append(value); });

        // Starting the application directly, rather than through TestApp::start, lets the test
        // observe the state before the steps have run.
        app.app().start();
        QVERIFY(!app.app().isStarted()); // every step runs on its own turn of the event loop
        QVERIFY(form8->isVisible());
        // The sequence already under way must then complete here.
        QVERIFY(app.start());

        // Seven captions, one per step in order; the recovery caption appears because the folder
        // holds no settings file yet.
        QCOMPARE(captions,
                 (QStringList{"软件初始化(正在写入注册表)", "软件初始化(正在检查文件关联)",
                              "软件初始化(配置文件丢失,正在恢复)", "软件初始化(正在检查文件夹)",
                              "软件初始化(正在读取用户设置)", "软件初始化(正在设置锁定信息)", "软件初始化完成"}));
        // Progress rises by 12 with each of the seven steps, reaching 84, and is set to 100 on
        // completion; an extra or skipped step would shift every later value.
        QCOMPARE(progress, (QList<int>{12, 24, 36, 48, 60, 72, 84, 100}));
        QVERIFY(!form8->isVisible());
        QVERIFY(app.window(QStringLiteral("Form1"))->isVisible());
        // Form2 is checked for null before use because it is not created when the notice is
        // switched off (see secondStartKeepsEveryValue).
        QVERIFY(app.window(QStringLiteral("Form2")) && app.window(QStringLiteral("Form2"))->isVisible());
        QCOMPARE(app.boxes.warnings, QStringList());

        // The written file must match the fresh-settings text exactly, key order and line ends
        // included.
        QCOMPARE(readText(app.dataDir() + QStringLiteral("/qelvo.cgj")), kFreshSettings);
        for (const char16_t *folder : {u"奖品", u"历史记录", u"题目文件", u"姓名文件", u"图片"})
            QVERIFY(QFileInfo(app.dataDir() + u'/' + QString::fromUtf16(folder)).isDir());

        // Native separators, because the association calls record the program folder in the
        // platform's path form.
        const QString programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
        // Two calls in order: the program location first, then the project type, whose record
        // begins with the program folder and may carry more after it.
        QCOMPARE(app.fileAssociation->calls.size(), 2);
        QCOMPARE(app.fileAssociation->calls.at(0), QStringLiteral("location:") + programFolder);
        QVERIFY(app.fileAssociation->calls.at(1).startsWith(QStringLiteral("type:") + programFolder));
        QCOMPARE(login.size(), 1);
        // These values come from StopC, WorkingC and Music=False in the fresh settings.
        QCOMPARE(app.app().context().appearance.flashColor(), 65535u);
        QCOMPARE(app.app().context().appearance.rollingColor(), 255u);
        QVERIFY(!app.app().context().appearance.musicOn());
    }

    void secondStartKeepsEveryValue()
    {
        // Both runs share one temporary folder, so the second start reads what the first left. The
        // first TestApp is scoped so that it is destroyed before the second one is built.
        QTemporaryDir dir;
        QString stored;
        {
            TestApp first(dir.path());
            QVERIFY(first.start());
            stored = kFreshSettings;
            stored.replace(QStringLiteral("StopC=65535"), QStringLiteral("StopC=12345"));
            stored.replace(QStringLiteral("Username=\r\n"), QStringLiteral("Username=王小明\r\n"));
            stored.replace(QStringLiteral("WXtip=0"), QStringLiteral("WXtip=1"));
            // An extra section with a comment line and spaces around the equals sign must also
            // survive the second start untouched.
            stored += QStringLiteral("[Custom]\r\n; kept as it is\r\nfoo = bar\r\n");
            writeSettings(dir.path(), stored);
        }
        TestApp second(dir.path());
        QVERIFY(second.start());
        // Whole-text equality: the edited values, the custom section and its formatting must all
        // come through the second start as written.
        QCOMPARE(readText(dir.filePath(QStringLiteral("qelvo.cgj"))), stored);
        QCOMPARE(second.app().context().appearance.flashColor(), 12345u);
        QVERIFY(!second.window(QStringLiteral("Form2"))); // WXtip 1: no notice, not even created
        QCOMPARE(second.boxes.warnings, QStringList());
    }

    void failingStepIsReportedAndTheSequenceGoesOn()
    {
        TestApp app;
        // With failWith set, the association calls fail with this description. Both of them fail,
        // which gives the two warnings checked below.
        app.fileAssociation->failWith = QStringLiteral("拒绝访问。");
        QVERIFY(app.start());
        QCOMPARE(app.boxes.warnings.size(), 2);
        // Head, an empty line, then the failing operation, its code and the description given to
        // failWith, each on its own CRLF-separated line.
        QCOMPARE(app.boxes.warnings.at(0),
                 QStringList({kErrorHead, QString(), "错误位置:FileAssociation.recordProgramLocation", "错误代码:70",
                              "错误描述:拒绝访问。"})
                     .join(QStringLiteral("\r\n")));
        QVERIFY(app.boxes.warnings.at(1).contains(QStringLiteral("registerProjectType")));
        // The box title carries the program's name and version 5.2.6, the same version handed to
        // the updater.
        QCOMPARE(app.boxes.titles.first(), QStringLiteral("Velmora随机抽取器 5.2.6"));
        auto *form8 = app.window(QStringLiteral("Form8"));
        // Despite the failures, the sequence runs to the end: final caption, full progress, main
        // window shown and settings file still written.
        QCOMPARE(form8->windowTitle(), QStringLiteral("软件初始化完成"));
        QCOMPARE(form8->findChild<QProgressBar *>()->value(), 100);
        QVERIFY(app.window(QStringLiteral("Form1"))->isVisible());
        QVERIFY(QFileInfo::exists(app.dataDir() + QStringLiteral("/qelvo.cgj")));
    }

    void badValuesAffectTheirKeyAlone()
    {
        QTemporaryDir dir;
        // A 100000-character value checks that very long lines survive both reading and rewriting.
        const QString huge(100000, u'长');
        QString text = kFreshSettings;
        // StopC gets a non-numeric value and WorkingC a valid non-default one, so a failure
        // limited to one key can be told apart from a failure of the whole step.
        text.replace(QStringLiteral("StopC=65535"), QStringLiteral("StopC=abc"));
        text.replace(QStringLiteral("WorkingC=255"), QStringLiteral("WorkingC=4242"));
        QByteArray bytes = TextCodec::encode(text);
        // Raw bytes are edited after encoding, so an unclosed header line and a line holding
        // control bytes and 0xff come before the real [Else] header.
        bytes.replace("[Else]", "[Else\r\n\x01\x02\xff garbage line\r\n[Else]");
        bytes += TextCodec::encode(QStringLiteral("[Huge]\r\nValue=") + huge + QStringLiteral("\r\n"));
        QFile file(dir.filePath(QStringLiteral("qelvo.cgj")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        TestApp app(dir.path());
        QVERIFY(app.start());
        // Only the bad StopC is reported; the malformed lines and the huge value must pass without
        // a warning.
        QCOMPARE(app.boxes.warnings.size(), 1);
        const QString message = app.boxes.warnings.first();
        // The location names the section and the key, and the message also quotes the offending
        // line.
        QVERIFY(message.startsWith(kErrorHead + QStringLiteral("\r\n\r\n错误位置:System StopC\r\n错误代码:13\r\n")));
        QVERIFY(message.contains(QStringLiteral("StopC=abc")));
        // The flash colour keeps its design value; the rolling colour of the same step loads.
        QCOMPARE(app.app().context().appearance.flashColor(), 65535u);
        QCOMPARE(app.app().context().appearance.rollingColor(), 4242u);
        QVERIFY(app.window(QStringLiteral("Form1"))->isVisible());

        // The rewritten file keeps the bad value instead of the design value, and keeps the
        // garbage line and the huge value too.
        const QString after = readText(dir.filePath(QStringLiteral("qelvo.cgj")));
        QVERIFY(after.contains(QStringLiteral("StopC=abc\r\n")));
        QVERIFY(!after.contains(QStringLiteral("StopC=65535")));
        QVERIFY(after.contains(QStringLiteral("garbage line")));
        QVERIFY(after.contains(QStringLiteral("Value=") + huge));
    }

    void dataFolderThatTakesNoFiles()
    {
        QTemporaryDir dir;
        // A plain file named blocker makes blocker/data impossible to create, since a path cannot
        // descend through a file.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TestApp app(dir.filePath(QStringLiteral("blocker/data")));
        QVERIFY(app.start());
        // Only the folder creation is reported; the later steps still run, so the windows show and
        // the default rolling colour loads.
        QCOMPARE(app.boxes.warnings.size(), 1);
        QVERIFY(app.boxes.warnings.first().contains(QStringLiteral("错误位置:MkDir\r\n错误代码:75")));
        QVERIFY(app.window(QStringLiteral("Form1"))->isVisible());
        QVERIFY(app.window(QStringLiteral("Form2"))->isVisible());
        QCOMPARE(app.app().context().appearance.rollingColor(), 255u);
    }

    void unreadableSettingsFileIsReportedOnce()
    {
        QTemporaryDir dir;
        // A directory in the settings file's place is reported by a single warning, and it is left
        // where it is.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("qelvo.cgj")));
        TestApp app(dir.path());
        QVERIFY(app.start());
        QCOMPARE(app.boxes.warnings.size(), 1);
        QVERIFY(app.boxes.warnings.first().contains(QStringLiteral("错误位置:qelvo.cgj\r\n错误代码:75")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("qelvo.cgj"))).isDir());
        QVERIFY(app.window(QStringLiteral("Form1"))->isVisible());
        QVERIFY(app.window(QStringLiteral("Form2"))->isVisible());
    }

    void musicCheckAtStartup_data()
    {
        // warnings counts the boxes. Either missing tune gives two identical warnings naming the
        // missing file and turns music off.
        QTest::addColumn<bool>("workingExists");
        QTest::addColumn<bool>("stopExists");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<bool>("musicOn");
        QTest::addRow("both present") << true << true << 0 << true;
        QTest::addRow("finish tune missing: warned twice") << true << false << 2 << false;
        QTest::addRow("rolling tune missing") << false << true << 2 << false;
    }

    void musicCheckAtStartup()
    {
        QFETCH(bool, workingExists);
        QFETCH(bool, stopExists);
        QFETCH(int, warnings);
        QFETCH(bool, musicOn);
        QTemporaryDir dir;
        // Tune files live in the temporary folder; their paths go into [System] as Working and
        // Stop, together with Music=True.
        const QString working = dir.filePath(QStringLiteral("滚动.wav"));
        const QString stop = dir.filePath(QStringLiteral("完毕.wav"));
        // A one-character file is enough for the check to pass, as the both-present row shows.
        if (workingExists)
            QVERIFY(TextCodec::writeFile(working, QStringLiteral("x")));
        if (stopExists)
            QVERIFY(TextCodec::writeFile(stop, QStringLiteral("x")));
        writeSettings(dir.path(),
                      settingsWith(QStringLiteral("Music=True\r\nWorking=%1\r\nStop=%2\r\n").arg(working, stop)));

        TestApp app(dir.path());
        QVERIFY(app.start());
        QCOMPARE(app.boxes.warnings.size(), warnings);
        // No row has both files missing, so when the rolling tune exists the missing one is the
        // finish tune.
        const QString missing = workingExists ? stop : working;
        for (const QString &warning : app.boxes.warnings)
            QCOMPARE(warning, QStringLiteral("找不到音乐文件:") + missing + QStringLiteral(",请重新设置"));
        QCOMPARE(app.app().context().appearance.musicOn(), musicOn);
        // The tunes are opened from their fields whatever the switch says.
        QCOMPARE(app.app().tunes().rollingTune().fileName(), working);
        QCOMPARE(app.app().tunes().finishTune().fileName(), stop);
    }

    void musicWithoutFilesAsksForThem()
    {
        QTemporaryDir dir;
        // Music=True with no tune paths gets a single prompt to choose files instead of the
        // missing-file warnings, and music stays off.
        writeSettings(dir.path(), settingsWith(QStringLiteral("Music=True\r\n")));
        TestApp app(dir.path());
        QVERIFY(app.start());
        QCOMPARE(app.boxes.warnings, QStringList{QStringLiteral("请先选择好音乐文件再点击【开启】按钮")});
        QVERIFY(!app.app().context().appearance.musicOn());
        QCOMPARE(app.app().tunes().rollingTune().fileName(), QString());
    }

    void logoNeverComplains_data()
    {
        // Three values: text that isn't base64, valid base64 that decodes to no picture, and a
        // value the row names as a picture.
        QTest::addColumn<QString>("logo");
        QTest::addRow("not base64") << "@@@ not base64 @@@";
        QTest::addRow("base64 of no picture") << QString::fromLatin1(QByteArray("hello").toBase64());
        QTest::addRow("a picture") << QStringLiteral(
            "Qk06AAAAAAAAADYAAAAoAAAAAQAAAAEAAAABABgAAAAAAAQAAAATCwAAEwsAAAAAAAAAAAAAAAD/AA==");
    }

    void logoNeverComplains()
    {
        QFETCH(QString, logo);
        QTemporaryDir dir;
        // The logo goes into [System]; in every case startup must raise no warning.
        writeSettings(dir.path(), settingsWith(QStringLiteral("Logo=") + logo + QStringLiteral("\r\n")));
        TestApp app(dir.path());
        QVERIFY(app.start());
        QCOMPARE(app.boxes.warnings, QStringList());
        // Decoded in memory: no picture file is left behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("图片"))).entryList(QDir::Files), QStringList());
    }

    void updaterStartsOnlyWhenPresentAndWanted_data()
    {
        // The updater must start only when its file exists and VCheck is 1.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("vcheck");
        QTest::addColumn<bool>("started");
        QTest::addRow("present, checking") << true << "1" << true;
        QTest::addRow("missing") << false << "1" << false;
        QTest::addRow("checking switched off") << true << "0" << false;
    }

    void updaterStartsOnlyWhenPresentAndWanted()
    {
        QFETCH(bool, present);
        QFETCH(QString, vcheck);
        QFETCH(bool, started);
        QTemporaryDir programDir;
        QTemporaryDir dataDir;
        // The expected command line uses this same path, so on Windows the .exe extension must be
        // part of it.
        QString updater = programDir.filePath(QStringLiteral("zaduraviraze_vevudu"));
#ifdef Q_OS_WIN
        updater += QStringLiteral(".exe");
#endif
        if (present)
            QVERIFY(TextCodec::writeFile(updater, QStringLiteral("#!/bin/sh\n")));
        QString settings = kFreshSettings;
        writeSettings(dataDir.path(), settings.replace(QStringLiteral("VCheck=1"), QStringLiteral("VCheck=") + vcheck));

        TestApp app(TestAppOptions{dataDir.path(), 1, QString(), programDir.path(), {}});
        QVERIFY(app.start());
        // One recorded string is expected: the updater path followed by the version and notip.
        QCOMPARE(app.processes->started,
                 started ? QStringList{updater + QStringLiteral(" 5.2.6 notip")} : QStringList());
    }

    void noticeWindowStoresItsBox()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *form2 = app.window(QStringLiteral("Form2"));
        QVERIFY(form2 && form2->isVisible());
        QCOMPARE(form2->windowTitle(), QStringLiteral("Velmora软件工作室微信公众号上线了"));
        auto *box = form2->findChild<QCheckBox *>();
        QCOMPARE(box->text(), QStringLiteral("不再显示此页面"));
        QVERIFY(!box->isChecked());

        // Ticking the box and closing the notice stores WXtip=1 under [Else] in the settings file.
        box->setChecked(true);
        QVERIFY(form2->close());
        QVERIFY(!form2->isVisible());
        const QString settingsFile = app.dataDir() + QStringLiteral("/qelvo.cgj");
        // Ini::read takes the value straight from the file, so this proves the write happened on
        // close.
        QCOMPARE(Ini::read(QStringLiteral("Else"), QStringLiteral("WXtip"), settingsFile), QStringLiteral("1"));

        // The menu item reads the stored value back ("wxtip" in "else") before showing.
        box->setChecked(false);
        findAction(mainWindow(app), QStringLiteral("Velmora软件工作室微信公众号"))->trigger();
        QVERIFY(form2->isVisible());
        // The box shows the stored 1 although it was just cleared, which shows the value came from
        // the file.
        QVERIFY(box->isChecked());
        box->setChecked(false);
        form2->close();
        // Closing with the box cleared writes 0 back.
        QCOMPARE(Ini::read(QStringLiteral("Else"), QStringLiteral("WXtip"), settingsFile), QStringLiteral("0"));
    }

    void commandLineProjectIsHandedOverAfterTheMainWindowShows()
    {
        const QString project = QStringLiteral("/tmp/年会 抽奖.vmprj");
        // The project path holds a space and Chinese characters. The handler records whether Form1
        // was already visible when the request arrived.
        TestApp app(TestAppOptions{QString(), 1, project, QString(), {}});
        QStringList handed;
        bool mainShown = false;
        connect(&app.app(), &VelmoraApplication::commandLineProjectRequested, this, [&](const QString &path) {
            handed.append(path);
            mainShown = app.window(QStringLiteral("Form1"))->isVisible();
        });
        QVERIFY(app.start());
        // Exactly one hand-over, with the path unchanged.
        QCOMPARE(handed, QStringList{project});
        QVERIFY(mainShown);
    }

    void closingTheStartupWindowEndsTheProgram()
    {
        TestApp app;
        QSignalSpy quit(&app.app(), &VelmoraApplication::quitRequested);
        QSignalSpy finished(&app.app(), &VelmoraApplication::startupFinished);
        app.app().start();
        // Closing the startup window mid-sequence must request quit exactly once.
        QVERIFY(app.window(QStringLiteral("Form8"))->close());
        QCOMPARE(quit.size(), 1);
        // A bounded wait for something that must not happen: the remaining steps never run.
        QVERIFY(!finished.wait(300));
        // Form1 is never shown because the sequence stopped.
        QVERIFY(!app.window(QStringLiteral("Form1"))->isVisible());
    }

    void exitMenuEndsTheProgram()
    {
        TestApp app;
        QVERIFY(app.start());
        QSignalSpy quit(&app.app(), &VelmoraApplication::quitRequested);
        // Emitting exitRequested directly starts the exit path without going through the menu.
        // QTRY_COMPARE keeps the event loop running until quit is requested.
        emit mainWindow(app)->exitRequested();
        QTRY_COMPARE(quit.size(), 1); // after the usage ping
    }

    void commandLine()
    {
        // Besides the two options, the remaining arguments are joined with one space into the
        // project path: "/a b/年会" and "抽奖.vmprj" give "/a b/年会 抽奖.vmprj".
        const LaunchOptions options = parseCommandLine(
            {QStringLiteral("velmora"), QStringLiteral("--data-dir"), QStringLiteral("/d"), QStringLiteral("--seed"),
             QStringLiteral("7"), QStringLiteral("/a b/年会"), QStringLiteral("抽奖.vmprj")});
        QCOMPARE(options.dataDir, QStringLiteral("/d"));
        // The seed text "7" is parsed into an optional quint64.
        QCOMPARE(options.seed, std::optional<quint64>(7));
        QCOMPARE(options.projectPath, QStringLiteral("/a b/年会 抽奖.vmprj"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
