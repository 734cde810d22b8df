/*
 * Checks that a freshly built test application starts and leaves its main window, looked up as
 * Form1, visible.
 */
#include "TestApp.h"

#include <QtTest>

class TestSmoke : public QObject
{
    Q_OBJECT

private slots:
    void startsAndShowsMainWindow()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *form1 = app.window(QStringLiteral("Form1"));
        QVERIFY(form1);
        QVERIFY(form1->isVisible());
    }
};

QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
