/*
 * Drives the settings window "Form10" and the candidate-list lock through a TestApp whose message
 * boxes and file dialogs are scripted and recorded. init starts a fresh app for every test and
 * cleanup destroys it. Tests that need a restart drop m_app and run their own TestApps, one after
 * another, on a QTemporaryDir, so the settings file carries over between the two runs. settings()
 * opens the app's settings file directly, so a test can seed values before a window opens and read
 * back what a save wrote. Checks cover password matching and hashing, options, failed writes,
 * colour pickers, the music switch and locking.
 */
#include "DrawSession.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "Settings.h"
#include "TestApp.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Section names in the settings file: the lock's password and state, and the general options.
const QString kLock = QStringLiteral("SystemLock");
const QString kSystem = QStringLiteral("System");

// The six controls the lock disables.
QList<QWidget *> lockedControls(TestApp &app)
{
    QWidget *main = app.window(QStringLiteral("Form1"));
    // The six controls, found by object name or by caption in the main window.
    return {app.child<QCheckBox>(QStringLiteral("Form1"), QStringLiteral("Check1")),
            findByText<QPushButton>(main, QStringLiteral("导入姓名")),
            app.child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("szfw")),
            findByText<QPushButton>(main, QStringLiteral("导入题目")),
            app.child<QAbstractItemView>(QStringLiteral("Form1"), QStringLiteral("List1")),
            app.child<QAbstractItemView>(QStringLiteral("Form1"), QStringLiteral("List2"))};
}

// False as soon as any control is null or enabled, so a control that was not found fails this
// check instead of passing it; an empty list gives true.
bool noneEnabled(const QList<QWidget *> &controls)
{
    for (QWidget *w : controls) {
        if (!w || w->isEnabled())
            return false;
    }
    return true;
}

// Also false for a null control, for the same reason as noneEnabled.
bool allEnabled(const QList<QWidget *> &controls)
{
    for (QWidget *w : controls) {
        if (!w || !w->isEnabled())
            return false;
    }
    return true;
}

// Replaces the field's whole text through key events, as an operator would. Select-all followed by
// typing overwrites the selection. With empty text, Delete removes the selection, since keyClicks
// of nothing would leave the old text in place.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}
} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadedHiddenAtStartUp();
    void mismatchingPasswordsSaveNothing_data();
    void mismatchingPasswordsSaveNothing();
    void saveWritesHashAndOptions();
    void untouchedFieldsKeepThePassword_data();
    void untouchedFieldsKeepThePassword();
    void failedWriteIsNotSuccess();
    void colourActsAtOnce();
    void musicSwitchChecksTheTunes();
    void musicChoiceIsCheckedHoweverMade_data();
    void musicChoiceIsCheckedHoweverMade();
    void showPassword();
    void lockSurvivesRestartAndUnlocks();
    void legacyPlainPasswordUnlocks();
    void enterInThePromptAnswersOnce();
    void unreadableValuesSurviveASave();
    void musicSwitchFollowsStartUp();

private:
    QWidget *openSettings(TestApp &app);
    Settings settings() const;

    std::unique_ptr<TestApp> m_app;
};

void TestSettingsWindow::init()
{
    // Each test gets a newly started app; if start fails, init fails and the test does not run.
    m_app = std::make_unique<TestApp>();
    QVERIFY(m_app->start());
}

void TestSettingsWindow::cleanup()
{
    m_app.reset();
}

Settings TestSettingsWindow::settings() const
{
    // A new Settings object over the file in the running app's data folder on each call.
    return Settings(QDir(m_app->dataDir()).filePath(QStringLiteral("qelvo.cgj")));
}

// Opens the window through the main window's menu action, as an operator would. It returns the
// window only once it is visible, and null if the main window, the action or the window is
// missing.
QWidget *TestSettingsWindow::openSettings(TestApp &app)
{
    auto *main = app.window(QStringLiteral("Form1"));
    if (!main)
        return nullptr;
    QAction *item = findAction(main, QStringLiteral("系统设置"));
    if (!item)
        return nullptr;
    item->trigger();
    QWidget *window = app.window(QStringLiteral("Form10"));
    return window && window->isVisible() ? window : nullptr;
}

void TestSettingsWindow::loadedHiddenAtStartUp()
{
    // "Form10" already exists at start-up but stays hidden until its action opens it.
    QWidget *window = m_app->window(QStringLiteral("Form10"));
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("系统设置"));
    QVERIFY(openSettings(*m_app));
    auto *background = findByText<QPushButton>(window, QStringLiteral("设置全屏背景"));
    QVERIFY(background);
    // It opens the full-screen layout editor.
    QVERIFY(background->isEnabled());
    // The layout editor must show at once; it is hidden again so it does not stay open for the
    // checks that follow.
    background->click();
    QVERIFY(m_app->window(QStringLiteral("FrmSetFull"))->isVisible());
    m_app->window(QStringLiteral("FrmSetFull"))->hide();
    // Both password fields are empty whenever the window opens.
    for (const char *name : {"txtPassword", "txtRepeat"})
        QVERIFY(window->findChild<QLineEdit *>(QString::fromLatin1(name))->text().isEmpty());
}

void TestSettingsWindow::mismatchingPasswordsSaveNothing_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    // Three mismatches: an empty repeat, one letter different, and only the letter case different,
    // which makes the comparison case-sensitive.
    QTest::addRow("repeat empty") << QStringLiteral("abc") << QString();
    QTest::addRow("different") << QStringLiteral("abc") << QStringLiteral("abd");
    QTest::addRow("case differs") << QStringLiteral("abc") << QStringLiteral("ABC");
}

void TestSettingsWindow::mismatchingPasswordsSaveNothing()
{
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    // Mix is seeded to 1, so unticking the shuffle box below would change the file if anything
    // were saved.
    QVERIFY(settings().write(kSystem, QStringLiteral("Mix"), QStringLiteral("1")));
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    QFile file(settings().path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept and compared byte for byte after the refused save.
    const QByteArray before = file.readAll();
    file.close();

    findByText<QCheckBox>(window, QStringLiteral("导入姓名时打乱顺序"))->setChecked(false);
    typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtPassword")), password);
    typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtRepeat")), repeat);
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
    // A refused save shows exactly one warning and no information box, and the window stays open.
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("两次密码输入不正确")});
    QVERIFY(m_app->boxes.informations.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestSettingsWindow::saveWritesHashAndOptions()
{
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("s3cret"));
    typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtRepeat")), QStringLiteral("s3cret"));
    findByText<QCheckBox>(window, QStringLiteral("启动软件时检查更新"))->setChecked(false);
    findByText<QCheckBox>(window, QStringLiteral("启动软件自动登陆账号"))->setChecked(true);
    findByText<QCheckBox>(window, QStringLiteral("导入姓名时打乱顺序"))->setChecked(false);
    findByText<QCheckBox>(window, QStringLiteral("隐藏主界面账号按钮"))->setChecked(true);
    findByText<QCheckBox>(window, QStringLiteral("使用自定义全屏背景"))->setChecked(true);
    // Both fields hold the same password and every tick box is set away from what is checked
    // below, so each option's stored value shows that it was written.
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();

    // Success is one information box, and the window closes.
    QCOMPARE(m_app->boxes.informations, QStringList{QStringLiteral("保存设置成功,新设置重启软件后生效")});
    QVERIFY(!window->isVisible());
    const QString stored = settings().read(kLock, QStringLiteral("Password"));
    // The stored password must carry the prefix checked here and must not contain the plain text.
    // It must verify only for the exact password: one letter short fails.
    QVERIFY2(stored.startsWith(QStringLiteral("velmora:pbkdf2-sha256$")), qPrintable(stored));
    QVERIFY(!stored.contains(QStringLiteral("s3cret")));
    QVERIFY(PasswordHash::verify(QStringLiteral("s3cret"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("s3cre"), stored));
    // Tick boxes are stored as "0" or "1", with ALogin in the User section. Music, left off, is
    // stored as "False", and both colour values are written even though they were not touched.
    QCOMPARE(settings().read(kSystem, QStringLiteral("VCheck")), QStringLiteral("0"));
    QCOMPARE(settings().read(QStringLiteral("User"), QStringLiteral("ALogin")), QStringLiteral("1"));
    QCOMPARE(settings().read(kSystem, QStringLiteral("Mix")), QStringLiteral("0"));
    QCOMPARE(settings().read(kSystem, QStringLiteral("HideLoginButton")), QStringLiteral("1"));
    QCOMPARE(settings().read(kSystem, QStringLiteral("IfUseOwnBackground")), QStringLiteral("1"));
    QCOMPARE(settings().read(kSystem, QStringLiteral("Music")), QStringLiteral("False"));
    QVERIFY(!settings().read(kSystem, QStringLiteral("StopC")).isEmpty());
    QVERIFY(!settings().read(kSystem, QStringLiteral("WorkingC")).isEmpty());
    // The fields never hold the password after a save.
    QVERIFY(window->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->text().isEmpty());
}

void TestSettingsWindow::untouchedFieldsKeepThePassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    // Three stored forms: a hash, an older plain value, and nothing at all.
    QTest::addRow("hashed") << PasswordHash::hash(QStringLiteral("keep")) << QStringLiteral("keep");
    QTest::addRow("older plain value") << QStringLiteral("plain") << QStringLiteral("plain");
    QTest::addRow("empty") << QString() << QString();
}

void TestSettingsWindow::untouchedFieldsKeepThePassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    // Seeded before the window opens, so the window starts from this value.
    QVERIFY(settings().write(kLock, QStringLiteral("Password"), stored));
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    // Saving with both password fields untouched keeps the password. A hash stays byte-identical,
    // a plain value becomes its hash, and an empty one becomes a hash that verifies the empty
    // password.
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
    QCOMPARE(m_app->boxes.informations.size(), 1);
    const QString now = settings().read(kLock, QStringLiteral("Password"));
    QVERIFY(PasswordHash::isHashed(now));
    QVERIFY(PasswordHash::verify(password, now));
    if (PasswordHash::isHashed(stored))
        QCOMPARE(now, stored);
}

void TestSettingsWindow::failedWriteIsNotSuccess()
{
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    // A folder where the settings file should be: nothing can be written there.
    QVERIFY(QFile::remove(settings().path()));
    QVERIFY(QDir().mkdir(settings().path()));
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
    // A failed write shows no success box, only one warning that starts with the failure text, and
    // the window stays open.
    QVERIFY(m_app->boxes.informations.isEmpty());
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QVERIFY(m_app->boxes.warnings.first().startsWith(QStringLiteral("保存设置失败")));
    QVERIFY(window->isVisible());
}

void TestSettingsWindow::colourActsAtOnce()
{
    DrawSession &session = m_app->app().session();
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    const QString savedRolling = settings().read(kSystem, QStringLiteral("WorkingC"));
    const quint32 green = 0x00FF00;
    // The scripted colour dialog answers in order, one answer per click: first cancelled
    // (nullopt), then green.
    m_app->dialogs->colorAnswers = {std::nullopt, green};
    auto *button = window->findChild<QPushButton *>(QStringLiteral("WorkingColorButton"));
    QVERIFY(button);
    auto *sample = window->findChild<QLabel *>(QStringLiteral("WorkingColor"));
    button->click(); // cancelled: nothing changes
    QVERIFY(sample->palette().color(QPalette::WindowText) != QColor(0, 255, 0));
    button->click();
    QCOMPARE(sample->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // On the display box's colour, as the draw shows it.
    QCOMPARE(sample->palette().color(QPalette::Window), QColor(192, 192, 255));
    window->close();
    // Closing without saving leaves the stored WorkingC unchanged.
    QCOMPARE(settings().read(kSystem, QStringLiteral("WorkingC")), savedRolling);

    // The next roll uses the new colour, saved or not.
    session.receiveNames({QStringLiteral("甲"), QStringLiteral("乙")}, QStringLiteral("班.txt"));
    // The new colour must reach the session's display within 10 seconds of the start; pressConfirm
    // then ends the roll started here.
    session.pressStart();
    QTRY_COMPARE_WITH_TIMEOUT(session.displayColor(), green, 10000);
    session.pressConfirm();
}

void TestSettingsWindow::musicSwitchChecksTheTunes()
{
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    auto *on = findByText<QRadioButton>(window, QStringLiteral("开启"));
    auto *off = findByText<QRadioButton>(window, QStringLiteral("关闭"));
    // Turning music on with no tune file chosen shows one warning and sets the off option back.
    on->click();
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("请先选择好音乐文件再点击【开启】按钮")});
    QVERIFY(off->isChecked());

    QTemporaryDir tunes;
    const QString working = tunes.filePath(QStringLiteral("roll.wav"));
    const QString stop = tunes.filePath(QStringLiteral("stop.wav"));
    // Empty files are enough: the checks below need the paths to exist, not to hold sound.
    for (const QString &path : {working, stop}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The open dialog answers working, then stop, in click order; the first dialog must use the
    // tune service's file filter.
    m_app->dialogs->openAnswers = {working, stop};
    window->findChild<QPushButton *>(QStringLiteral("txtWorkingButton"))->click();
    window->findChild<QPushButton *>(QStringLiteral("txtStopButton"))->click();
    QCOMPARE(m_app->dialogs->filtersSeen.first(), m_app->tunes->fileFilter());
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("txtWorking"))->text(), working);
    on->click();
    // Still only one warning: with both files chosen, switching on is accepted.
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QVERIFY(on->isChecked());
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
    QCOMPARE(settings().read(kSystem, QStringLiteral("Music")), QStringLiteral("True"));
    QCOMPARE(settings().read(kSystem, QStringLiteral("Working")), working);
    QCOMPARE(settings().read(kSystem, QStringLiteral("Stop")), stop);

    // Removing the stop tune makes the next switch-on fail with a warning that names that file.
    // off is clicked before on so that the click on on is a real change.
    QVERIFY(QFile::remove(stop));
    QVERIFY(openSettings(*m_app));
    off->click();
    on->click();
    QCOMPARE(m_app->boxes.warnings.last(), QStringLiteral("找不到音乐文件:") + stop + QStringLiteral(",请重新设置"));
    QVERIFY(off->isChecked());
}

void TestSettingsWindow::musicChoiceIsCheckedHoweverMade_data()
{
    QTest::addColumn<QString>("how");
    // Four ways to switch on: mouse, arrow key, accessibility toggle, and setChecked in code,
    // which emits no clicked signal. The refusal is required on every path.
    QTest::addRow("mouse") << QStringLiteral("mouse");
    QTest::addRow("arrow key") << QStringLiteral("key");
    QTest::addRow("assistive toggle") << QStringLiteral("toggle");
    QTest::addRow("program") << QStringLiteral("program");
}

void TestSettingsWindow::musicChoiceIsCheckedHoweverMade()
{
    QFETCH(QString, how);
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    auto *on = findByText<QRadioButton>(window, QStringLiteral("开启"));
    auto *off = findByText<QRadioButton>(window, QStringLiteral("关闭"));
    QVERIFY(off->isChecked());
    if (how == u"mouse") {
        QTest::mouseClick(on, Qt::LeftButton);
    } else if (how == u"key") {
        // The arrow keys move between the options of the window that has the focus.
        window->activateWindow();
        // Arrow keys reach the radio group only while the window is active; pressing Left on off
        // must move the focus to on.
        QVERIFY(QTest::qWaitForWindowActive(window));
        off->setFocus();
        QTest::keyClick(off, Qt::Key_Left);
        QVERIFY(on->hasFocus());
    } else if (how == u"toggle") {
        QVERIFY(assistiveToggle(on));
    } else {
        on->setChecked(true);
    }
    // No tune files chosen: the choice is refused, however it was made.
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("请先选择好音乐文件再点击【开启】按钮")});
    QVERIFY(off->isChecked());
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
    // After the refusal, a save stores Music as "False".
    QCOMPARE(settings().read(kSystem, QStringLiteral("Music")), QStringLiteral("False"));
}

void TestSettingsWindow::showPassword()
{
    QWidget *window = openSettings(*m_app);
    QVERIFY(window);
    auto *password = window->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    auto *repeat = window->findChild<QLineEdit *>(QStringLiteral("txtRepeat"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // One box switches the echo mode of both fields together, from Password to Normal and back.
    findByText<QCheckBox>(window, QStringLiteral("显示密码"))->click();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QCOMPARE(repeat->echoMode(), QLineEdit::Normal);
    findByText<QCheckBox>(window, QStringLiteral("显示密码"))->click();
    QCOMPARE(repeat->echoMode(), QLineEdit::Password);
}

void TestSettingsWindow::lockSurvivesRestartAndUnlocks()
{
    // The shared app is dropped; this test runs its own two apps, one after the other, on one data
    // folder.
    m_app.reset();
    QTemporaryDir data;
    {
        // The inner scope destroys the first app before the second starts, so the second sees only
        // what the first left in the settings file.
        TestApp first(data.path());
        QVERIFY(first.start());
        QWidget *window = openSettings(first);
        QVERIFY(window);
        typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("open"));
        typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtRepeat")), QStringLiteral("open"));
        findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
        QCOMPARE(first.boxes.informations.size(), 1);

        QWidget *main = first.window(QStringLiteral("Form1"));
        QVERIFY(allEnabled(lockedControls(first)));
        // Locking disables all six controls and puts the unlock action in the menu; the draw
        // button cmdGetRandomLine is still found.
        findAction(main, QStringLiteral("锁定候选列表"))->trigger();
        QVERIFY(noneEnabled(lockedControls(first)));
        QVERIFY(findAction(main, QStringLiteral("解锁候选列表")));
        QVERIFY(first.child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("cmdGetRandomLine")));
    }
    const Settings stored(QDir(data.path()).filePath(QStringLiteral("qelvo.cgj")));
    // The lock state is written to the file as "True".
    QCOMPARE(stored.read(kLock, QStringLiteral("State")), QStringLiteral("True"));

    TestApp second(data.path());
    QVERIFY(second.start());
    QWidget *main = second.window(QStringLiteral("Form1"));
    QVERIFY(noneEnabled(lockedControls(second)));
    QAction *unlockItem = findAction(main, QStringLiteral("解锁候选列表"));
    QVERIFY(unlockItem);
    unlockItem->trigger();
    QWidget *prompt = second.window(QStringLiteral("Unlockpass"));
    QVERIFY(prompt);
    QVERIFY(prompt->isVisible());
    QCOMPARE(prompt->windowTitle(), QStringLiteral("输入解锁密码"));
    // The prompt's only checked field opens empty and shows what is typed (Normal echo).
    auto *field = prompt->findChild<QLineEdit *>();
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->echoMode(), QLineEdit::Normal);

    // A different letter case is rejected: one warning, the prompt stays open, the controls stay
    // disabled, and the stored state stays "True".
    typeInto(field, QStringLiteral("Open"));
    findByText<QPushButton>(prompt, QStringLiteral("解锁"))->click();
    QCOMPARE(second.boxes.warnings, QStringList{QStringLiteral("密码错误")});
    QVERIFY(prompt->isVisible());
    QVERIFY(noneEnabled(lockedControls(second)));
    QCOMPARE(stored.read(kLock, QStringLiteral("State")), QStringLiteral("True"));

    typeInto(field, QStringLiteral("open"));
    findByText<QPushButton>(prompt, QStringLiteral("解锁"))->click();
    // The right password adds no warning, closes the prompt, enables all six controls, brings the
    // lock action back and stores "False".
    QCOMPARE(second.boxes.warnings.size(), 1);
    QVERIFY(!prompt->isVisible());
    QVERIFY(allEnabled(lockedControls(second)));
    QVERIFY(findAction(main, QStringLiteral("锁定候选列表")));
    QCOMPARE(stored.read(kLock, QStringLiteral("State")), QStringLiteral("False"));
}

void TestSettingsWindow::legacyPlainPasswordUnlocks()
{
    m_app.reset();
    QTemporaryDir data;
    {
        TestApp first(data.path());
        QVERIFY(first.start());
    }
    const Settings stored(QDir(data.path()).filePath(QStringLiteral("qelvo.cgj")));
    // A plain, unhashed password and a locked state are written between two runs, so the second
    // app starts locked with them.
    QVERIFY(stored.write(kLock, QStringLiteral("Password"), QStringLiteral("老密码")));
    QVERIFY(stored.write(kLock, QStringLiteral("State"), QStringLiteral("True")));

    TestApp app(data.path());
    QVERIFY(app.start());
    QVERIFY(noneEnabled(lockedControls(app)));
    findAction(app.window(QStringLiteral("Form1")), QStringLiteral("解锁候选列表"))->trigger();
    QWidget *prompt = app.window(QStringLiteral("Unlockpass"));
    QVERIFY(prompt);
    prompt->findChild<QLineEdit *>()->setText(QStringLiteral("老密码"));
    findByText<QPushButton>(prompt, QStringLiteral("解锁"))->click();
    // The plain value unlocks without a warning.
    QVERIFY(app.boxes.warnings.isEmpty());
    QVERIFY(allEnabled(lockedControls(app)));
    // Known to be right now, so the plain value gives way to its hash.
    const QString now = stored.read(kLock, QStringLiteral("Password"));
    QVERIFY(PasswordHash::isHashed(now));
    QVERIFY(PasswordHash::verify(QStringLiteral("老密码"), now));
}

void TestSettingsWindow::enterInThePromptAnswersOnce()
{
    QWidget *main = m_app->window(QStringLiteral("Form1"));
    // Locks with the fresh app's saved password, then opens the unlock prompt.
    findAction(main, QStringLiteral("锁定候选列表"))->trigger();
    findAction(main, QStringLiteral("解锁候选列表"))->trigger();
    QWidget *prompt = m_app->window(QStringLiteral("Unlockpass"));
    QVERIFY(prompt);
    auto *field = prompt->findChild<QLineEdit *>();
    typeInto(field, QStringLiteral("wrong"));
    // Return must give exactly one answer: a wrong text gives one warning, not two.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("密码错误")});
    QVERIFY(prompt->isVisible());

    field->clear(); // the saved password is empty
    QTest::keyClick(field, Qt::Key_Return);
    // Return on the empty field unlocks without a further warning and closes the prompt.
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QVERIFY(!prompt->isVisible());
    QVERIFY(allEnabled(lockedControls(*m_app)));
}

void TestSettingsWindow::unreadableValuesSurviveASave()
{
    m_app.reset();
    QTemporaryDir data;
    {
        TestApp first(data.path());
        QVERIFY(first.start());
    }
    const Settings stored(QDir(data.path()).filePath(QStringLiteral("qelvo.cgj")));
    // Values the window itself never writes are seeded between two runs.
    QVERIFY(stored.write(kSystem, QStringLiteral("StopC"), QStringLiteral("yellowish")));
    QVERIFY(stored.write(kSystem, QStringLiteral("VCheck"), QStringLiteral("yes")));
    QVERIFY(stored.write(kSystem, QStringLiteral("Mix"), QStringLiteral("maybe")));
    QVERIFY(stored.write(kSystem, QStringLiteral("HideLoginButton"), QStringLiteral("perhaps")));

    TestApp app(data.path());
    QVERIFY(app.start());
    QWidget *window = openSettings(app);
    QVERIFY(window);
    // The operator sets two of the unreadable options, one by a click and one through a screen
    // reader; the others stay as they were stored.
    findByText<QCheckBox>(window, QStringLiteral("导入姓名时打乱顺序"))->click();
    QVERIFY(assistiveToggle(findByText<QCheckBox>(window, QStringLiteral("启动软件时检查更新"))));
    findByText<QPushButton>(window, QStringLiteral("保存设置"))->click();
    QCOMPARE(app.boxes.informations.size(), 1);
    // Untouched values are kept as stored, while the two boxes that were changed are written as
    // "0" or "1".
    QCOMPARE(stored.read(kSystem, QStringLiteral("StopC")), QStringLiteral("yellowish"));
    QCOMPARE(stored.read(kSystem, QStringLiteral("HideLoginButton")), QStringLiteral("perhaps"));
    for (const char *key : {"Mix", "VCheck"}) {
        const QString value = stored.read(kSystem, QString::fromLatin1(key));
        QVERIFY2(value == u"0" || value == u"1", key);
    }
    // WorkingC, not seeded here, reads "255" after the save.
    QCOMPARE(stored.read(kSystem, QStringLiteral("WorkingC")), QStringLiteral("255"));
}

void TestSettingsWindow::musicSwitchFollowsStartUp()
{
    m_app.reset();
    QTemporaryDir data;
    {
        TestApp first(data.path());
        QVERIFY(first.start());
    }
    const Settings stored(QDir(data.path()).filePath(QStringLiteral("qelvo.cgj")));
    // Music is stored as on, with tune paths that do not exist in the data folder.
    QVERIFY(stored.write(kSystem, QStringLiteral("Music"), QStringLiteral("True")));
    QVERIFY(stored.write(kSystem, QStringLiteral("Working"), data.filePath(QStringLiteral("gone.mp3"))));
    QVERIFY(stored.write(kSystem, QStringLiteral("Stop"), data.filePath(QStringLiteral("gone too.mp3"))));

    TestApp app(data.path());
    QVERIFY(app.start());
    QWidget *window = openSettings(app);
    QVERIFY(window);
    // The window shows the switch off, following the missing files rather than the stored value.
    QVERIFY(findByText<QRadioButton>(window, QStringLiteral("关闭"))->isChecked());
    QVERIFY(!findByText<QRadioButton>(window, QStringLiteral("开启"))->isChecked());
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
