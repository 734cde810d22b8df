// The three draw windows (main, prize, multi-box) hand over to each other through their kind options.
#include "DrawWindows.h"
#include "PrizeDraw.h"
#include "ProjectIo.h"
#include "TestApp.h"

#include <QDir>

#include <QRadioButton>
#include <QtTest>

class TestDrawWindows : public QObject
{
    Q_OBJECT

private slots:
    // Clicking a kind option on one window hides it and shows the other, and the kind chosen there
    // is checked on the window shown.
    void kindOptionsSwitchWindows()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *main = app.window(QStringLiteral("Form1"));
        QVERIFY(main);
        // QTRY_VERIFY re-checks until its timeout, so the test does not rely on the window being
        // visible the instant start() returns.
        QTRY_VERIFY(main->isVisible());

        auto *prizeKind = app.child<QRadioButton>("Form1", "optPrize");
        QVERIFY(prizeKind);
        QVERIFY(prizeKind->isEnabled());
        prizeKind->click();
        QWidget *prize = app.window(QStringLiteral("form7"));
        QVERIFY(prize);
        QVERIFY(prize->isVisible());
        QVERIFY(!main->isVisible());

        auto *textKind = app.child<QRadioButton>("form7", "optText");
        QVERIFY(textKind);
        textKind->click();
        QVERIFY(main->isVisible());
        QVERIFY(!prize->isVisible());
        QVERIFY(app.child<QRadioButton>("Form1", "optText")->isChecked());

        // A screen reader's toggle goes the same ways.
        QVERIFY(assistiveToggle(prizeKind));
        // This waits for the switch rather than checking once, as the click check above does.
        QTRY_VERIFY(prize->isVisible());
        // The prize window's own prize option is checked after the switch.
        QVERIFY(app.child<QRadioButton>("form7", "optPrize")->isChecked());
        QVERIFY(assistiveToggle(app.child<QRadioButton>("form7", "optQuestion")));
        QVERIFY(main->isVisible());
        QVERIFY(!prize->isVisible());
        // The question kind picked on form7 is mirrored onto Form1's option.
        QVERIFY(app.child<QRadioButton>("Form1", "optQuestion")->isChecked());
    }

    // The multi-text kind hands over from Form1 to the window named Multi, which is shown while
    // Form1 is hidden.
    void multiBoxKindSwitchesWindows()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *main = app.window(QStringLiteral("Form1"));
        QVERIFY(main);
        auto *multiKind = app.child<QRadioButton>("Form1", "optMultiText");
        QVERIFY(multiKind);
        QVERIFY(multiKind->isEnabled());
        multiKind->click();
        QWidget *multi = app.window(QStringLiteral("Multi"));
        QVERIFY(multi);
        QVERIFY(multi->isVisible());
        QVERIFY(!main->isVisible());
    }

    // A complete save writes the prize window's part after the main window's; a load brings it back.
    void prizePartRoundTrips()
    {
        TestApp app;
        QVERIFY(app.start());
        // Both objects are found among the application object's children. The QVERIFYs below fail
        // the test if either is missing.
        auto *draws = app.app().findChild<DrawWindows *>();
        auto *projects = app.app().findChild<ProjectIo *>();
        QVERIFY(draws);
        QVERIFY(projects);
        draws->draw().setEntries({QStringLiteral("电视机.jpg"), QStringLiteral("冰箱.jpg")});
        const QString path = QDir(app.dataDir()).filePath(QStringLiteral("奖品.vmprj"));
        QVERIFY(projects->saveAll(path));
        // The entries are emptied before loading, so the comparison below can pass only if loadAll
        // restored them from the file.
        draws->draw().setEntries({});
        QVERIFY(projects->loadAll(path));
        // The entries were set through draw() but are read back through prizes().
        QCOMPARE(draws->draw().prizes().entries(),
                 QStringList({QStringLiteral("电视机.jpg"), QStringLiteral("冰箱.jpg")}));
    }
};

QTEST_MAIN(TestDrawWindows)
#include "tst_drawwindows.moc"
