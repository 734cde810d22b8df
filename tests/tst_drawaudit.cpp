/*
 * Exercises the audit side of drawing from the main, multi-box and prize windows. Verifiable runs
 * are recorded, then checked both in their window and by the verify command. Other tests cover a
 * run left open when the application is torn down, voiding an absent pick under the lock password,
 * and reading results aloud. Run wraps a TestApp with a fixed clock, the main window, its
 * DrawSession and 40 loaded names; tests drive it through named widgets and read back the day's
 * history file. RecordingSpeaker takes the place of the platform speaker and collects spoken text.
 */
#include "AppContext.h"
#include "DataPaths.h"
#include "DrawRecord.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MainWindow.h"
#include "MultiWindow.h"
#include "PasswordHash.h"
#include "Platform.h"
#include "PrizeWindow.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TestApp.h"
#include "TextCodec.h"
#include "VerifyCommand.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keeps every text passed to say, in order, so a test can compare exactly what would have been
// spoken.
class RecordingSpeaker : public Speaker
{
public:
    void say(const QString &text) override { said.append(text); }
    QStringList said;
};

// Gives count distinct names numbered from 1; for example, names(3) gives three entries ending in
// 1, 2 and 3.
QStringList names(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out.append(QStringLiteral("同学%1").arg(i));
    return out;
}

struct Run
{
    Run()
    {
        // The clock is fixed before start so that file names depend on a known date. history()
        // uses the same value to find the day's file.
        app.clock.value = QDateTime(QDate(2026, 3, 9), QTime(10, 4, 5));
        // If start fails, form and session stay null and ready() reports false, which every test
        // checks first.
        if (!app.start())
            return;
        form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
        session = &app.app().session();
        if (form)
            form->show();
        session->loadNames(names(40), QStringLiteral("三班.txt"));
    }
    bool ready() const { return form && session; }
    void draw()
    {
        // One start followed by confirm makes one pick.
        session->start();
        session->confirm();
    }
    QStringList history()
    {
        const QString folder = app.app().context().paths.historyFolder();
        const QString path = QDir(folder).filePath(HistoryLog::fileNameFor(app.clock.value.date()));
        // History lines are separated by CRLF. Empty pieces are dropped, so the last element is
        // the last written line.
        return TextCodec::readFile(path).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QAction *action(const char *name) const { return form->findChild<QAction *>(QString::fromLatin1(name)); }
    template<typename T>
    T *get(const char *window, const char *name) const
    {
        return app.child<T>(QString::fromLatin1(window), QString::fromLatin1(name));
    }

    TestApp app;
    MainWindow *form = nullptr;
    DrawSession *session = nullptr;
};

int verifyCommand(const QString &path)
{
    QByteArray program("velmora"), flag("--verify"), file = path.toLocal8Bit();
    // argc is 3: program, flag and one path, with the trailing null not counted. The byte arrays
    // are locals, so they outlive the call.
    char *argv[] = {program.data(), flag.data(), file.data(), nullptr};
    return runVerifyCommand(3, argv).value_or(-1);
}

} // namespace

class TestDrawAudit : public QObject
{
    Q_OBJECT

private slots:
    void verifiableRunFromTheMenu();
    void runStillOpenAtExit();
    void multiBoxRunFromItsWindow();
    void prizeRunFromItsMenu();
    void absenteeUnderTheLock();
    void readAloud();
};

void TestDrawAudit::verifiableRunFromTheMenu()
{
    Run run;
    QVERIFY(run.ready());
    QAction *menu = run.action("mnuVerifiableDraw");
    QVERIFY(menu && menu->isEnabled());
    menu->trigger();
    QWidget *window = run.app.window(QStringLiteral("VerifyDraw"));
    QVERIFY(window && window->isVisible());

    run.get<QPushButton>("VerifyDraw", "cmdCommit")->click();
    const QString commitment = run.get<QLabel>("VerifyDraw", "lblCommitment")->text();
    // The displayed commitment is 16 groups joined by 15 spaces or line breaks. Its first 19
    // characters, four groups of four plus three separators, must appear in the last history line.
    QCOMPARE(commitment.count(u' ') + commitment.count(u'\n'), 15);
    QVERIFY(run.history().last().contains(commitment.left(19)));
    run.get<QLineEdit>("VerifyDraw", "txtSalt")->setText(QStringLiteral("1024"));
    run.get<QPushButton>("VerifyDraw", "cmdOpenRun")->click();
    for (int i = 0; i < 6; ++i)
        run.draw();
    // The seed stays empty while the run is open and appears only after it closes.
    QVERIFY(run.get<QLabel>("VerifyDraw", "lblSeed")->text().isEmpty());
    run.get<QPushButton>("VerifyDraw", "cmdCloseRun")->click();
    const QString seed = run.get<QLabel>("VerifyDraw", "lblSeed")->text();
    QCOMPARE(seed.size(), 64);
    QVERIFY(run.history().last().contains(seed));

    const QString folder = run.app.app().context().paths.historyFolder();
    const QStringList records = QDir(folder).entryList({QStringLiteral("可验证抽取-*.txt")});
    QCOMPARE(records.size(), 1);
    const QString path = QDir(folder).filePath(records.first());
    run.app.dialogs->openAnswers = {path};
    run.get<QPushButton>("VerifyDraw", "cmdCheckRecord")->click();
    QVERIFY(run.get<QPlainTextEdit>("VerifyDraw", "txtCheckResult")->toPlainText().contains(QStringLiteral("相符")));
    // The same record must pass both the window's check and the command-line check.
    QCOMPARE(verifyCommand(path), 0);

    // One name changed in a pick line: the command names that pick and fails.
    QString text = TextCodec::readFile(path).text;
    const std::optional<DrawRecord> record = DrawRecord::parse(text);
    QVERIFY(record && record->events.size() == 6);
    // Pick lines read "pick <n> <bound> <index> out <entry>". Event 3 is the fourth pick, numbered
    // 4 in the record, so swapping its entry must make runFile report pick 4.
    const QString line =
        QStringLiteral("pick 4 %1 %2 out ").arg(record->events.at(3).bound).arg(record->events.at(3).index);
    QVERIFY(text.contains(line + record->events.at(3).entry));
    text.replace(line + record->events.at(3).entry, line + QStringLiteral("替身"));
    QVERIFY(TextCodec::writeFile(path, text));
    QCOMPARE(verifyCommand(path), 1);
    QCOMPARE(DrawCheck::runFile(path).failedPick, 4);
}

void TestDrawAudit::runStillOpenAtExit()
{
    // The program ends while a run is open: the run gives its key back to the random source
    // before the source and the draw go, and its picks stay on record.
    QTemporaryDir data;
    {
        // The inner scope destroys the TestApp while the run is still open. The record is read
        // only afterwards, from the temporary data folder, which outlives the app.
        TestApp app(data.path());
        QVERIFY(app.start());
        DrawSession &session = app.app().session();
        session.loadNames(names(10), QStringLiteral("三班.txt"));
        app.window(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuVerifiableDraw"))->trigger();
        app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdCommit"))->click();
        app.child<QPushButton>(QStringLiteral("VerifyDraw"), QStringLiteral("cmdOpenRun"))->click();
        session.start();
        session.confirm();
    }
    // The app no longer exists here, so the history folder is reached by its directory name under
    // the data path.
    const QString folder = QDir(data.path()).filePath(QStringLiteral("历史记录"));
    const QStringList records = QDir(folder).entryList({QStringLiteral("可验证抽取-*.txt")});
    QCOMPARE(records.size(), 1);
    const std::optional<DrawRecord> record =
        DrawRecord::parse(TextCodec::readFile(QDir(folder).filePath(records.first())).text);
    QVERIFY(record);
    QCOMPARE(record->events.size(), 1);
}

void TestDrawAudit::multiBoxRunFromItsWindow()
{
    Run run;
    QVERIFY(run.ready());
    // Checking the multi-text option makes the Multi window visible.
    run.form->findChild<QRadioButton *>(QStringLiteral("optMultiText"))->setChecked(true);
    auto *multi = qobject_cast<MultiWindow *>(run.app.window(QStringLiteral("Multi")));
    QVERIFY(multi && multi->isVisible());
    multi->receiveNames(names(20), QStringLiteral("四班.txt"));
    run.get<QLineEdit>("Multi", "txtBoxCount")->setText(QStringLiteral("3"));
    run.get<QPushButton>("Multi", "cmdBoxCount")->click();
    run.get<QLineEdit>("Multi", "txtDrawCount")->setText(QStringLiteral("3"));
    run.get<QCheckBox>("Multi", "chkAutoShield")->setChecked(true);

    auto *entry = run.get<QPushButton>("Multi", "cmdVerifiableDraw");
    QVERIFY(entry && entry->isVisible());
    QCOMPARE(entry->accessibleName(), QStringLiteral("可验证抽取"));
    entry->click();
    QWidget *window = run.app.window(QStringLiteral("VerifyMultiDraw"));
    QVERIFY(window && window->isVisible());
    run.get<QPushButton>("VerifyMultiDraw", "cmdCommit")->click();
    const QString commitment = run.get<QLabel>("VerifyMultiDraw", "lblCommitment")->text();
    QCOMPARE(commitment.count(u' ') + commitment.count(u'\n'), 15);
    run.get<QLineEdit>("VerifyMultiDraw", "txtSalt")->setText(QStringLiteral("88"));
    run.get<QPushButton>("VerifyMultiDraw", "cmdOpenRun")->click();
    // Three boxes with a draw count of 3 remove three names per stop. Four stops therefore leave
    // 20 − 12 = 8 candidates, and the check reports 12 picks over 4 stops.
    for (int stop = 0; stop < 4; ++stop) {
        run.get<QPushButton>("Multi", "cmdStart")->click();
        run.get<QPushButton>("Multi", "cmdStop")->click();
    }
    QCOMPARE(multi->draw().pool().candidates().count(), 8);
    // The main window's run waits while this one holds the keystream.
    run.action("mnuVerifiableDraw")->trigger();
    run.get<QPushButton>("VerifyDraw", "cmdCommit")->click();
    run.get<QPushButton>("VerifyDraw", "cmdOpenRun")->click();
    QVERIFY(run.app.boxes.warnings.last().contains(QStringLiteral("另一个可验证抽取")));
    run.get<QPushButton>("VerifyDraw", "cmdCloseRun")->click();
    run.get<QPushButton>("VerifyMultiDraw", "cmdCloseRun")->click();
    QCOMPARE(run.get<QLabel>("VerifyMultiDraw", "lblSeed")->text().size(), 64);

    const QString folder = run.app.app().context().paths.historyFolder();
    QString path;
    // Both windows' records match the file-name pattern, so the multi-box record is picked out by
    // its kind line.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("可验证抽取-*.txt")})) {
        if (TextCodec::readFile(QDir(folder).filePath(name)).text.contains(QStringLiteral("kind multi-box")))
            path = QDir(folder).filePath(name);
    }
    QVERIFY(!path.isEmpty());
    run.app.dialogs->openAnswers = {path};
    run.get<QPushButton>("VerifyMultiDraw", "cmdCheckRecord")->click();
    const QString result = run.get<QPlainTextEdit>("VerifyMultiDraw", "txtCheckResult")->toPlainText();
    QVERIFY2(result.contains(QStringLiteral("相符:承诺值正确,4 次停止共 12 个")), qPrintable(result));
    QCOMPARE(verifyCommand(path), 0);
}

void TestDrawAudit::prizeRunFromItsMenu()
{
    Run run;
    QVERIFY(run.ready());
    const DataPaths &paths = run.app.app().context().paths;
    QDir().mkpath(paths.prizeFolder());
    // A prize file with three lines is written first, so that listPrizeFiles finds it and
    // activating entry 0 selects it.
    QVERIFY(TextCodec::writeFile(QDir(paths.prizeFolder()).filePath(QStringLiteral("年会.txt")),
                                 QStringLiteral("电视机\r\n冰箱\r\n台灯\r\n")));
    run.form->findChild<QRadioButton *>(QStringLiteral("optPrize"))->setChecked(true);
    auto *prize = qobject_cast<PrizeWindow *>(run.app.window(QStringLiteral("form7")));
    QVERIFY(prize && prize->isVisible());
    prize->listPrizeFiles();
    emit run.get<QComboBox>("form7", "Combo1")->activated(0);

    QAction *item = prize->findChild<QAction *>(QStringLiteral("mnuVerifiableDraw"));
    QVERIFY(item && item->text() == QStringLiteral("可验证抽取"));
    item->trigger();
    QWidget *window = run.app.window(QStringLiteral("VerifyPrizeDraw"));
    QVERIFY(window && window->isVisible());
    run.get<QPushButton>("VerifyPrizeDraw", "cmdCommit")->click();
    run.get<QPushButton>("VerifyPrizeDraw", "cmdOpenRun")->click();
    // Five start and stop pairs must appear as five picks in the record, whose kind line marks it
    // as a prize run.
    for (int i = 0; i < 5; ++i) {
        run.get<QPushButton>("form7", "cmdStart")->click();
        run.get<QPushButton>("form7", "cmdStop")->click();
    }
    run.get<QPushButton>("VerifyPrizeDraw", "cmdCloseRun")->click();

    const QString folder = paths.historyFolder();
    const QStringList records = QDir(folder).entryList({QStringLiteral("可验证抽取-*.txt")});
    QCOMPARE(records.size(), 1);
    const QString path = QDir(folder).filePath(records.first());
    QVERIFY(TextCodec::readFile(path).text.contains(QStringLiteral("kind prize")));
    QCOMPARE(DrawRecord::parse(TextCodec::readFile(path).text)->pickCount(), 5);
    QCOMPARE(verifyCommand(path), 0);
}

void TestDrawAudit::absenteeUnderTheLock()
{
    Run run;
    QVERIFY(run.ready());
    const Settings &settings = run.app.app().context().settings;
    // The lock password is stored as a hash before locking, and the void prompt checks against it.
    QVERIFY(settings.write(SettingsSchema::Key::LockPassword, PasswordHash::hash(QStringLiteral("门卫"))));
    run.session->setLocked(true);
    run.draw();
    // display() after the draw is the name just picked, which is the one voided below.
    const QString absent = run.session->display();
    QAction *voidItem = run.form->findChild<QAction *>(QStringLiteral("mnuAbsentee"));
    QVERIFY(voidItem);
    voidItem->trigger();
    QWidget *prompt = run.app.window(QStringLiteral("AbsenteeVoid"));
    QVERIFY(prompt && prompt->isVisible());

    run.get<QLineEdit>("AbsenteeVoid", "txtAbsenteePassword")->setText(QStringLiteral("猜的"));
    run.get<QLineEdit>("AbsenteeVoid", "txtAbsenteeReason")->setText(QStringLiteral("请假"));
    run.get<QPushButton>("AbsenteeVoid", "cmdAbsenteeVoid")->click();
    // A wrong password gives a warning and leaves the history at the single pick line.
    QCOMPARE(run.app.boxes.warnings.last(), QStringLiteral("密码错误"));
    QCOMPARE(run.history().size(), 1);

    run.get<QLineEdit>("AbsenteeVoid", "txtAbsenteePassword")->setText(QStringLiteral("门卫"));
    run.get<QPushButton>("AbsenteeVoid", "cmdAbsenteeVoid")->click();
    QVERIFY(!prompt->isVisible());
    const QStringList lines = run.history();
    // The right password closes the prompt and leaves three lines: the pick, the void naming the
    // absentee and the reason, then a line without the absence marker. The voided name goes back
    // to candidates rather than shields, and the session stays locked.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).contains(QStringLiteral("缺席")));
    QVERIFY(lines.at(1).contains(absent));
    QVERIFY(lines.at(1).contains(QStringLiteral("请假")));
    QVERIFY(!lines.at(2).contains(QStringLiteral("缺席")));
    QVERIFY(!run.session->pool().shields().entries().contains(absent));
    QVERIFY(run.session->pool().candidates().entries().contains(absent));
    QVERIFY(run.session->locked());
}

void TestDrawAudit::readAloud()
{
    Run run;
    QVERIFY(run.ready());
    auto speaker = std::make_unique<RecordingSpeaker>();
    RecordingSpeaker *voice = speaker.get();
    run.app.app().context().platform.speaker = std::move(speaker);
    QAction *option = run.action("mnuReadAloud");
    QVERIFY(option && option->isCheckable() && !option->isChecked());

    run.draw();
    // processEvents lets any queued work run, which shows that nothing is spoken while the option
    // is off.
    QCoreApplication::processEvents();
    QVERIFY(voice->said.isEmpty());

    option->trigger();
    // Triggering the checkable action turns it on and stores "1" in the settings.
    QCOMPARE(run.app.app().context().settings.read(SettingsSchema::Key::ReadAloud), QStringLiteral("1"));
    run.draw();
    // Not while the result is being fixed: afterwards.
    QVERIFY(voice->said.isEmpty());
    QTRY_COMPARE(voice->said, QStringList{run.session->display()});
}

QTEST_MAIN(TestDrawAudit)
#include "tst_drawaudit.moc"
