/*
 * Drives the real main window through a TestApp and checks its layout: the compact strip it starts
 * in, the maximized view, box height steps and dragging, font size steps, display alignment, the
 * centring of names with trailing blanks, and the layout word a project file stores. Each test
 * builds its own Session, which starts the program, finds the window named Form1, the draw session
 * and the ProjectIo object, and shows the window. Every test checks ready() before touching
 * anything, because a failed start leaves those pointers null. Expected geometry is written in
 * twips and passed through px, so it meets the layout's own conversion. The screenshot test runs
 * only when an environment variable names a folder.
 */
#include "DrawSession.h"
#include "MainLayout.h"
#include "MainWindow.h"
#include "ProjectIo.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Converts a twip length to whole pixels with MainLayout's conversion, so an expected value is
// rounded the same way as the widget positions the layout sets.
int px(double twips)
{
    return MainLayout::toPixels(twips);
}

// The program with its main window shown as it starts: the compact strip.
struct Session
{
    // On a failed start the constructor returns at once and leaves form, session and io null;
    // ready() then reports false and the test stops at its first QVERIFY.
    Session()
    {
        if (!app.start())
            return;
        // qobject_cast yields null when no Form1 window exists or it is not a MainWindow, and
        // ready() then fails.
        form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
        session = &app.app().session();
        io = app.app().findChild<ProjectIo *>();
        // The window is shown only when it was found. Geometry such as frameGeometry is then
        // measured on a window that is on screen.
        if (form)
            form->show();
    }
    bool ready() const { return form && session && io; }

    // Looks a child of the main window up by object name. It returns null when no child has that
    // name or the child is of another type, and it needs ready() to be true because form is
    // dereferenced.
    template<typename T = QWidget>
    T *get(const char *name) const
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    // Reaches a menu item by its object name through MainWindow::action, not by its caption.
    QAction *item(const char *name) const { return form->action(QString::fromLatin1(name)); }
    // Lists the checked view-mode items in a fixed order, so one comparison checks both which item
    // is marked and that no other one is. The floating mode item is not looked at.
    QStringList marks() const
    {
        QStringList marked;
        for (const char *name : {"mnuSimpleMode", "mnuAdvancedMode", "mnuFullScreenMode"}) {
            if (item(name)->isChecked())
                marked.append(QString::fromLatin1(name));
        }
        return marked;
    }
    // The button caption names the view the button switches to: "高级>>" in the compact strip,
    // "<<简洁" when maximized.
    QString caption() const { return get<QPushButton>("cmdup")->text(); }
    // The window's outer size, title bar and borders included, as the layout measures it.
    QSize outer() const { return form->frameGeometry().size(); }
    double outerWidthTwips() const { return MainLayout::toTwips(outer().width()); }
    // showNormal comes first so a maximized window will take the new size. The border difference
    // between the outer and inner size is then subtracted. For example, an outer width 16 px
    // larger than the inner one gives resize(px(width) - 16, …), so the outer frame ends up at the
    // requested twips.
    void resizeTwips(double width, double height) const
    {
        form->showNormal();
        const QSize frame = outer() - form->size();
        form->resize(px(width) - frame.width(), px(height) - frame.height());
    }
    QLabel *display() const { return get<QLabel>("Label1"); }
    // The display's left edge inside the box as the layout would centre it.
    int centredLeft() const { return (get("Shape1")->width() - display()->width()) / 2; }

    TestApp app;
    MainWindow *form = nullptr;
    DrawSession *session = nullptr;
    ProjectIo *io = nullptr;
};
} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The compact strip's design values. The start button at 3000 twips sits 225 twips below the
    // box bottom, 600 + 2175 = 2775.
    void startsAsTheCompactStrip()
    {
        Session s;
        QVERIFY(s.ready());
        QCOMPARE(s.outer().height(), px(4395));
        QCOMPARE(s.caption(), QStringLiteral("高级>>"));
        QCOMPARE(s.marks(), QStringList{QStringLiteral("mnuSimpleMode")});
        QCOMPARE(s.get("Shape1")->geometry().topLeft(), QPoint(px(3120), px(600)));
        QCOMPARE(s.get("Shape1")->height(), px(2175));
        QCOMPARE(s.get("cmdGetRandomLine")->y(), px(3000));
        QCOMPARE(s.get("Frame3")->y(), px(3720));
        QCOMPARE(s.get("Frame1")->y(), px(3720));
    }

    void viewModesAndTheirMarks()
    {
        Session s;
        QVERIFY(s.ready());
        s.item("mnuAdvancedMode")->trigger();
        QVERIFY(s.form->isMaximized());
        // QTRY_VERIFY polls, because the enlarged frame is reported only after further events have
        // run. A plain check straight after the trigger could still see the old height.
        QTRY_VERIFY(s.outer().height() > px(4395));
        QCOMPARE(s.caption(), QStringLiteral("<<简洁"));
        QCOMPARE(s.marks(), QStringList{QStringLiteral("mnuAdvancedMode")});
        // The frames fill the window, the lists keep to its right edge.
        const QWidget *lists = s.get("Frame3");
        // The list frame is placed from the window's own outer width: its left edge lies 3495 +
        // 270 twips in from the right edge. Frame1 stretches to the outer width less 4100.
        QCOMPARE(lists->x(), px(s.outerWidthTwips() - 3495 - 270));
        QCOMPARE(s.get("Frame1")->width(), px(s.outerWidthTwips() - 4100));

        // The button back: a little wider than the menu's strip.
        QTest::mouseClick(s.get<QPushButton>("cmdup"), Qt::LeftButton);
        QVERIFY(!s.form->isMaximized());
        // Leaving the maximized view by the button gives 14295 twips of width. The menu item below
        // gives 13845, so the two ways back differ by 450 twips.
        QCOMPARE(s.outer(), QSize(px(14295), px(4395)));
        QCOMPARE(s.caption(), QStringLiteral("高级>>"));
        QCOMPARE(s.marks(), QStringList{QStringLiteral("mnuSimpleMode")});

        QTest::mouseClick(s.get<QPushButton>("cmdup"), Qt::LeftButton);
        QVERIFY(s.form->isMaximized());
        QCOMPARE(s.marks(), QStringList{QStringLiteral("mnuAdvancedMode")});
        s.item("mnuSimpleMode")->trigger();
        QVERIFY(!s.form->isMaximized());
        QCOMPARE(s.outer(), QSize(px(13845), px(4395)));
        QCOMPARE(s.caption(), QStringLiteral("高级>>"));
        QCOMPARE(s.marks(), QStringList{QStringLiteral("mnuSimpleMode")});
    }

    void boxHeightItems()
    {
        Session s;
        QVERIFY(s.ready());
        QWidget *box = s.get("Shape1");
        QWidget *start = s.get("cmdGetRandomLine");
        // At the design height "减小宽度" does nothing.
        s.item("mnuNarrowerBox")->trigger();
        // The box grows and shrinks in 100 twip steps from 2175, and the start button follows at
        // 225 twips below the box bottom: 2275 puts it at 3100. The drag bar Tuodong stays at
        // 2700.
        QCOMPARE(box->height(), px(2175));
        QCOMPARE(start->y(), px(3000));
        s.item("mnuWiderBox")->trigger();
        QCOMPARE(box->height(), px(2275));
        QCOMPARE(start->y(), px(3100));
        QCOMPARE(s.get("Tuodong")->y(), px(2700));
        s.item("mnuNarrowerBox")->trigger();
        QCOMPARE(box->height(), px(2175));
        QCOMPARE(start->y(), px(3000));

        // The drag bar: pressed 3 pixels into it, let go 60 pixels lower on the window.
        QWidget *bar = s.get("Tuodong");
        // The press at y 3 and the release at y 63 are a 60 pixel drag. The bar moves by exactly
        // those pixels, and the box takes a height of px(3060).
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(20, 3));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(20, 63));
        QCOMPARE(bar->y(), px(2700) + 60);
        QCOMPARE(box->height(), px(2700 + 900 - 540));
        QCOMPARE(start->y(), box->y() + box->height() + px(225));

        // The normal-size item undoes both the menu steps and the drag, and puts the bar back at
        // its design position.
        s.item("mnuNormalBox")->trigger();
        QCOMPARE(box->height(), px(2175));
        QCOMPARE(bar->y(), px(2700));
    }

    void fontSteps()
    {
        Session s;
        QVERIFY(s.ready());
        QLabel *display = s.display();
        QCOMPARE(display->font().pointSizeF(), 72.0);
        s.item("mnuDisplayFontUp")->trigger();
        // Each display step is 5 points. Of the 20 presses, 15 take 77 down to 2, and the rest
        // change nothing.
        QCOMPARE(display->font().pointSizeF(), 77.0);
        for (int i = 0; i < 20; ++i)
            s.item("mnuDisplayFontDown")->trigger();
        // 77, 72, … 7, 2: below 5 no further step.
        QCOMPARE(display->font().pointSizeF(), 2.0);
        // The display is re-centred after every size change, not only when the window is resized.
        QCOMPARE(display->x(), s.centredLeft());
        s.item("mnuDisplayFontReset")->trigger();
        QCOMPARE(display->font().pointSizeF(), 72.0);
        QCOMPARE(display->x(), s.centredLeft());

        auto *result = s.get<QPlainTextEdit>("Text2");
        auto *awards = s.get<QPlainTextEdit>("Text9");
        QCOMPARE(result->font().pointSizeF(), 15.75);
        s.item("mnuBatchFontUp")->trigger();
        // The batch step also moves 5 points and applies to both the result field Text2 and the
        // awards field Text9. Ten presses stop at 0.75 after four of them.
        QCOMPARE(result->font().pointSizeF(), 20.75);
        QCOMPARE(awards->font().pointSizeF(), 20.75);
        for (int i = 0; i < 10; ++i)
            s.item("mnuBatchFontDown")->trigger();
        QCOMPARE(result->font().pointSizeF(), 0.75);
        s.item("mnuBatchFontReset")->trigger();
        // Reset goes to 26.25 points, which is not the 15.75 the fields start with.
        QCOMPARE(result->font().pointSizeF(), 26.25);
        QCOMPARE(awards->font().pointSizeF(), 26.25);
    }

    void alignment()
    {
        Session s;
        QVERIFY(s.ready());
        QAction *centre = s.item("mnuAlignCentre");
        QAction *left = s.item("mnuAlignLeft");
        QVERIFY(centre->isChecked() && !left->isChecked());
        // A window larger than the compact strip, so the box has room to centre the display in.
        s.resizeTwips(14505, 8445);
        QCOMPARE(s.display()->x(), s.centredLeft());
        // The roll keeps a centred display centred, whatever its text.
        s.session->receiveNames({QStringLiteral("张三"), QStringLiteral("欧阳娜娜娜")}, QStringLiteral("一班.txt"));
        s.get<QPushButton>("cmdGetRandomLine")->click();
        // QTRY waits until the roll has put a name on the display before it is confirmed.
        QTRY_COMPARE(s.display()->text().isEmpty(), false);
        s.get<QPushButton>("Command2")->click();
        QCOMPARE(s.display()->x(), s.centredLeft());

        left->trigger();
        QVERIFY(left->isChecked() && !centre->isChecked());
        // Left alignment holds the display at a fixed 240 twip offset from the box's left edge,
        // 3360 - 3120. The next steps check that a resize and a font step leave it there.
        const int fixedLeft = px(3360 - 3120);
        QCOMPARE(s.display()->x(), fixedLeft);
        s.resizeTwips(20000, 9000);
        QCOMPARE(s.display()->x(), fixedLeft);
        s.item("mnuDisplayFontUp")->trigger();
        QCOMPARE(s.display()->x(), fixedLeft);
        // Choosing a marked item again keeps its mark.
        left->trigger();
        QVERIFY(left->isChecked());

        centre->trigger();
        QVERIFY(centre->isChecked() && !left->isChecked());
        QCOMPARE(s.display()->x(), s.centredLeft());
    }

    // A name is centred by what shows of it: a tab or full-width space typed after it in the
    // name file does not push it aside, and the session keeps it as written.
    void centredByWhatShows_data()
    {
        // Each row is one name entry whose trailing or leading blanks do not show.
        QTest::addColumn<QString>("entry");
        QTest::addRow("trailing tab") << QStringLiteral("欧阳娜娜\t");
        QTest::addRow("full-width spaces") << QStringLiteral("\u3000欧阳娜娜\u3000\u3000");
        QTest::addRow("no-break space and tab") << QStringLiteral("欧阳娜娜\u00A0\t");
    }
    void centredByWhatShows()
    {
        QFETCH(QString, entry);
        Session s;
        QVERIFY(s.ready());
        s.resizeTwips(14505, 8445);
        // Loads a one-name list, starts and confirms, so the display settles on that single entry.
        auto fix = [&s](const QString &name) {
            s.session->receiveNames({name}, QStringLiteral("一班.txt"));
            s.session->start();
            s.session->confirm();
        };
        fix(QStringLiteral("欧阳娜娜"));
        // The geometry of the name without blanks is the reference the padded entry must match.
        const QRect plain = s.display()->geometry();
        fix(entry);
        // The session keeps the raw entry, while the label shows only the visible text, at the
        // same place and size.
        QCOMPARE(s.session->display(), entry);
        QCOMPARE(s.display()->text(), QStringLiteral("欧阳娜娜"));
        QCOMPARE(s.display()->geometry(), plain);
        QCOMPARE(s.display()->x(), s.centredLeft());
    }

    void projectLayoutWord_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QString>("word");
        // The stored word is the current button caption without its arrows: "高级" in the compact
        // strip, "简洁" in the extended view.
        QTest::addRow("compact") << false << QStringLiteral("Smode=高级");
        QTest::addRow("extended") << true << QStringLiteral("Smode=简洁");
    }

    void projectLayoutWord()
    {
        QFETCH(bool, extended);
        QFETCH(QString, word);
        Session s;
        QVERIFY(s.ready());
        if (extended)
            s.item("mnuAdvancedMode")->trigger();
        const QString path = QDir(s.app.dataDir()).filePath(QStringLiteral("布局.vmprj"));
        // Saves the main part, then reads the file back through TextCodec. The word must appear as
        // a whole CRLF-separated line.
        QVERIFY(s.io->saveMainPart(path));
        QVERIFY(TextCodec::readFile(path).text.split(QStringLiteral("\r\n")).contains(word));

        // Loaded into the other size of use: the window takes the stored one; the menu's marks
        // stay as they were.
        if (extended)
            s.item("mnuSimpleMode")->trigger();
        else
            s.item("mnuAdvancedMode")->trigger();
        const QStringList marks = s.marks();
        // Loading restores the window state from the file but leaves the view-mode marks as they
        // were before the load.
        QVERIFY(s.io->loadMainPart(path));
        QCOMPARE(s.form->isMaximized(), extended);
        QCOMPARE(s.marks(), marks);
        // The button names the other size of use, as every resize leaves it.
        QCOMPARE(s.caption(), extended ? QStringLiteral("<<简洁") : QStringLiteral("高级>>"));
        // A compact layout loaded from a file gets the same 13845 twip width as the simple-mode
        // menu item.
        if (!extended)
            QCOMPARE(s.outer(), QSize(px(13845), px(4395)));
    }

    void screenshots()
    {
        // Pictures for a person to look at: only when asked for, into the folder named.
        const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
        // An empty or unset variable skips the test, so an ordinary run writes no pictures.
        if (folder.isEmpty())
            QSKIP("VELMORA_SCREENSHOTS names no folder");
        QVERIFY(QDir().mkpath(folder));
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")},
                                QStringLiteral("一班.txt"));
        // Grabs the given window into a PNG in the folder and fails the test when the window is
        // null or the file cannot be saved.
        const auto save = [&](QWidget *window, const char *name) {
            QVERIFY(window);
            QVERIFY(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
        };
        s.item("mnuSimpleMode")->trigger();
        save(s.form, "simple.png");
        s.item("mnuAdvancedMode")->trigger();
        // As in the mode test, the grab waits until the maximized size has arrived.
        QTRY_VERIFY(s.outer().height() > px(4395));
        save(s.form, "advanced.png");
        s.item("mnuSimpleMode")->trigger();
        s.item("mnuFullScreenMode")->trigger();
        save(s.app.window(QStringLiteral("Form4")), "fullscreen.png");
        // Escape is sent to the full-screen window Form4 before the floating window is opened.
        QTest::keyClick(s.app.window(QStringLiteral("Form4")), Qt::Key_Escape);
        s.item("mnuFloatMode")->trigger();
        save(s.app.window(QStringLiteral("Frmout")), "floating.png");
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
