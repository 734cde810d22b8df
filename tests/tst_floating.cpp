/*
 * Tests the floating draw window, its settings window and the host window that carries its menu
 * and roll speed. Each test builds its own Session, which starts a TestApp and looks up the
 * windows by object name, so no state passes between tests. Settings are read back through a fresh
 * Settings over the data folder's settings file, so a check sees what was stored and not only what
 * a widget shows. Together the tests cover the default look, stored values with bad ones replaced
 * by defaults, edits that apply and persist, colour-dialog answers, starting and stopping a roll
 * by double-click, and leaving the floating mode.
 */
#include "DataPaths.h"
#include "DrawSession.h"
#include "FloatingHost.h"
#include "FloatingSettingsWindow.h"
#include "FloatingWindow.h"
#include "MainWindow.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TestApp.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using SettingsSchema::Key;

class TestFloating : public QObject
{
    Q_OBJECT

private:
    // If start() fails, all the pointers stay null and ready() returns false, which is why every
    // test checks ready() first.
    struct Session
    {
        explicit Session(const QString &dataDir = QString())
            : app(dataDir)
        {
            if (!app.start())
                return;
            form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
            floating = qobject_cast<FloatingWindow *>(app.window(QStringLiteral("Frmout")));
            settingsWindow = qobject_cast<FloatingSettingsWindow *>(app.window(QStringLiteral("frmoutset")));
            host = qobject_cast<FloatingHost *>(app.window(QStringLiteral("Form9")));
            session = &app.app().session();
            // The main window is shown here so that tests entering floating mode can check that it
            // gets hidden.
            if (form)
                form->show();
        }
        bool ready() const { return form && floating && settingsWindow && host && session; }
        template<typename T>
        T *get(const char *name) const
        {
            // The lookup searches only the settings window, so name must be a control of that
            // window.
            return settingsWindow->findChild<T *>(QString::fromLatin1(name));
        }
        Settings settings() const { return Settings(DataPaths(app.dataDir()).settingsFile()); }

        TestApp app;
        MainWindow *form = nullptr;
        FloatingWindow *floating = nullptr;
        FloatingSettingsWindow *settingsWindow = nullptr;
        FloatingHost *host = nullptr;
        DrawSession *session = nullptr;
    };

private slots:
    // Qt's test mode points standard locations at test folders, away from the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startsWithTheDesignLook()
    {
        Session s;
        QVERIFY(s.ready());
        // The pixel size is the stored value divided by 15: 3045 / 15 = 203 wide and 1035 / 15 =
        // 69 high.
        QCOMPARE(s.floating->size(), QSize(3045 / 15, 1035 / 15));
        QCOMPARE(s.floating->opacityValue(), 200);
        QCOMPARE(s.floating->textPointSize(), 36);
        QVERIFY(s.floating->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(s.floating->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(s.get<QLineEdit>("txtFontSize")->text(), QStringLiteral("36"));
        QCOMPARE(s.get<QSlider>("sldOpacity")->value(), 200);
        QCOMPARE(s.settings().read(Key::FloatFontColor), QStringLiteral("-2147483630"));
    }

    // Only a double-click draws here, and nothing else says so: the hint is the tool tip of the
    // whole window, shown though the main window is the active one, and its description.
    void doubleClickHintShows()
    {
        Session s;
        QVERIFY(s.ready());
        const QString hint = QStringLiteral("双击窗体开始/停止抽取");
        // This attribute lets the tool tip appear even while another window is active.
        QVERIFY(s.floating->testAttribute(Qt::WA_AlwaysShowToolTips));
        for (QWidget *part : {static_cast<QWidget *>(s.floating), s.floating->findChild<QWidget *>("Label1")}) {
            QVERIFY(part);
            QCOMPARE(part->toolTip(), hint);
            QCOMPARE(part->accessibleDescription(), hint);
        }
    }

    void storedValuesApplyAndBadSizesGiveWay()
    {
        QTemporaryDir dir;
        {
            Settings settings(DataPaths(dir.path()).settingsFile());
            // A negative height gives way to the default 69, and a font size of 0 gives way to the
            // default 36. A width of 4500 applies as 4500 / 15 = 300. An opacity of 120 applies as
            // stored, and a back colour of 255 shows as pure red, because the low byte holds red.
            settings.write(Key::FloatHeight, QStringLiteral("-20"));
            settings.write(Key::FloatWidth, QStringLiteral("4500"));
            settings.write(Key::FloatFontsize, QStringLiteral("0"));
            settings.write(Key::FloatOpacity, QStringLiteral("120"));
            settings.write(Key::FloatBackColor, QStringLiteral("255"));
        }
        Session s(dir.path());
        QVERIFY(s.ready());
        QCOMPARE(s.floating->size(), QSize(4500 / 15, 1035 / 15));
        QCOMPARE(s.floating->textPointSize(), 36);
        QCOMPARE(s.floating->opacityValue(), 120);
        QCOMPARE(s.floating->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(s.get<QSlider>("sldOpacity")->value(), 120);
    }

    void boxesApplyOnlyPositiveValues()
    {
        Session s;
        QVERIFY(s.ready());
        const QSize before = s.floating->size();
        // A height of 0 leaves the size unchanged. A height of 1500 applies as 1500 / 15 = 100
        // pixels and is stored exactly as typed.
        s.get<QLineEdit>("txtHeight")->setText(QStringLiteral("0"));
        QCOMPARE(s.floating->size(), before);
        s.get<QLineEdit>("txtHeight")->setText(QStringLiteral("1500"));
        QCOMPARE(s.floating->height(), 100);
        QCOMPARE(s.settings().read(Key::FloatHeight), QStringLiteral("1500"));
    }

    void fontStepToZeroIsStoredButNotApplied()
    {
        Session s;
        QVERIFY(s.ready());
        s.get<QLineEdit>("txtFontSize")->setText(QStringLiteral("3"));
        QCOMPARE(s.floating->textPointSize(), 3);
        // Stepping down from 3 shows and stores 0, but the window keeps drawing at 3, because zero
        // is never applied.
        s.get<QPushButton>("cmdFontDown")->click();
        QCOMPARE(s.get<QLineEdit>("txtFontSize")->text(), QStringLiteral("0"));
        QCOMPARE(s.floating->textPointSize(), 3);
        QCOMPARE(s.settings().read(Key::FloatFontsize), QStringLiteral("0"));
    }

    void widthDownToNothingStoresNothing()
    {
        Session s;
        QVERIFY(s.ready());
        s.get<QLineEdit>("txtWidth")->setText(QStringLiteral("100"));
        QCOMPARE(s.settings().read(Key::FloatWidth), QStringLiteral("100"));
        const QSize before = s.floating->size();
        // Stepping down from 100 shows 0 in the box, but the stored width stays 100 and the window
        // size does not change. The following up-step also leaves the stored width at 100.
        s.get<QPushButton>("cmdWidthDown")->click();
        QCOMPARE(s.get<QLineEdit>("txtWidth")->text(), QStringLiteral("0"));
        QCOMPARE(s.settings().read(Key::FloatWidth), QStringLiteral("100"));
        QCOMPARE(s.floating->size(), before);
        s.get<QPushButton>("cmdWidthUp")->click();
        QCOMPARE(s.settings().read(Key::FloatWidth), QStringLiteral("100"));
    }

    void originalOpacityReturnsTo200()
    {
        Session s;
        QVERIFY(s.ready());
        s.get<QSlider>("sldOpacity")->setValue(90);
        QCOMPARE(s.floating->opacityValue(), 90);
        QCOMPARE(s.settings().read(Key::FloatOpacity), QStringLiteral("90"));
        s.get<QPushButton>("cmdOpacityReset")->click();
        QCOMPARE(s.get<QSlider>("sldOpacity")->value(), 200);
        QCOMPARE(s.floating->opacityValue(), 200);
        QCOMPARE(s.settings().read(Key::FloatOpacity), QStringLiteral("200"));
    }

    void coloursFollowTheDialog()
    {
        Session s;
        QVERIFY(s.ready());
        // The answers are used in order: a cancelled dialog (nullopt), then green, then 0x0000FF.
        // Colours are stored low byte first, as red, so 0x0000FF shows as red below.
        s.app.dialogs->colorAnswers = {std::nullopt, quint32(0x00FF00), quint32(0x0000FF)};
        s.get<QPushButton>("cmdBackColor")->click();
        QCOMPARE(s.settings().read(Key::FloatBackColor), QStringLiteral("16777152"));
        s.get<QPushButton>("cmdBackColor")->click();
        QCOMPARE(s.floating->palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(s.settings().read(Key::FloatBackColor), QString::number(0x00FF00));
        s.get<QPushButton>("cmdFontColor")->click();
        QCOMPARE(s.floating->findChild<QLabel *>(QStringLiteral("Label1"))->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));
        QCOMPARE(s.settings().read(Key::FloatFontColor), QString::number(0x0000FF));
    }

    void doubleClickDuringARollConfirms()
    {
        Session s;
        QVERIFY(s.ready());
        s.form->action(QStringLiteral("mnuFloatMode"))->trigger();
        QVERIFY(s.floating->isVisible());
        QVERIFY(!s.form->isVisible());
        // With no candidates loaded, a double-click raises this warning instead of starting a
        // roll.
        QTest::mouseDClick(s.floating, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(s.app.boxes.warnings, QStringList{QStringLiteral("候选列表现在是空的,请先设置好项目")});

        s.session->loadNames({QStringLiteral("赵"), QStringLiteral("钱")}, QStringLiteral("名单.txt"));
        QSignalSpy fixed(s.session, &DrawSession::resultFixed);
        QTest::mouseDClick(s.floating, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(s.session->rolling());
        auto *text = s.floating->findChild<QLabel *>(QStringLiteral("Label1"));
        // A double-click on the text label also stops the roll, fixing exactly one result, which
        // the label then shows.
        QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!s.session->rolling());
        QCOMPARE(fixed.size(), 1);
        QCOMPARE(text->text(), s.session->display());
    }

    void closeMarkAndMenuLeaveTheMode()
    {
        Session s;
        QVERIFY(s.ready());
        s.form->action(QStringLiteral("mnuFloatMode"))->trigger();
        auto *mark = s.floating->findChild<QLabel *>(QStringLiteral("lblClose"));
        // The close mark sits flush against the window's right edge.
        QCOMPARE(mark->geometry().right(), s.floating->width() - 1);
        QTest::mouseClick(mark, Qt::LeftButton);
        QVERIFY(!s.floating->isVisible());
        QVERIFY(s.form->isVisible());

        s.form->action(QStringLiteral("mnuFloatMode"))->trigger();
        const QList<QAction *> items = s.host->menu()->actions();
        // The menu has four items: settings, a hint that only shows an information box, a
        // separator, and an item that leaves the floating mode.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(0)->text(), QStringLiteral("悬浮窗设置"));
        QVERIFY(items.at(2)->isSeparator());
        items.at(1)->trigger();
        QCOMPARE(s.app.boxes.informations, QStringList{QStringLiteral("双击窗体即可开始/停止抽取")});
        items.at(0)->trigger();
        QVERIFY(s.settingsWindow->isVisible());
        items.at(3)->trigger();
        QVERIFY(!s.floating->isVisible());
        QVERIFY(s.form->isVisible());
    }

    void speedSliderNamesItsValue()
    {
        Session s;
        QVERIFY(s.ready());
        // The title shows the current interval: 250 ms at start, then 120 after setRollInterval.
        // The change emits rollIntervalChanged exactly once.
        QCOMPARE(s.host->windowTitle(), QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:250ms)"));
        QSignalSpy changed(s.host, &FloatingHost::rollIntervalChanged);
        s.host->setRollInterval(120);
        QCOMPARE(s.host->windowTitle(), QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:120ms)"));
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_MAIN(TestFloating)
#include "tst_floating.moc"
