/*
 * Tests for the help menu. Most tests start a TestApp, find an action on the Form1 window by
 * object name, trigger it, and then check what the fakes recorded: processes started, URLs and
 * documents opened, and message boxes shown. The program folder and data folder are temporary
 * directories, so each row can decide whether the updater, the manual page or a settings file
 * exists. The last two tests skip the app. One drives ManualWindow directly and the other inspects
 * the manual folder produced by the build.
 */
#include "TestApp.h"

#include "ManualPictures.h"
#include "ManualWindow.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Returns null if the Form1 window is not open or has no QAction with that object name. Only
// entriesAreEnabled checks the result before using it.
QAction *menuItem(TestApp &app, const char *name)
{
    QWidget *main = app.window(QStringLiteral("Form1"));
    return main ? main->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
}

// The updater is looked for beside the program, so the expected name follows the platform: with
// the .exe suffix on Windows and without it elsewhere.
QString updaterIn(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder + QStringLiteral("/zaduraviraze_vevudu.exe");
#else
    return folder + QStringLiteral("/zaduraviraze_vevudu");
#endif
}

} // namespace

class tst_help : public QObject
{
    Q_OBJECT

private slots:
    // One row per help action, and each row is named after the action's object name.
    void entriesAreEnabled_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *name : {"mnuHelp", "mnuUpdate", "mnuAbout", "mnuStudio"})
            QTest::addRow("%s", name) << QString::fromLatin1(name);
    }

    // Each row starts a fresh app, so every help entry must exist and be enabled straight after
    // start-up, with no other action taken first.
    void entriesAreEnabled()
    {
        QFETCH(QString, item);
        TestApp app;
        QVERIFY(app.start());
        QAction *action = menuItem(app, qPrintable(item));
        QVERIFY(action);
        QVERIFY(action->isEnabled());
    }

    void updaterFromTheMenu_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addRow("beside the program") << true;
        QTest::addRow("absent") << false;
    }

    // With the updater present, exactly one start is expected: the updater path followed by a
    // space and the version, and no warning. When it is absent, nothing is started and a single
    // warning names the missing path in native separators.
    void updaterFromTheMenu()
    {
        QFETCH(bool, present);
        QTemporaryDir programDir;
        const QString updater = updaterIn(programDir.path());
        if (present)
            QVERIFY(TextCodec::writeFile(updater, QStringLiteral("#!/bin/sh\n")));
        // The fourth option is the program folder, so the updater lookup happens inside the
        // temporary directory.
        TestApp app(TestAppOptions{QString(), 1, QString(), programDir.path(), {}});
        QVERIFY(app.start());
        // Start-up's own start (with "notip") is not the menu's.
        app.processes->started.clear();
        menuItem(app, "mnuUpdate")->trigger();
        if (present) {
            QCOMPARE(app.processes->started, QStringList{updater + QStringLiteral(" 5.2.6")});
            QCOMPARE(app.boxes.warnings, QStringList());
        } else {
            QCOMPARE(app.processes->started, QStringList());
            QCOMPARE(app.boxes.warnings.size(), 1);
            QVERIFY(app.boxes.warnings.first().contains(QStringLiteral("没有附带更新程序")));
            QVERIFY(app.boxes.warnings.first().contains(QDir::toNativeSeparators(updater)));
        }
    }

    // The About box must be a single information box whose text has the version, a licence word,
    // the data folder in native separators, and the Qt version the program is running against.
    void aboutNamesVersionLicenceFolderAndQt()
    {
        TestApp app;
        QVERIFY(app.start());
        menuItem(app, "mnuAbout")->trigger();
        QCOMPARE(app.boxes.informations.size(), 1);
        const QString text = app.boxes.informations.first();
        QVERIFY2(text.contains(QStringLiteral("V5.2.6")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("许可")));
        QVERIFY(text.contains(QDir::toNativeSeparators(app.dataDir())));
        QVERIFY(text.contains(QString::fromLatin1(qVersion())));
    }

    // The rows cover three cases: no settings file gives the default site; an ApiBase entry makes
    // the program open only the scheme and host of that address, with its path and query dropped
    // and a trailing slash kept; a HomePage entry is opened exactly as written. Settings text uses
    // CRLF line ends.
    void homePage_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("opened");
        QTest::addRow("default: the service's site") << QString() << "http://127.0.0.1:8080/";
        QTest::addRow("moved service") << "[Web]\r\nApiBase=https://draw.example.org/index.php?s=/api/qelvo/\r\n"
                                       << "https://draw.example.org/";
        QTest::addRow("own page") << "[Web]\r\nHomePage=https://velmora.example.org/studio\r\n"
                                  << "https://velmora.example.org/studio";
    }

    // The settings file is written only for non-empty rows. The default row therefore runs with no
    // file at all rather than with an empty one.
    void homePage()
    {
        QFETCH(QString, settings);
        QFETCH(QString, opened);
        QTemporaryDir dataDir;
        if (!settings.isEmpty())
            QVERIFY(TextCodec::writeFile(dataDir.filePath(QStringLiteral("qelvo.cgj")), settings));
        TestApp app(dataDir.path());
        QVERIFY(app.start());
        menuItem(app, "mnuStudio")->trigger();
        // Exactly one URL must be opened, which also shows the menu does not open a second page.
        QCOMPARE(app.processes->urls, QStringList{opened});
    }

    void manual_data()
    {
        QTest::addColumn<bool>("shipped");
        QTest::addRow("in the browser") << true;
        QTest::addRow("missing") << false;
    }

    // If the page is shipped, triggering help opens it through the process fake as an external
    // document, and the built-in frmManual window is either never made or stays hidden. If it is
    // missing, nothing opens and one warning is shown.
    void manual()
    {
        QFETCH(bool, shipped);
        QTemporaryDir programDir;
        const QString page = programDir.filePath(QStringLiteral("manual/index.html"));
        if (shipped) {
            // The manual subfolder is made first so that index.html can be written inside it.
            QVERIFY(QDir(programDir.path()).mkdir(QStringLiteral("manual")));
            QVERIFY(TextCodec::writeFile(page, QStringLiteral("<html><body><h1>操作说明</h1></body></html>")));
        }
        TestApp app(TestAppOptions{QString(), 1, QString(), programDir.path(), {}});
        QVERIFY(app.start());
        menuItem(app, "mnuHelp")->trigger();
        // The lookup happens before the branch, but its result is used only when the manual is
        // shipped.
        QWidget *window = app.window(QStringLiteral("frmManual"));
        if (!shipped) {
            QCOMPARE(app.processes->documents, QStringList());
            QCOMPARE(app.boxes.warnings.size(), 1);
            QVERIFY(app.boxes.warnings.first().contains(QStringLiteral("找不到操作说明")));
            return;
        }
        QCOMPARE(app.processes->documents, QStringList{page});
        QVERIFY(!window || !window->isVisible());
    }

    // Without a browser the program's own window reads the manual, pictures and links included.
    void manualWindowShowsThePage()
    {
        // The page is written as raw UTF-8 bytes with a charset meta tag, so the browser widget
        // has to honour that declaration to show the Chinese text.
        QTemporaryDir folder;
        const QString page = folder.filePath(QStringLiteral("index.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h1>操作说明</h1><p>导入姓名</p>"
                                  "</body></html>")
                       .toUtf8());
        file.close();
        // over gives showPage a window with a known geometry to place the manual window against.
        QWidget over;
        over.setGeometry(100, 100, 800, 600);
        ManualWindow window;
        window.showPage(page, &over);
        QVERIFY(window.isVisible());
        auto *browser = window.findChild<QTextBrowser *>(QStringLiteral("txtManual"));
        QVERIFY(browser);
        QCOMPARE(browser->source(), QUrl::fromLocalFile(page));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("导入姓名")));
        // Escape must hide the window, so the manual window handles the key itself.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // The build draws the pictures with the program itself; every picture the manual shows is
    // there, has something on it, and the page names every picture.
    void builtManualHasEveryPicture()
    {
        // The macro holds the folder of the manual as the build produced it, not a temporary copy.
        const QDir manual(QStringLiteral(VELMORA_MANUAL_DIR));
        QFile page(manual.filePath(QStringLiteral("index.html")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        const QStringList pictures = manualPictureNames();
        // The lower bound of eight keeps an empty or shrunken name list from letting the loop pass
        // without checking anything.
        QVERIFY(pictures.size() >= 8);
        for (const QString &name : pictures) {
            // The page must reference each picture as a double-quoted src attribute with exactly
            // that file name.
            QVERIFY2(html.contains(QStringLiteral("src=\"") + name + u'"'), qPrintable(name));
            const QImage image(manual.filePath(name));
            // A missing or unreadable file gives a null QImage of width 0, so this line also
            // catches pictures that were never produced.
            QVERIFY2(image.width() >= 100 && image.height() >= 50, qPrintable(name));
            // A window, not an empty surface: more than a handful of colours.
            QSet<QRgb> colours;
            // Every third pixel in each direction is sampled. A 300×150 picture gives 100×50 =
            // 5000 samples.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    colours.insert(image.pixel(x, y));
            QVERIFY2(colours.size() > 4, qPrintable(name));
        }
    }
};

QTEST_MAIN(tst_help)
#include "tst_help.moc"
