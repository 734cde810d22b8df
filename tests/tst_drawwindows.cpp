// The three draw windows (main, prize, multi-box) hand over to each other through their kind options.
#include "TestApp.h"

#include <QRadioButton>
#include <QtTest>

class TestDrawWindows : public QObject
{
    Q_OBJECT

private slots:
    void kindOptionsSwitchWindows()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *main = app.window(QStringLiteral("Form1"));
        QVERIFY(main);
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
    }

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
};

QTEST_MAIN(TestDrawWindows)
#include "tst_drawwindows.moc"
