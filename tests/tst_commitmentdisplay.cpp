/*
 * Drives the running application through its verifiable-draw window and checks what the public
 * sees of a committed run. That covers the commitment badge on the full-screen and output windows,
 * the text read back from a screenshot of the display, the comparison of a record with an
 * announced commitment, and the checker page opened from a menu. Each test builds its own TestApp,
 * loads a small name list into the session, then clicks the VerifyDraw buttons in the order
 * commit, open run, draw, close run. The two helpers at the top build a command line for the
 * verify command and read a window back through zbarimg.
 */
#include "AppContext.h"
#include "CommitmentBadge.h"
#include "DataPaths.h"
#include "DrawRecord.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "TestApp.h"
#include "VerifyCommand.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// What the audience and a sceptic see of a verifiable run: the commitment and later the seed on
// the big displays, readable by a phone; the commitment in every answer of the checkers; and the
// browser page one menu item away.
namespace {

// Builds an argv as the program would receive it, with the program name and --verify first. The
// QByteArrays in bytes own the storage argv points into, so they must stay alive until the call
// returns. The trailing nullptr is not counted in argc. An empty optional from runVerifyCommand
// becomes -1, which fails every comparison below against 0 or 1.
int verifyCommand(const QStringList &arguments)
{
    QList<QByteArray> bytes{"velmora", "--verify"};
    for (const QString &argument : arguments)
        bytes.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    return runVerifyCommand(int(argv.size() - 1), argv.data()).value_or(-1);
}

// What zbarimg reads from a window as the audience sees it.
QString scan(QWidget *window, const QString &folder)
{
    // The screenshot is written under a fixed name in the given folder, so each call overwrites
    // the image of the previous one.
    const QString path = QDir(folder).filePath(QStringLiteral("display.png"));
    if (!window->grab().save(path))
        return QStringLiteral("(the window could not be saved)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // Waits up to 60 seconds. Failures come back as parenthesised text instead of an error, so the
    // caller's QCOMPARE fails and shows that text.
    if (!zbar.waitForFinished(60000))
        return QStringLiteral("(zbarimg did not finish)");
    QString said = QString::fromUtf8(zbar.readAllStandardOutput());
    // Only one trailing newline is removed, so a payload with inner newlines, such as the two-line
    // seed and salt reveal, is compared intact.
    if (said.endsWith(u'\n'))
        said.chop(1);
    return said;
}

} // namespace

class TestCommitmentDisplay : public QObject
{
    Q_OBJECT

private slots:
    void proofOnTheDisplays();
    void announcedCommitmentIsCompared();
    void checkerPageFromTheMenu();
};

void TestCommitmentDisplay::proofOnTheDisplays()
{
    // The test fails, rather than being skipped, when zbarimg cannot be found on the path.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
             "zbarimg is not installed (tools/deps.sh installs zbar-tools)");
    QTemporaryDir scratch;
    TestApp app;
    QVERIFY(app.start());
    app.app().session().loadNames(
        {QStringLiteral("赵"), QStringLiteral("钱"), QStringLiteral("孙"), QStringLiteral("李")},
        QStringLiteral("四人.txt"));
    QWidget *fullScreen = app.window(QStringLiteral("Form4"));
    QVERIFY(fullScreen);
    // The Frmout window may not exist; its badge then becomes nullptr and the loop below skips it.
    // The full-screen badge at index 0 is required.
    const QList<CommitmentBadge *> badges = {fullScreen->findChild<CommitmentBadge *>(),
                                             app.window(QStringLiteral("Frmout"))
                                                 ? app.window(QStringLiteral("Frmout"))->findChild<CommitmentBadge *>()
                                                 : nullptr};
    QVERIFY(badges.at(0));
    // Before anything is committed, the badge is hidden.
    QVERIFY(badges.at(0)->isHidden());

    app.window(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuVerifiableDraw"))->trigger();
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCommit"))->click();
    // The label shows the commitment split up for reading. normalizedCommitment turns it back into
    // the 64-character form that the badge carries and the scan must return.
    const QString commitment = DrawRecord::normalizedCommitment(
        app.child<QLabel>(QStringLiteral("VerifyDraw"), QStringLiteral("lblCommitment"))->text());
    QCOMPARE(commitment.size(), 64);
    for (CommitmentBadge *badge : badges) {
        if (!badge)
            continue;
        QCOMPARE(badge->payload(), commitment);
        QVERIFY(!badge->isHidden());
    }
    QCOMPARE(scan(fullScreen, scratch.path()), commitment);

    // Still shown after the salt, until the first pick; then the display is the draw's.
    app.child<QLineEdit>(QStringLiteral("VerifyDraw"), QStringLiteral("txtSalt"))->setText(QStringLiteral("2048"));
    // Opening the run after setting the salt leaves the commitment on the badge.
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdOpenRun"))->click();
    QCOMPARE(badges.at(0)->payload(), commitment);
    // One start followed by confirm is one pick, and after it the badge is hidden.
    app.app().session().start();
    app.app().session().confirm();
    QVERIFY(badges.at(0)->isHidden());

    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCloseRun"))->click();
    const QString seed = app.child<QLabel>(QStringLiteral("VerifyDraw"), QStringLiteral("lblSeed"))->text();
    QCOMPARE(seed.size(), 64);
    // After the run closes, the badge carries two lines: the 64-character seed, then the salt
    // typed before opening, here "seed <seed>\nsalt 2048".
    const QString reveal = QStringLiteral("seed ") + seed + QStringLiteral("\nsalt 2048");
    QCOMPARE(badges.at(0)->payload(), reveal);
    QCOMPARE(scan(fullScreen, scratch.path()), reveal);
}

void TestCommitmentDisplay::announcedCommitmentIsCompared()
{
    TestApp app;
    QVERIFY(app.start());
    app.app().session().loadNames({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")},
                                  QStringLiteral("三人.txt"));
    app.window(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuVerifiableDraw"))->trigger();
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCommit"))->click();
    const QString shown = app.child<QLabel>(QStringLiteral("VerifyDraw"), QStringLiteral("lblCommitment"))->text();
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdOpenRun"))->click();
    app.app().session().start();
    app.app().session().confirm();
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCloseRun"))->click();
    const QString folder = app.app().context().paths.historyFolder();
    // The record written by closing the run is found by its file-name pattern in the history
    // folder, and the first match is used.
    const QString path = QDir(folder).filePath(QDir(folder).entryList({QStringLiteral("可验证抽取-*.txt")}).value(0));

    const QString commitment = DrawRecord::normalizedCommitment(shown);
    QString other = commitment;
    // other differs from commitment only in its first character: an 'a' becomes 'b' and anything
    // else becomes 'a', so it always differs.
    other[0] = other[0] == u'a' ? u'b' : u'a';
    // Exit code 0 means the record checks and any commitment given matches. The grouped display
    // form and an upper-case form both match, and the option may come before the path. A different
    // commitment gives 1, and --commitment with no value also gives 1.
    QCOMPARE(verifyCommand({path}), 0);
    QCOMPARE(verifyCommand({path, QStringLiteral("--commitment"), shown}), 0);
    QCOMPARE(verifyCommand({QStringLiteral("--commitment"), commitment.toUpper(), path}), 0);
    QCOMPARE(verifyCommand({path, QStringLiteral("--commitment"), other}), 1);
    QCOMPARE(verifyCommand({path, QStringLiteral("--commitment")}), 1);

    auto *announced = app.child<QLineEdit>(QStringLiteral("VerifyDraw"), QStringLiteral("txtAnnouncedCommitment"));
    auto *result = app.child<QPlainTextEdit>(QStringLiteral("VerifyDraw"), QStringLiteral("txtCheckResult"));
    QVERIFY(announced && result);
    // openAnswers supplies the path the check button's open dialog returns, so it is set again
    // before each click.
    app.dialogs->openAnswers = {path};
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCheckRecord"))->click();
    // With the announced field empty, the check reports a match and prints the commitment in
    // readable form, along with the text about the value announced before the first pick.
    QVERIFY(result->toPlainText().contains(QStringLiteral("相符")));
    QVERIFY(result->toPlainText().contains(DrawRecord::readable(commitment)));
    QVERIFY(result->toPlainText().contains(QStringLiteral("必须与第一次抽取之前公布的承诺值完全相同")));
    result->clear();
    // Typing the altered value into the announced field makes the same record report a mismatch,
    // while still showing the recorded commitment.
    announced->setText(other);
    app.dialogs->openAnswers = {path};
    app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCheckRecord"))->click();
    QVERIFY(result->toPlainText().contains(QStringLiteral("不符:记录中的承诺值与公布的承诺值")));
    QVERIFY(result->toPlainText().contains(DrawRecord::readable(commitment)));
}

void TestCommitmentDisplay::checkerPageFromTheMenu()
{
    TestApp app;
    QVERIFY(app.start());
    QAction *item = app.window(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuDrawChecker"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    // The menu item opens exactly one document through the test's process hook. That file must be
    // named draw-check.html and contain checkRecord.
    QCOMPARE(app.processes->documents.size(), 1);
    const QString page = app.processes->documents.first();
    QVERIFY(page.endsWith(QStringLiteral("/draw-check.html")));
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("checkRecord"));
}

QTEST_MAIN(TestCommitmentDisplay)
#include "tst_commitmentdisplay.moc"
