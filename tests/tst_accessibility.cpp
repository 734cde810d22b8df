/*
 * Checks what a screen reader gets from the program's windows while the whole program runs
 * in-process under the test harness. Each test function and each data row starts a fresh program
 * in init and tears it down in cleanup. A shared table of windows feeds two table-driven tests,
 * and open() reaches each window by playing a script of steps against the main window. Those two
 * tests require that every keyboard-reachable control has an accessible name and that every timer
 * with a nonzero interval is precise. The other tests put fixture files into the data folders,
 * open the import, history and main windows, and compare the accessible name, value and
 * description of chosen controls with what those controls show.
 */
#include "AppContext.h"
#include "DataPaths.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "NameLibrary.h"
#include "SeveralFilesImport.h"
#include "SeveralFilesImportWindow.h"
#include "TestApp.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The text comes from Qt's accessibility layer. An object with no accessible interface gives an
// empty string, which namelessControls then counts as nameless.
QString heard(QObject *object, QAccessible::Text which)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(which) : QString();
}

QString fixture(const QString &name)
{
    // The fixtures live in the test data folder that the build passes in as the VELMORA_TEST_DATA
    // macro.
    return QDir(QStringLiteral(VELMORA_TEST_DATA)).filePath(name);
}

// Qt's own inner parts (a drop-down's popup list, a spin box's edit field) speak for their owner.
bool qtPart(const QWidget *widget, const QWidget *window)
{
    // Object names that start with "qt_" mark children that Qt creates itself.
    if (widget->objectName().startsWith(u"qt_"))
        return true;
    // The walk climbs the parents up to, but not including, the window. A line edit inside a spin
    // box or a list inside a combo box is therefore skipped, while the combo box or spin box
    // itself is still checked.
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractSpinBox *>(up))
            return true;
    }
    return false;
}

// Every control the keyboard can reach, with what a screen reader calls it.
QStringList namelessControls(QWidget *window)
{
    QStringList nameless;
    // The window itself is checked first, whatever its focus policy.
    if (heard(window, QAccessible::Name).trimmed().isEmpty())
        nameless.append(QStringLiteral("(the window itself)"));
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Only policies that include tab focus count. Qt::StrongFocus (TabFocus|ClickFocus) passes
        // this test, while Qt::ClickFocus and Qt::NoFocus widgets are skipped.
        if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || qtPart(widget, window))
            continue;
        // A name made only of spaces counts as missing. The entry is the class name, a slash and
        // the object name, for example "QPushButton/cmdLogin".
        if (heard(widget, QAccessible::Name).trimmed().isEmpty())
            nameless.append(QString::fromLatin1(widget->metaObject()->className()) + u'/' + widget->objectName());
    }
    return nameless;
}

QStringList impreciseTimers(QObject *owner)
{
    QStringList imprecise;
    const QList<QTimer *> timers = owner->findChildren<QTimer *>();
    for (const QTimer *timer : timers) {
        // Timers with a zero interval are skipped. findChildren searches recursively, so the label
        // uses the timer's direct parent rather than owner, giving entries like "owner/timer 50
        // ms".
        if (timer->interval() > 0 && timer->timerType() != Qt::PreciseTimer)
            imprecise.append(timer->parent()->objectName() + u'/' + timer->objectName() + u' '
                             + QString::number(timer->interval()) + QStringLiteral(" ms"));
    }
    return imprecise;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // The several-files window is released before the import it was built on, the import before
    // the name library, and all three before the program whose context they use.
    void cleanup();

    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void everyWindowTimerIsPrecise_data();
    void everyWindowTimerIsPrecise();
    void importInformationIsHeard_data();
    void importInformationIsHeard();
    void worksheetChooserSaysWhatItIs();
    void historyDropDownOffersItsPrompt();
    void poolListsDescribeThemselves();
    void rangeEndSaysWhatItIs();
    void busyTipIsNamedAndHeard();

private:
    // Declares the steps and window columns and one row per window. The shared table is used by
    // both the naming test and the timer test.
    void addWindows();
    // Opens a window the way the operator does. Steps, separated by ";": "menu:<item>" (the main
    // window's menu item), "click:<window>/<button>" (by object name), "press:<window>/<caption>",
    // "new:Frmdao2" (the several-files window, opened by its own caller), "busy" and "toast".
    QWidget *open(const QString &steps, const QString &windowName);
    void putInLibrary(const QString &folder, const QString &fixtureName, const QString &name);

    std::unique_ptr<TestApp> m_app;
    std::unique_ptr<NameLibrary> m_nameLibrary;
    std::unique_ptr<SeveralFilesImport> m_severalFilesImport;
    std::unique_ptr<SeveralFilesImportWindow> m_severalFiles;
};

void TestAccessibility::init()
{
    m_app = std::make_unique<TestApp>();
    QVERIFY(m_app->start());
}

void TestAccessibility::cleanup()
{
    m_severalFiles.reset();
    m_severalFilesImport.reset();
    m_nameLibrary.reset();
    m_app.reset();
}

QWidget *TestAccessibility::open(const QString &steps, const QString &windowName)
{
    // Every script is played against the main window, which is found by object name. Without it no
    // step can run, so open() returns null.
    auto *main = qobject_cast<MainWindow *>(m_app->window(QStringLiteral("Form1")));
    if (!main)
        return nullptr;
    // For example, "click:Form1/optQuestion;click:Form1/cmdImportQuestions" gives two steps.
    // section(':', 1) keeps everything after the first colon, so "press:Frmdao/新建文件" gives the
    // kind "press" and the target "Frmdao/新建文件".
    const QStringList parts = steps.split(u';', Qt::SkipEmptyParts);
    for (const QString &step : parts) {
        const QString kind = step.section(u':', 0, 0);
        const QString what = step.section(u':', 1);
        if (kind == u"menu") {
            QAction *item = main->action(what);
            // A missing or disabled item ends the script with null, so the test fails naming the
            // steps instead of inspecting a window that never opened.
            if (!item || !item->isEnabled())
                return nullptr;
            item->trigger();
        } else if (kind == u"click" || kind == u"press") {
            QWidget *window = m_app->window(what.section(u'/', 0, 0));
            const QString control = what.section(u'/', 1);
            // "click" finds the button by object name and "press" finds it by caption through
            // findByText. A missing window gives a null button, which ends the script.
            QAbstractButton *button = !window ? nullptr
                : kind == u"click"            ? window->findChild<QAbstractButton *>(control)
                                              : findByText<QAbstractButton>(window, control);
            if (!button || !button->isEnabled())
                return nullptr;
            button->click();
        } else if (kind == u"new" && what == u"Frmdao2") {
            // The several-files window is built here instead of through a menu. The test owns it
            // along with its library and import, and returns at once, ignoring any later steps and
            // windowName.
            AppContext &context = m_app->app().context();
            m_nameLibrary = std::make_unique<NameLibrary>(context.paths.nameFolder());
            m_severalFilesImport = std::make_unique<SeveralFilesImport>(*m_nameLibrary);
            m_severalFiles = std::make_unique<SeveralFilesImportWindow>(context, *m_severalFilesImport);
            m_severalFiles->showLibrary();
            return m_severalFiles.get();
        } else if (kind == u"busy") {
            // The busy and toast steps show message windows through the program's MessageMeans.
            // The final lookup by windowName ("Tip" or "Tip2") then finds them.
            m_app->app().context().messages.busyShow(QStringLiteral("正在读取姓名..."));
        } else if (kind == u"toast") {
            m_app->app().context().messages.toast(QStringLiteral("已复制"));
        } else {
            return nullptr;
        }
    }
    // After the last step the window is looked up by object name, so this gives null when the
    // steps did not create it.
    return m_app->window(windowName);
}

void TestAccessibility::putInLibrary(const QString &folder, const QString &fixtureName, const QString &name)
{
    // mkpath also succeeds when the folder already exists. QFile::copy fails if the target file is
    // already there.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(fixture(fixtureName), QDir(folder).filePath(name)));
}

void TestAccessibility::addWindows()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("window");
    // Rows with empty steps cover windows that already exist once start() has returned.
    QTest::addRow("main window") << QString() << QStringLiteral("Form1");
    QTest::addRow("start-up") << QString() << QStringLiteral("Form8");
    QTest::addRow("settings") << QStringLiteral("menu:mnuSystemSettings") << QStringLiteral("Form10");
    QTest::addRow("history") << QStringLiteral("menu:mnuViewHistory") << QStringLiteral("CHistory");
    QTest::addRow("name import") << QStringLiteral("click:Form1/cmdImportNames") << QStringLiteral("Frmdao");
    QTest::addRow("text editor") << QStringLiteral("click:Form1/cmdImportNames;press:Frmdao/新建文件")
                                 << QStringLiteral("Frmtextedit");
    QTest::addRow("question import") << QStringLiteral("click:Form1/optQuestion;click:Form1/cmdImportQuestions")
                                     << QStringLiteral("Frmdao1");
    QTest::addRow("several files") << QStringLiteral("new:Frmdao2") << QStringLiteral("Frmdao2");
    QTest::addRow("prize draw") << QStringLiteral("click:Form1/optPrize") << QStringLiteral("form7");
    QTest::addRow("multi-box") << QStringLiteral("click:Form1/optMultiText") << QStringLiteral("Multi");
    QTest::addRow("full screen") << QStringLiteral("menu:mnuFullScreenMode") << QStringLiteral("Form4");
    QTest::addRow("floating") << QStringLiteral("menu:mnuFloatMode") << QStringLiteral("Frmout");
    QTest::addRow("floating settings") << QStringLiteral("menu:mnuFloatSettings") << QStringLiteral("frmoutset");
    QTest::addRow("project") << QStringLiteral("menu:gc") << QStringLiteral("form11");
    QTest::addRow("notice") << QStringLiteral("menu:mnuPublicAccount") << QStringLiteral("Form2");
    QTest::addRow("feedback") << QStringLiteral("menu:mnuFeedback") << QStringLiteral("Form6");
    QTest::addRow("login") << QStringLiteral("menu:mnuAccount") << QStringLiteral("frmlogin");
    // The lock item is triggered twice; the row expects the unlock window to exist after the
    // second trigger.
    QTest::addRow("unlock") << QStringLiteral("menu:mnuLock;menu:mnuLock") << QStringLiteral("Unlockpass");
    QTest::addRow("privacy") << QStringLiteral("click:Form1/Check3") << QStringLiteral("Protect");
    QTest::addRow("full-screen layout") << QString() << QStringLiteral("FrmSetFull");
    QTest::addRow("question full screen")
        << QStringLiteral("click:Form1/optQuestion;menu:mnuFullScreenMode") << QStringLiteral("frmquestion");
    QTest::addRow("roll speed") << QString() << QStringLiteral("Form9");
    QTest::addRow("busy tip") << QStringLiteral("busy") << QStringLiteral("Tip");
    QTest::addRow("toast") << QStringLiteral("toast") << QStringLiteral("Tip2");
}

void TestAccessibility::everyFocusableControlIsNamed_data()
{
    addWindows();
}

void TestAccessibility::everyFocusableControlIsNamed()
{
    QFETCH(QString, steps);
    QFETCH(QString, window);
    QWidget *w = open(steps, window);
    QVERIFY2(w, qPrintable(steps));
    const QStringList nameless = namelessControls(w);
    // On failure the message lists every nameless control, so a single run reports all of them.
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

void TestAccessibility::everyWindowTimerIsPrecise_data()
{
    addWindows();
}

void TestAccessibility::everyWindowTimerIsPrecise()
{
    QFETCH(QString, steps);
    QFETCH(QString, window);
    QWidget *w = open(steps, window);
    QVERIFY2(w, qPrintable(steps));
    QStringList imprecise = impreciseTimers(w);
    // The draw session's timers are added for every row, so a slow session timer fails every row
    // of the table.
    imprecise += impreciseTimers(&m_app->app().session());
    QVERIFY2(imprecise.isEmpty(), qPrintable(imprecise.join(QStringLiteral(", "))));
}

void TestAccessibility::importInformationIsHeard_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("fixtureName");
    QTest::addRow("names") << QStringLiteral("click:Form1/cmdImportNames") << QStringLiteral("Frmdao")
                           << QStringLiteral("names-utf8.txt");
    QTest::addRow("questions") << QStringLiteral("click:Form1/optQuestion;click:Form1/cmdImportQuestions")
                               << QStringLiteral("Frmdao1") << QStringLiteral("bank.doc");
    QTest::addRow("several files") << QStringLiteral("new:Frmdao2") << QStringLiteral("Frmdao2")
                                   << QStringLiteral("names-utf8.txt");
}

void TestAccessibility::importInformationIsHeard()
{
    QFETCH(QString, steps);
    QFETCH(QString, window);
    QFETCH(QString, fixtureName);
    const DataPaths &paths = m_app->app().context().paths;
    // The library entry keeps the fixture's suffix: "bank.doc" becomes "一班.doc" and
    // "names-utf8.txt" becomes "一班.txt".
    const QString entry = QStringLiteral("一班.") + QFileInfo(fixtureName).suffix();
    // Only the question import reads the question folder; the other two windows list the name
    // folder.
    putInLibrary(window == u"Frmdao1" ? paths.questionFolder() : paths.nameFolder(), fixtureName, entry);
    QWidget *w = open(steps, window);
    QVERIFY2(w, qPrintable(steps));
    auto *files = w->findChild<QListWidget *>(QStringLiteral("List1"));
    QVERIFY(files);
    const QList<QListWidgetItem *> items = files->findItems(entry, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // The several-files window selects files by check box, while the other import windows react to
    // the current item.
    if (window == u"Frmdao2")
        items.first()->setCheckState(Qt::Checked);
    else
        files->setCurrentItem(items.first());

    // Each pair is a value label's object name and the caption a screen reader should announce as
    // that label's name.
    const std::pair<const char *, const char *> captions[] = {
        {"lblFileName", "选择文件:"},
        {"lblFileType", "文件格式:"},
        {"lblModified", "修改日期:"},
        // The question window counts questions.
        {"lblNameCount", window == u"Frmdao1" ? "题目总数:" : "姓名总数:"},
    };
    for (const auto &[name, caption] : captions) {
        auto *value = w->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(value, name);
        QVERIFY2(!value->text().isEmpty(), name);
        // The reader hears "文件格式:" and then what the field shows.
        QCOMPARE(heard(value, QAccessible::Name), QString::fromUtf8(caption));
        // The description must follow the label's shown text, so the reader announces the caption
        // first and then the value.
        QCOMPARE(heard(value, QAccessible::Description), value->text());
    }
}

void TestAccessibility::worksheetChooserSaysWhatItIs()
{
    putInLibrary(m_app->app().context().paths.nameFolder(), QStringLiteral("names.xls"), QStringLiteral("名单.xls"));
    QWidget *w = open(QStringLiteral("click:Form1/cmdImportNames"), QStringLiteral("Frmdao"));
    QVERIFY(w);
    auto *files = w->findChild<QListWidget *>(QStringLiteral("List1"));
    // value(0) gives nullptr instead of failing when the entry is missing; the sheet checks below
    // then catch it.
    files->setCurrentItem(files->findItems(QStringLiteral("名单.xls"), Qt::MatchExactly).value(0));
    auto *sheets = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(sheets);
    // Choosing an .xls entry is expected to make the sheet chooser visible and fill it with at
    // least one sheet.
    QVERIFY(sheets->isVisibleTo(w));
    QVERIFY(!sheets->currentText().isEmpty());
    QCOMPARE(heard(sheets, QAccessible::Name), QStringLiteral("工作表"));
    QCOMPARE(heard(sheets, QAccessible::Value), sheets->currentText());
    // A screen reader on Linux gets no text value from a drop-down; the chosen item is its text.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(sheets)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), sheets->currentText());
}

void TestAccessibility::historyDropDownOffersItsPrompt()
{
    // A separate fixed clock stamps the history line, so exactly one day is on file whatever the
    // program's own clock says.
    FixedClock clock;
    clock.value = QDateTime(QDate(2024, 5, 3), QTime(9, 0));
    QVERIFY(HistoryLog(m_app->app().context().paths.historyFolder(), clock).append(QStringLiteral("  抽到数字  :7")));
    QWidget *w = open(QStringLiteral("menu:mnuViewHistory"), QStringLiteral("CHistory"));
    QVERIFY(w);
    auto *days = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(days);
    // Nothing is chosen when the window opens (index -1), so the value is empty and the
    // description carries the prompt.
    QCOMPARE(days->currentIndex(), -1);
    QCOMPARE(heard(days, QAccessible::Name), QStringLiteral("日期"));
    QCOMPARE(heard(days, QAccessible::Value), QString());
    QCOMPARE(heard(days, QAccessible::Description), QStringLiteral("请选择你需要查看的日期"));

    // Once a day is chosen, the name stays the same and the value becomes that item's text.
    days->setCurrentIndex(0);
    QCOMPARE(heard(days, QAccessible::Name), QStringLiteral("日期"));
    QCOMPARE(heard(days, QAccessible::Value), days->itemText(0));
    QVERIFY(!days->itemText(0).isEmpty());
}

void TestAccessibility::poolListsDescribeThemselves()
{
    // Both pool lists sit inside the main window's Frame3; each must describe itself with its own
    // tooltip text.
    QWidget *pool = m_app->window(QStringLiteral("Form1"))->findChild<QWidget *>(QStringLiteral("Frame3"));
    QVERIFY(pool);
    for (const char *name : {"List1", "List2"}) {
        auto *list = pool->findChild<QAbstractItemView *>(QLatin1String(name));
        QVERIFY2(list, name);
        QVERIFY2(!list->toolTip().isEmpty(), name);
        QCOMPARE(heard(list, QAccessible::Description), list->toolTip());
    }
}

void TestAccessibility::rangeEndSaysWhatItIs()
{
    QWidget *range = m_app->window(QStringLiteral("Form1"))->findChild<QWidget *>(QStringLiteral("rangeInputs"));
    QVERIFY(range);
    auto *start = range->findChild<QLineEdit *>(QStringLiteral("txtsz"));
    auto *end = range->findChild<QLineEdit *>(QStringLiteral("Text1"));
    QVERIFY(start && end);
    QCOMPARE(heard(start, QAccessible::Name), QStringLiteral("起始数字"));
    QCOMPARE(heard(end, QAccessible::Name), QStringLiteral("结束数字"));
    // The value read by the screen reader follows the edit's text immediately after setText, with
    // no event loop in between.
    end->setText(QStringLiteral("50"));
    QCOMPARE(heard(end, QAccessible::Value), QStringLiteral("50"));
}

void TestAccessibility::busyTipIsNamedAndHeard()
{
    MessageMeans &messages = m_app->app().context().messages;
    messages.busyShow(QStringLiteral("正在读取Excel工作表..."));
    QWidget *tip = m_app->window(QStringLiteral("Tip"));
    QVERIFY(tip);
    QCOMPARE(heard(tip, QAccessible::Name), QStringLiteral("请稍候"));
    QCOMPARE(heard(tip, QAccessible::Description), QStringLiteral("正在读取Excel工作表..."));
    // The second busyShow reuses the same Tip window, so the pointer fetched earlier now reports
    // the new text.
    messages.busyShow(QStringLiteral("正在读取姓名..."));
    QCOMPARE(heard(tip, QAccessible::Description), QStringLiteral("正在读取姓名..."));
    messages.busyHide();
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
