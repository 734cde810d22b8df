/*
 * Drives the full-screen question window with simulated key presses and checks its stage, its
 * countdown and the widgets it fills. Each test starts a fresh TestApp, picks the question kind in
 * the main window, then builds the window over that app's context, draw session and main window.
 * The window holds those three by reference, so cleanup destroys it before the app. load fills the
 * session with three questions and opens the window, which hides the main window. drawQuestion
 * presses Space twice, once to start rolling and once to stop, to reach the Asking stage.
 */
#include "DrawSession.h"
#include "MainWindow.h"
#include "QuestionFullScreenWindow.h"
#include "TestApp.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {
// Three questions that differ only in their numbers, so any draw gives the same layout.
QStringList questions(const QString &score, const QString &timeLimit)
{
    // Each record is '~'-separated as number, question, score, time limit, answer, explanation;
    // questions("5", "30") gives "1~问题文本~5~30~答案文本~解析文本" and the same with 2 and 3.
    QStringList records;
    for (const char *number : {"1", "2", "3"})
        records.append(QString::fromUtf8(number) + QStringLiteral("~问题文本~") + score + u'~' + timeLimit
                       + QStringLiteral("~答案文本~解析文本"));
    return records;
}
} // namespace

// All tests share one app, main window, session and question window, rebuilt around every test by
// init and cleanup.
class TestQuestionFullScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spaceCyclesRollQuestionRoll();
    void spaceWithoutABankWarns();
    void enterRevealsAndStopsTheCountdown();
    void timeOutWarnsAndReveals();
    void unusableTimeLimitsRunNoCountdown_data();
    void unusableTimeLimitsRunNoCountdown();
    void scoreKeysKeepTheTotal();
    void escPausesTheCountdownAndBringsTheMainWindowBack();

private:
    void load(const QString &score, const QString &timeLimit);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Space until a question is laid out.
    void drawQuestion();
    QString text(const char *name) const;
    bool layoutVisible() const;

    // Owns the application under test; everything the other members point to lives inside it.
    std::unique_ptr<TestApp> m_app;
    MainWindow *m_main = nullptr;
    DrawSession *m_session = nullptr;
    // Owned here but built over references into m_app, so it must be reset before m_app.
    std::unique_ptr<QuestionFullScreenWindow> m_window;
};

void TestQuestionFullScreen::init()
{
    m_app = std::make_unique<TestApp>();
    // A failed QVERIFY returns from init, and the test body is then skipped.
    QVERIFY(m_app->start());
    m_main = qobject_cast<MainWindow *>(m_app->window(QStringLiteral("Form1")));
    QVERIFY(m_main);
    m_main->show();
    m_session = &m_app->app().session();
    // The question kind has to be chosen before the window is built and before any bank is loaded.
    m_main->findChild<QRadioButton *>(QStringLiteral("optQuestion"))->click();
    m_window = std::make_unique<QuestionFullScreenWindow>(m_app->app().context(), *m_session, *m_main);
    // No tick unless a test asks for one.
    m_window->setCountdownInterval(24 * 3600 * 1000);
}

void TestQuestionFullScreen::cleanup()
{
    // The window goes first because it holds references into the app torn down below.
    m_window.reset();
    m_main = nullptr;
    m_session = nullptr;
    m_app.reset();
}

void TestQuestionFullScreen::load(const QString &score, const QString &timeLimit)
{
    m_session->loadQuestions(questions(score, timeLimit), QStringLiteral("题库.doc"));
    // Opening must show the window and hide the main window, which both checks below rely on.
    m_window->open();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_main->isVisible());
}

void TestQuestionFullScreen::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), key, modifiers);
}

void TestQuestionFullScreen::drawQuestion()
{
    // Only a session holding a loaded bank can start, so this fails early if load was skipped.
    QVERIFY(m_session->canStart());
    key(Qt::Key_Space);
    QVERIFY(m_session->rolling());
    // "------" is the display before any number has rolled; waiting for it to change means the
    // second Space stops on a real question number.
    QTRY_VERIFY(m_session->display() != QStringLiteral("------"));
    key(Qt::Key_Space);
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Asking);
}

QString TestQuestionFullScreen::text(const char *name) const
{
    // A missing child gives a null pointer, both casts then fail, and the placeholder text names
    // the widget so a QCOMPARE failure shows what was absent.
    QWidget *widget = m_window->findChild<QWidget *>(QString::fromUtf8(name));
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return edit->toPlainText();
    return QStringLiteral("<no %1>").arg(QString::fromUtf8(name));
}

bool TestQuestionFullScreen::layoutVisible() const
{
    // txtQuestion's visibility stands for the whole question layout.
    return m_window->findChild<QWidget *>(QStringLiteral("txtQuestion"))->isVisible();
}

void TestQuestionFullScreen::spaceCyclesRollQuestionRoll()
{
    load(QStringLiteral("5"), QStringLiteral("30"));
    // Before any draw the layout is hidden and the count shows all three candidates.
    QVERIFY(!layoutVisible());
    QCOMPARE(text("lblCandidates"), QStringLiteral("候选:3题"));

    // The first Space starts rolling and shows the mirror label in place of the layout.
    key(Qt::Key_Space);
    QVERIFY(m_session->rolling());
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("lblMirror"))->isVisible());
    QTRY_VERIFY(m_session->display() != QStringLiteral("------"));

    // The second Space stops on a number: answer and explanation show the prompt until revealed,
    // and the remaining time starts at the limit with the countdown running.
    key(Qt::Key_Space);
    QVERIFY(!m_session->rolling());
    const QString drawn = m_session->displayText();
    QCOMPARE(text("lblNumber"), QStringLiteral("题号:") + drawn);
    QVERIFY(layoutVisible());
    QVERIFY(!m_window->findChild<QLabel *>(QStringLiteral("lblMirror"))->isVisible());
    QCOMPARE(text("txtQuestion"), QStringLiteral("问题文本"));
    QCOMPARE(text("txtAnswer"), QuestionFullScreenWindow::answerPrompt());
    QCOMPARE(text("txtExplanation"), QuestionFullScreenWindow::answerPrompt());
    QCOMPARE(text("txtScore"), QStringLiteral("5"));
    QCOMPARE(text("txtTimeLimit"), QStringLiteral("30"));
    QCOMPARE(text("txtRemaining"), QStringLiteral("30"));
    QVERIFY(m_window->countdownRunning());

    // A third Space rolls again, which hides the layout, stops the countdown and returns to Hidden
    // without any warning.
    key(Qt::Key_Space);
    QVERIFY(m_session->rolling());
    QVERIFY(!layoutVisible());
    QVERIFY(!m_window->countdownRunning());
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Hidden);
    QVERIFY(m_app->boxes.warnings.isEmpty());
}

void TestQuestionFullScreen::spaceWithoutABankWarns()
{
    // Opened with no bank loaded, Space warns once and leaves the session idle.
    m_window->open();
    key(Qt::Key_Space);
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("你还没有选好文件呢..")});
    QVERIFY(!m_session->rolling());
}

void TestQuestionFullScreen::enterRevealsAndStopsTheCountdown()
{
    load(QStringLiteral("5"), QStringLiteral("30"));
    auto *mirror = m_window->findChild<QLabel *>(QStringLiteral("lblMirror"));
    const qreal size = mirror->font().pointSizeF();
    // Return while Hidden reveals nothing and leaves the stage unchanged.
    key(Qt::Key_Return); // nothing to reveal yet
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Hidden);
    drawQuestion();
    key(Qt::Key_Return);
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Revealed);
    QVERIFY(!m_window->countdownRunning());
    QCOMPARE(text("txtAnswer"), QStringLiteral("答案文本"));
    QCOMPARE(text("txtExplanation"), QStringLiteral("解析文本"));
    QCOMPARE(text("txtRemaining"), QStringLiteral("30"));
    // Enter is also the character of Ctrl+M.
    QCOMPARE(mirror->font().pointSizeF(), size - 4);

    // Two Returns were pressed in all, each lowering the mirror font by 2 points, so it ends 4
    // below; Ctrl+L then raises it by 2.
    key(Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(mirror->font().pointSizeF(), size - 2);
    QVERIFY(m_app->boxes.warnings.isEmpty());
}

void TestQuestionFullScreen::timeOutWarnsAndReveals()
{
    load(QStringLiteral("5"), QStringLiteral("3"));
    // A 1 ms tick runs the 3-second limit down almost at once, and QTRY_COMPARE waits for the
    // time-out warning.
    m_window->setCountdownInterval(1);
    drawQuestion();
    QCOMPARE(text("txtRemaining"), QStringLiteral("3"));
    QTRY_COMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("答题时间到")});
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Revealed);
    QVERIFY(!m_window->countdownRunning());
    // The time-out sets the remaining time to 0 and reveals the answer and explanation itself.
    QCOMPARE(text("txtRemaining"), QStringLiteral("0"));
    QCOMPARE(text("txtAnswer"), QStringLiteral("答案文本"));
    QCOMPARE(text("txtExplanation"), QStringLiteral("解析文本"));
    // Return after an automatic reveal raises no second warning.
    key(Qt::Key_Return); // nothing left to reveal
    QCOMPARE(m_app->boxes.warnings.size(), 1);
}

void TestQuestionFullScreen::unusableTimeLimitsRunNoCountdown_data()
{
    QTest::addColumn<QString>("timeLimit");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<bool>("counting");
    // Zero, empty, non-numeric and negative limits all show the no-limit text and start no
    // countdown.
    QTest::addRow("zero") << "0" << QuestionFullScreenWindow::noLimitText() << false;
    QTest::addRow("empty") << "" << QuestionFullScreenWindow::noLimitText() << false;
    QTest::addRow("no number") << "不限" << QuestionFullScreenWindow::noLimitText() << false;
    QTest::addRow("negative") << "-5" << QuestionFullScreenWindow::noLimitText() << false;
    // "2.5" is rounded up to 3 seconds and "30秒" is read by its number, 30; both count down.
    QTest::addRow("fraction rounds up") << "2.5"
                                        << "3" << true;
    QTest::addRow("with unit") << "30秒"
                               << "30" << true;
}

void TestQuestionFullScreen::unusableTimeLimitsRunNoCountdown()
{
    QFETCH(QString, timeLimit);
    QFETCH(QString, remaining);
    QFETCH(bool, counting);
    load(QStringLiteral("5"), timeLimit);
    drawQuestion();
    QCOMPARE(text("txtRemaining"), remaining);
    QCOMPARE(m_window->countdownRunning(), counting);
    // Return still reveals the answer whether or not a countdown ran.
    key(Qt::Key_Return);
    QCOMPARE(text("txtAnswer"), QStringLiteral("答案文本"));
}

void TestQuestionFullScreen::scoreKeysKeepTheTotal()
{
    load(QStringLiteral("5"), QStringLiteral("30"));
    drawQuestion();
    // Main-keyboard 8 adds and 9 subtracts the drawn question's score of 5: 8, 8 gives 10, then 9
    // gives 5, and keypad 8 changes nothing.
    key(Qt::Key_8);
    key(Qt::Key_8);
    QCOMPARE(text("txtTotal"), QStringLiteral("10"));
    key(Qt::Key_9);
    QCOMPARE(text("txtTotal"), QStringLiteral("5"));
    key(Qt::Key_8, Qt::KeypadModifier); // only the main keyboard's digits count
    QCOMPARE(text("txtTotal"), QStringLiteral("5"));
    // One total for the draw: the main window's "总分" is the same.
    QCOMPARE(m_main->findChild<QLineEdit *>(QStringLiteral("Text7"))->text(), QStringLiteral("5"));

    // A new draw keeps the running total, so 8 afterwards goes from 5 to 10.
    key(Qt::Key_Space);
    QTRY_VERIFY(m_session->display() != QStringLiteral("------"));
    key(Qt::Key_Space);
    QCOMPARE(text("txtTotal"), QStringLiteral("5"));
    key(Qt::Key_8);
    QCOMPARE(text("txtTotal"), QStringLiteral("10"));
}

void TestQuestionFullScreen::escPausesTheCountdownAndBringsTheMainWindowBack()
{
    load(QStringLiteral("5"), QStringLiteral("30"));
    drawQuestion();
    QVERIFY(m_window->countdownRunning());
    // Esc hides the window, shows the main window, pauses the countdown and sets the main window's
    // mode actions so only simple mode stays checked.
    key(Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_window->countdownRunning());
    QVERIFY(m_main->action(QStringLiteral("mnuSimpleMode"))->isChecked());
    QVERIFY(!m_main->action(QStringLiteral("mnuAdvancedMode"))->isChecked());
    QVERIFY(!m_main->action(QStringLiteral("mnuFullScreenMode"))->isChecked());

    // Reopening with the same question still drawn resumes Asking and the countdown.
    m_window->open();
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Asking);
    QVERIFY(m_window->countdownRunning());

    // A draw made in the main window meanwhile replaces the stale question.
    key(Qt::Key_Escape);
    m_session->start();
    m_window->open();
    // Because the session has started a new draw, reopening shows the Hidden stage with no layout
    // and no countdown.
    QCOMPARE(m_window->stage(), QuestionFullScreenWindow::Stage::Hidden);
    QVERIFY(!layoutVisible());
    QVERIFY(!m_window->countdownRunning());

    // Closed by the system: hidden, and the main window is back.
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_main->isVisible());
}

// QTEST_MAIN supplies main, creating the application object the widget tests need.
QTEST_MAIN(TestQuestionFullScreen)
#include "tst_questionfullscreen.moc"
