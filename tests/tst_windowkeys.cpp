/*
 * For each of several windows, the test opens it from the main window ("Form1"), either by
 * triggering the named action or, for name import, by emitting the main window's signal. It checks
 * that the window appears centred over the main window and that Escape, sent to its focused
 * control, hides it. When a main button is named, the window is opened again and Return must click
 * that button exactly once.
 */
#include "TestApp.h"

#include "MainWindow.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A failing QVERIFY here returns only from this helper. The failure is recorded, and the calling
// test continues.
void open(TestApp &app, const QString &opener)
{
    auto *main = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
    QVERIFY(main);
    // Name import has no menu action; it is opened by emitting the main window's
    // nameImportRequested signal.
    if (opener == u"nameImport") {
        emit main->nameImportRequested();
        return;
    }
    QAction *action = main->action(opener);
    // The action must exist and be enabled. The opener's name becomes the failure message, so the
    // row that failed is visible.
    QVERIFY2(action && action->isEnabled(), qPrintable(opener));
    action->trigger();
}

// Returns the first button among all descendants whose object name or visible text equals name, or
// nullptr if none does. Rows can therefore name a button either way, for example "cmdSubmit" or
// its caption.
QAbstractButton *buttonOf(QWidget *window, const QString &name)
{
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->objectName() == name || button->text() == name)
            return button;
    }
    return nullptr;
}

// The key as the operator gives it: to the control with the focus, which passes it on.
QWidget *keyTarget(QWidget *window)
{
    // If no control has the focus, the key goes to the window itself.
    return window->focusWidget() ? window->focusWidget() : window;
}

} // namespace

class tst_windowkeys : public QObject
{
    Q_OBJECT

private slots:
    void escClosesEnterActs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("mainButton");
        QTest::addRow("导入姓名") << "Frmdao"
                                  << "nameImport"
                                  << "导入已读取的姓名";
        QTest::addRow("系统设置") << "Form10"
                                  << "mnuSystemSettings"
                                  << "保存设置";
        QTest::addRow("工程设置") << "form11"
                                  << "gc"
                                  << "Command2";
        // An empty main button ends the row after the Escape check, so only closing is tested for
        // these windows.
        QTest::addRow("悬浮窗设置") << "frmoutset"
                                    << "mnuFloatSettings"
                                    << "";
        QTest::addRow("投诉与建议") << "Form6"
                                    << "mnuFeedback"
                                    << "cmdSubmit";
        QTest::addRow("登录") << "frmlogin"
                              << "mnuAccount"
                              << "cmdLogin";
        QTest::addRow("抽取公平性报告") << "frmFairness"
                                        << "mnuFairness"
                                        << "cmdCount";
        QTest::addRow("可验证抽取") << "VerifyDraw"
                                    << "mnuVerifiableDraw"
                                    << "";
    }

    void escClosesEnterActs()
    {
        QFETCH(QString, window);
        QFETCH(QString, opener);
        QFETCH(QString, mainButton);
        TestApp app;
        QVERIFY(app.start());
        QWidget *main = app.window(QStringLiteral("Form1"));
        open(app, opener);
        QWidget *shown = app.window(window);
        QVERIFY(shown);
        // QTRY_VERIFY polls until the window is shown, since showing may wait for the event loop.
        QTRY_VERIFY(shown->isVisible());
        // Opened over the main window, not in a corner of the screen.
        QVERIFY2(main->frameGeometry().contains(shown->frameGeometry().center()),
                 qPrintable(QStringLiteral("%1,%2").arg(shown->x()).arg(shown->y())));

        QTest::keyClick(keyTarget(shown), Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());

        if (mainButton.isEmpty())
            return;
        // The second open must show the same widget again, since shown is still used; Escape is
        // expected to hide the window, not destroy it.
        open(app, opener);
        QTRY_VERIFY(shown->isVisible());
        QAbstractButton *button = buttonOf(shown, mainButton);
        QVERIFY(button);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(keyTarget(shown), Qt::Key_Return);
        // Exactly one click: the Return key must trigger the named button once, not twice and not
        // some other button.
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(tst_windowkeys)
#include "tst_windowkeys.moc"
