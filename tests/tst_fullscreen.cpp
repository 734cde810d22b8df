/*
 * Exercises the full-screen draw window, its box editor and their links to the main window, each
 * test through a fresh Session. Session starts the app under test on a fixed clock, finds the main
 * window, the full-screen window and the editor by object name, and shares the draw session among
 * them. Tests drive the full-screen window with key clicks and read its state back through the
 * session, the mode menu checkmarks and settings read from the data folder. Editor tests move the
 * box with buttonDown, pointerMoved and buttonUp calls, or with real mouse events on the picture,
 * then check the stored box and the rectangle shown full screen.
 */
#include "DataPaths.h"
#include "DrawSession.h"
#include "FullScreenEditor.h"
#include "FullScreenWindow.h"
#include "MainWindow.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TestApp.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

using SettingsSchema::Key;

class TestFullScreen : public QObject
{
    Q_OBJECT

private:
    // Per-test fixture: building one starts the app, and its TestApp member owns it until the test
    // returns, so no state carries over between tests.
    struct Session
    {
        Session()
        {
            // The clock is set before start() so every timestamp the app writes comes from this
            // fixed value; the expected log line in the first test depends on it.
            app.clock.value = QDateTime(QDate(2026, 3, 2), QTime(10, 20, 30));
            // On a failed start the pointers stay null, ready() is false, and each test's
            // QVERIFY(s.ready()) stops it before anything is dereferenced.
            if (!app.start())
                return;
            form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
            full = qobject_cast<FullScreenWindow *>(app.window(QStringLiteral("Form4")));
            editor = qobject_cast<FullScreenEditor *>(app.window(QStringLiteral("FrmSetFull")));
            session = &app.app().session();
            if (form)
                form->show();
        }
        bool ready() const { return form && full && editor && session; }
        QAction *item(const char *name) const { return form->action(QString::fromLatin1(name)); }
        // Builds a new Settings over the settings file on each call, so a read sees what the app
        // has written so far.
        Settings settings() const { return Settings(DataPaths(app.dataDir()).settingsFile()); }
        // Keys go straight to the full-screen window, whether or not it is visible or focused.
        void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const { QTest::keyClick(full, key, modifiers); }
        // Returns the checked names among the three mode items in menu order; the tests expect
        // exactly one, so more than one checkmark fails the comparison.
        QStringList marks() const
        {
            QStringList marked;
            for (const char *name : {"mnuSimpleMode", "mnuAdvancedMode", "mnuFullScreenMode"}) {
                if (item(name)->isChecked())
                    marked.append(QString::fromLatin1(name));
            }
            return marked;
        }

        TestApp app;
        MainWindow *form = nullptr;
        FullScreenWindow *full = nullptr;
        FullScreenEditor *editor = nullptr;
        DrawSession *session = nullptr;
    };

private slots:
    // Test mode points QStandardPaths at test locations, so the tests do not touch the user's real
    // data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The space bar alternates start and stop. Each stop adds one line to the window's result log,
    // and the newest line goes first, both in resultLog() and in the txtLog text.
    void spaceThreeTimesLogsOneLineOnTop()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->loadNames({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")},
                             QStringLiteral("一班.txt"));
        s.item("mnuFullScreenMode")->trigger();
        QVERIFY(s.full->isVisible());
        QVERIFY(!s.form->isVisible());
        QCOMPARE(s.marks(), QStringList{QStringLiteral("mnuFullScreenMode")});
        QCOMPARE(s.full->findChild<QLabel *>(QStringLiteral("lblCount"))->text(), QStringLiteral("候选人数:3人"));

        s.key(Qt::Key_Space);
        QVERIFY(s.session->rolling());
        s.key(Qt::Key_Space);
        QVERIFY(!s.session->rolling());
        const QString first = s.session->display();
        s.key(Qt::Key_Space);
        QVERIFY(s.session->rolling());
        QCOMPARE(s.full->resultLog().size(), 1);
        // The expected line has the fixed clock's time, three spaces, the name file and the result
        // that the stop left on display.
        QCOMPARE(s.full->resultLog().first(), QStringLiteral("2026-03-02 10:20:30   从 一班.txt 抽到 ") + first);
        s.key(Qt::Key_Space);
        QCOMPARE(s.full->resultLog().size(), 2);
        // After the fourth key there are two lines, and the first one holds the second result, so
        // new entries are put in front.
        QVERIFY(s.full->resultLog().first().endsWith(s.session->display()));
        QVERIFY(s.full->findChild<QTextEdit *>(QStringLiteral("txtLog"))
                    ->toPlainText()
                    .startsWith(s.full->resultLog().first()));
        // The main window's own confirm is not this window's result.
        s.session->start();
        // The count stays at 2 after this start and confirm.
        s.session->confirm();
        QCOMPARE(s.full->resultLog().size(), 2);
    }

    // With no name file loaded, space only warns. After number mode is set up and applied in the
    // main window, the same key starts a roll with no second warning.
    void spaceDrawsNumbersWithoutANameFile()
    {
        Session s;
        QVERIFY(s.ready());
        s.key(Qt::Key_Space);
        QCOMPARE(s.app.boxes.warnings, QStringList{QStringLiteral("还没有选定姓名文件,无法进行抽取")});
        s.form->findChild<QRadioButton *>(QStringLiteral("optNumber"))->click();
        s.form->findChild<QLineEdit *>(QStringLiteral("txtsz"))->setText(QStringLiteral("1"));
        s.form->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("5"));
        s.form->findChild<QLineEdit *>(QStringLiteral("Text10"))->setText(QStringLiteral("1"));
        // Applying these three fields through szfw gives a pool of five candidates, checked on the
        // next line.
        s.form->findChild<QPushButton *>(QStringLiteral("szfw"))->click();
        QCOMPARE(s.session->candidateCount(), 5);
        s.key(Qt::Key_Space);
        // If the roll did not start, the failure message lists every warning shown so far.
        QVERIFY2(s.session->rolling(), qPrintable(s.app.boxes.warnings.join(u'|')));
        QCOMPARE(s.app.boxes.warnings.size(), 1);
    }

    // The lblDisplay label copies both the text and the colour of the session display.
    void mirrorFollowsTheSessionDisplay()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->loadNames({QStringLiteral("甲"), QStringLiteral("乙")}, QStringLiteral("名单.txt"));
        s.session->start();
        s.session->confirm();
        auto *mirror = s.full->findChild<QLabel *>(QStringLiteral("lblDisplay"));
        QCOMPARE(mirror->text(), s.session->display());
        // displayColor() holds red in the low byte, green in the next one and blue in bits 16 to
        // 23. The test rebuilds a QColor in that order and compares RGB only, with alpha masked
        // off.
        QCOMPARE(mirror->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF,
                 QColor(int(s.session->displayColor() & 0xFF), int((s.session->displayColor() >> 8) & 0xFF),
                        int((s.session->displayColor() >> 16) & 0xFF))
                         .rgb()
                     & 0xFFFFFF);
    }

    // Ctrl+L makes the display font 2 points larger. Ctrl+M followed by Return takes 4 off that,
    // ending 2 below the start. Ctrl+M stops at a floor of at least 1 point.
    void fontStepsHaveALowerBound()
    {
        Session s;
        QVERIFY(s.ready());
        const int start = s.full->displayPointSize();
        s.key(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(s.full->displayPointSize(), start + 2);
        s.key(Qt::Key_M, Qt::ControlModifier);
        s.key(Qt::Key_Return);
        QCOMPARE(s.full->displayPointSize(), start - 2);
        // This lowers the size until it is below 2. A further Ctrl+M must then leave it unchanged,
        // which shows there is a floor.
        while (s.full->displayPointSize() >= 2)
            s.key(Qt::Key_M, Qt::ControlModifier);
        const int bottom = s.full->displayPointSize();
        QVERIFY(bottom >= 1);
        s.key(Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(s.full->displayPointSize(), bottom);
    }

    // Each row gives the main window's state before full screen and the mode item that must be
    // checked again after Escape.
    void escapeRestoresTheMainWindow_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QString>("mark");
        QTest::addRow("normal") << false << QStringLiteral("mnuSimpleMode");
        QTest::addRow("maximised") << true << QStringLiteral("mnuAdvancedMode");
    }

    void escapeRestoresTheMainWindow()
    {
        QFETCH(bool, maximised);
        QFETCH(QString, mark);
        Session s;
        QVERIFY(s.ready());
        // Triggering the advanced mode item maximises the main window. The other row keeps the
        // default simple mode.
        if (maximised)
            s.item("mnuAdvancedMode")->trigger();
        QCOMPARE(s.marks(),
                 QStringList{maximised ? QStringLiteral("mnuAdvancedMode") : QStringLiteral("mnuSimpleMode")});
        s.item("mnuFullScreenMode")->trigger();
        s.key(Qt::Key_Escape);
        QVERIFY(!s.full->isVisible());
        QVERIFY(s.form->isVisible());
        // Escape hides the full-screen window, shows the main window again and puts the checkmark
        // back on the mode that was active before.
        QCOMPARE(s.marks(), QStringList{mark});
    }

    // In split-screen mode both windows are visible. close() returns false because the close is
    // refused, yet the window hides, and the app still returns the same object for its name.
    void closingOnlyHides()
    {
        Session s;
        QVERIFY(s.ready());
        s.item("mnuSplitScreenMode")->trigger();
        QVERIFY(s.full->isVisible());
        QVERIFY(s.form->isVisible());
        QVERIFY(!s.full->close());
        QVERIFY(!s.full->isVisible());
        // The window was not destroyed, so later mode switches can show it again.
        QCOMPARE(s.app.app().window(QStringLiteral("Form4")), s.full);
    }

    // The drag anchors the box at the press point and sizes it by the distance moved. A press at
    // 5000,4000 and a move to 3000,3000 give a 2000 by 1000 box whose top-left is still 5000,4000.
    void editorDragGrowsFromTheAnchor()
    {
        Session s;
        QVERIFY(s.ready());
        s.editor->init();
        const QRect design = s.editor->box();
        // Without "设置抽取框位置" a drag changes nothing.
        s.editor->buttonDown(Qt::LeftButton, QPoint(5000, 4000));
        s.editor->pointerMoved(QPoint(3000, 3000));
        s.editor->buttonUp();
        QCOMPARE(s.editor->box(), design);

        auto *setBox = s.editor->findChild<QPushButton *>(QStringLiteral("cmdSetBox"));
        setBox->click();
        // While the editor waits for a drag the button is disabled. Releasing the mouse ends the
        // setting and enables it again.
        QVERIFY(!setBox->isEnabled());
        s.editor->buttonDown(Qt::LeftButton, QPoint(5000, 4000));
        s.editor->pointerMoved(QPoint(3000, 3000));
        s.editor->buttonUp();
        QCOMPARE(s.editor->box(), QRect(5000, 4000, 2000, 1000));
        QVERIFY(setBox->isEnabled());
        QVERIFY(!s.editor->isSetting());

        // A right click while setting cancels without moving the box.
        setBox->click();
        // A right button press leaves setting mode at once and keeps the previous box.
        s.editor->buttonDown(Qt::RightButton, QPoint(100, 100));
        QVERIFY(!s.editor->isSetting());
        QCOMPARE(s.editor->box(), QRect(5000, 4000, 2000, 1000));
    }

    // Real mouse events on the picture are scaled into box units by 15. The press at 300,200
    // becomes 4500,3000, and the 40 by 60 pixel move becomes a 600 by 900 box.
    void editorMouseDragOverThePicture()
    {
        Session s;
        QVERIFY(s.ready());
        s.editor->init();
        s.editor->show();
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdSetBox"))->click();
        QWidget *picture = s.editor->findChild<QLabel *>(QStringLiteral("Image1"));
        QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(300, 200));
        // The move event is sent by hand so that it carries the left button as held, which QTest's
        // mouseMove does not do.
        QMouseEvent move(QEvent::MouseMove, QPointF(340, 260), picture->mapToGlobal(QPointF(340, 260)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(picture, &move);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(340, 260));
        QCOMPARE(s.editor->box(), QRect(4500, 3000, 600, 900));
    }

    // The saved box sets where the drawn name appears full screen, scaled down by 15. A box at
    // 1500,3000 of 3000 by 1500 is shown at 100,200 with size 200 by 100.
    void savedBoxGovernsTheFullScreenText()
    {
        Session s;
        QVERIFY(s.ready());
        s.editor->init();
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdSetBox"))->click();
        s.editor->buttonDown(Qt::LeftButton, QPoint(1500, 3000));
        s.editor->pointerMoved(QPoint(4500, 4500));
        s.editor->buttonUp();
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
        const Settings settings = s.settings();
        // The drag gives a box 3000 wide and 1500 high. BackgroundLX stores the left edge and
        // BackgroundY stores the height.
        QCOMPARE(settings.read(Key::BackgroundLX), QStringLiteral("1500"));
        QCOMPARE(settings.read(Key::BackgroundY), QStringLiteral("1500"));
        settings.write(Key::IfUseOwnBackground, QStringLiteral("1"));
        // A stored picture that is not there does not keep the window from opening.
        settings.write(Key::Background, QStringLiteral("不存在.jpg"));

        // The long name checks that the label is still kept inside the box.
        s.session->loadNames({QStringLiteral("欧阳长名字的候选人")}, QStringLiteral("名单.txt"));
        s.item("mnuFullScreenMode")->trigger();
        QVERIFY(s.full->isVisible());
        QCOMPARE(s.full->drawBox(), std::optional<QRect>(QRect(100, 200, 200, 100)));
        s.key(Qt::Key_Space);
        s.key(Qt::Key_Space);
        auto *mirror = s.full->findChild<QLabel *>(QStringLiteral("lblDisplay"));
        QCOMPARE(mirror->text(), QStringLiteral("欧阳长名字的候选人"));
        QVERIFY2(QRect(100, 200, 200, 100).contains(mirror->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(mirror->x())
                                .arg(mirror->y())
                                .arg(mirror->width())
                                .arg(mirror->height())));

        // Switched off, the text is centred on the screen again.
        settings.write(Key::IfUseOwnBackground, QStringLiteral("0"));
        s.key(Qt::Key_Escape);
        s.item("mnuFullScreenMode")->trigger();
        // With the setting switched off, drawBox() is empty after the window opens again.
        QVERIFY(!s.full->drawBox());
    }

    // The four keys give left, top, width and height in that order. Cancel throws away the dragged
    // box, so both the settings and a new init() still give the stored one.
    void cancelKeepsTheStoredBox()
    {
        Session s;
        QVERIFY(s.ready());
        const Settings settings = s.settings();
        settings.write(Key::BackgroundLX, QStringLiteral("600"));
        settings.write(Key::BackgroundLY, QStringLiteral("750"));
        settings.write(Key::BackgroundX, QStringLiteral("3000"));
        settings.write(Key::BackgroundY, QStringLiteral("1500"));
        s.editor->init();
        QCOMPARE(s.editor->box(), QRect(600, 750, 3000, 1500));
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdSetBox"))->click();
        s.editor->buttonDown(Qt::LeftButton, QPoint(10, 10));
        s.editor->pointerMoved(QPoint(20, 20));
        s.editor->buttonUp();
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QCOMPARE(settings.read(Key::BackgroundLX), QStringLiteral("600"));
        s.editor->init();
        QCOMPARE(s.editor->box(), QRect(600, 750, 3000, 1500));
    }

    // The chosen picture is copied into the data folder's picture folder and known by its file
    // name. A file that cannot be opened as a picture warns once and keeps the earlier choice.
    void choosingAPictureCopiesItIn()
    {
        Session s;
        QVERIFY(s.ready());
        QTemporaryDir outside;
        const QString source = QDir(outside.path()).filePath(QStringLiteral("舞台.bmp"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(source, "BMP"));
        const QString broken = QDir(outside.path()).filePath(QStringLiteral("坏.jpg"));
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        s.editor->init();
        // The scripted dialog answers the two open requests in order: the valid picture first,
        // then the broken file.
        s.app.dialogs->openAnswers = {source, broken};
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdChoosePicture"))->click();
        const QString copied = QDir(DataPaths(s.app.dataDir()).pictureFolder()).filePath(QStringLiteral("舞台.bmp"));
        QVERIFY(QFileInfo::exists(copied));
        QCOMPARE(s.editor->pictureName(), QStringLiteral("舞台.bmp"));
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdChoosePicture"))->click();
        // Only the second choice warned, and the warning starts with the fixed error text.
        QCOMPARE(s.app.boxes.warnings.size(), 1);
        QVERIFY(
            s.app.boxes.warnings.first().startsWith(QStringLiteral("打开图片时出现错误,请与Velmora软件工作室联系")));
        QCOMPARE(s.editor->pictureName(), QStringLiteral("舞台.bmp"));
        s.editor->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
        // Save writes only the file name, not the path outside the data folder.
        QCOMPARE(s.settings().read(Key::Background), QStringLiteral("舞台.bmp"));
    }
};

QTEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
