/*
 * Tests the prize-drawing window together with the draw, folder, history log, photo cache and
 * program launcher it is built on. Scripted dialogs, message boxes and input boxes, and a fake
 * process launcher, mean no real dialog or process appears. Each test builds its own Harness,
 * which fixes the clock, creates the prize folder and constructs the draw before the window that
 * shows it. Tests act through object names, button captions and menu actions, then check labels,
 * recorded messages, launched command lines and the history lines for the fixed day. The
 * photo-cache and program-copy tests also use those classes without a window.
 */
#include "HistoryLog.h"
#include "InputBoxes.h"
#include "PhotoCache.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "PrizeProject.h"
#include "PrizeWindow.h"
#include "ProgramCopies.h"
#include "TestApp.h"
#include "TestServices.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Records every title and prompt it is asked, then answers from the front of answers. A present
// but empty QString is an empty reply, which is not the same as a cancel.
class ScriptedInputBoxes : public InputBoxes
{
public:
    std::optional<QString> askText(QWidget *, const QString &title, const QString &prompt) override
    {
        titles.append(title);
        prompts.append(prompt);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }

    QList<std::optional<QString>> answers; // consumed in order; empty: cancelled
    // One entry for every ask, in order, including the ones answered with a cancel.
    QStringList titles;
    QStringList prompts;
};

// The shared services, with scripted dialogs, processes and input boxes, and the prize draw the
// window shows.
struct Harness : TestServices
{
    // Members are initialised in declaration order, so processes exists before copies uses it. The
    // draw is created in the body before the window, because the window takes the draw by
    // reference.
    Harness()
        : history(paths.historyFolder(), clock)
        , folder(paths.prizeFolder())
        , copies(*processes, QStringLiteral("/opt/velmora/Velmora随机抽取器"), QStringLiteral("/srv/数据"))
    {
        // A fixed clock, so every history line starts with kLinePrefix.
        clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        // The prize folder must exist before tests write prizes into it or list it.
        QDir().mkpath(paths.prizeFolder());
        draw = std::make_unique<PrizeDraw>(folder, random, history);
        window = std::make_unique<PrizeWindow>(context, *draw, photos, inputs, copies);
    }

    // Path of a file inside the prize folder.
    QString prize(const QString &name) const { return QDir(paths.prizeFolder()).filePath(name); }

    // Only the history written on the fixed clock's day.
    QStringList historyLines() const { return historyLinesOn(QDate(2026, 1, 5)); }

    template<typename T>
    T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    // Pointers returned by the TestServices scripting calls; tests set their answers and read what
    // they recorded.
    ScriptedDialogs *dialogs = scriptDialogs();
    FakeProcessLauncher *processes = fakeProcesses();
    ScriptedInputBoxes inputs;
    HistoryLog history;
    PrizeFolder folder;
    PhotoCache photos;
    ProgramCopies copies;
    // Destroyed in reverse declaration order, so the window goes before the draw it shows, and
    // both go before the services they reference.
    std::unique_ptr<PrizeDraw> draw;
    std::unique_ptr<PrizeWindow> window;
};

// How each history line begins for the fixed clock, with no zero padding on month, day or hour.
const QString kLinePrefix = QStringLiteral("2026/1/5 9:03:07");
const QString kNotFound = QStringLiteral("找不到相应的照片！");
const QString kEmptyList = QStringLiteral("候选列表现在是空的，请检查是否已经选择文件或文件内是否有奖品名！");

} // namespace

class TestPrizeWindow : public QObject
{
    Q_OBJECT

private slots:
    // Registers QScreen pointers so that QSignalSpy can store the screen argument of
    // fullScreenRequested in menusHandOver.
    void initTestCase() { qRegisterMetaType<QScreen *>(); }

    // Checks object names, the title, initial label texts, the editable field, the enabled states
    // of start and stop, button captions, menu actions and their F7 and Ctrl+X shortcuts.
    void controlsAreNamed()
    {
        Harness h;
        PrizeWindow &w = *h.window;
        QCOMPARE(w.objectName(), QStringLiteral("form7"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Velmora随机抽取器 5.2.6"));
        for (const char *name : {"Combo1", "List1", "Label1", "Picture1", "Label2"})
            QVERIFY2(w.findChild<QWidget *>(QString::fromLatin1(name)), name);
        QCOMPARE(h.child<QLabel>("Label2")->text(), kNotFound);
        QVERIFY(h.child<QLabel>("Label2")->isHidden());
        QVERIFY(h.child<QLabel>("Label1")->text().isEmpty());
        QVERIFY(h.child<QComboBox>("Combo1")->isEditable());
        QVERIFY(findByText<QPushButton>(&w, QStringLiteral("开始"))->isEnabled());
        QVERIFY(!findByText<QPushButton>(&w, QStringLiteral("结束"))->isEnabled());
        for (const char *caption :
             {"导入文件(*.txt)", "重新加载文件", "编辑文件", "新建文件", "删除文件", "奖品滚动速度设置"})
            QVERIFY2(findByText<QPushButton>(&w, QString::fromUtf8(caption)), caption);
        for (const char *caption : {"退出", "程序分身", "全屏模式(&F)", "投诉与建议(&A)"})
            QVERIFY2(findAction(&w, QString::fromUtf8(caption)), caption);
        QCOMPARE(findAction(&w, QStringLiteral("程序分身"))->shortcut(), QKeySequence(Qt::Key_F7));
        QCOMPARE(findAction(&w, QStringLiteral("退出"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));

        // Every control has a name a screen reader announces.
        w.show();
        // The window must be exposed before its accessible interfaces are queried.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QWidget *> widgets = w.findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Only buttons, combos, item views and sliders count as controls; labels and group
            // boxes are not checked.
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                || qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QSlider *>(widget);
            // Qt's own parts (the menu bar's overflow button, a drop-down's popup list) aside.
            bool ownPart = widget->objectName().startsWith(u"qt_");
            // Walks up the parents and stops at the first combo box found.
            for (QWidget *up = widget->parentWidget(); up && !ownPart; up = up->parentWidget())
                ownPart = qobject_cast<QComboBox *>(up) != nullptr;
            if (!control || ownPart)
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(face);
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        }
    }

    // Only the text file is listed; the picture beside it is left out.
    void fieldListsPrizeFiles()
    {
        Harness h;
        touch(h.prize(QStringLiteral("年会.txt")));
        touch(h.prize(QStringLiteral("电视机.jpg")));
        h.window->listPrizeFiles();
        auto *field = h.child<QComboBox>("Combo1");
        QCOMPARE(field->count(), 1);
        QCOMPARE(field->itemText(0), QStringLiteral("年会.txt"));
        // Nothing is loaded on opening.
        QCOMPARE(field->currentText(), QString());
        QCOMPARE(h.draw->prizes().count(), 0);
    }

    // Each row gives a list entry, the name that Label1 should show and whether a picture should
    // appear. The @absolute entry is replaced in shownPrize by a real path outside the prize
    // folder.
    void shownPrize_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("photo");
        QTest::addRow("photo") << QStringLiteral("电视机.jpg") << QStringLiteral("电视机") << true;
        // No extension is tried, even with 电视机.jpg beside it.
        QTest::addRow("no extension") << QStringLiteral("电视机") << QStringLiteral("电视机") << false;
        // The shown name stops at the first dot, so a.b.c shows a.
        QTest::addRow("dots") << "a.b.c"
                              << "a" << false;
        QTest::addRow("blank line") << ""
                                    << "" << false;
        // A file with a picture extension but no picture inside: the name still shows and the
        // photo counts as missing.
        QTest::addRow("not a picture") << "broken.jpg"
                                       << "broken" << false;
        // Entries that lead out of the folder or to something that is no regular file are
        // missing photos, and looking them up never blocks.
        QTest::addRow("dot-dot") << "../../etc/passwd"
                                 << "" << false;
        QTest::addRow("absolute path") << "@absolute"
                                       << "" << false;
        QTest::addRow("link out") << "out.jpg"
                                  << "out" << false;
        QTest::addRow("pipe") << "pipe.jpg"
                              << "pipe" << false;
    }
    // Every row gets the same folder: a real photo, a non-picture, a link leading out to a photo
    // and a named pipe.
    void shownPrize()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(bool, photo);
        Harness h;
        writePhoto(h.prize(QStringLiteral("电视机.jpg")));
        touch(h.prize("broken.jpg"), "no picture at all");
        writePhoto(h.dir.filePath("outside.jpg"));
        QVERIFY(QFile::link(h.dir.filePath("outside.jpg"), h.prize("out.jpg")));
        // mkfifo must return 0; opening a named pipe for reading would block until a writer came,
        // so a lookup that opened it would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(h.prize("pipe.jpg")).constData(), 0600), 0);
        if (entry == u"@absolute") {
            entry = h.dir.filePath("outside.jpg");
            // The expected name is whatever PrizeFolder::prizeName derives from the absolute path.
            name = PrizeFolder::prizeName(entry);
        }

        PrizeWindow &w = *h.window;
        w.show();
        h.draw->setEntries({entry});
        auto *label1 = h.child<QLabel>("Label1");
        auto *label2 = h.child<QLabel>("Label2");
        auto *picture = h.child<QLabel>("Picture1");
        // The spy is made before start so that it catches the first change of the shown prize; the
        // wait allows up to five seconds for at least one tick.
        QSignalSpy shown(h.draw.get(), &PrizeDraw::shownChanged);
        findByText<QPushButton>(&w, QStringLiteral("开始"))->click();
        QVERIFY(h.draw->isRolling());
        QVERIFY(shown.wait(5000));
        findByText<QPushButton>(&w, QStringLiteral("结束"))->click();

        // After stopping, Label2 is visible exactly when there is no photo, and a photo is scaled
        // to pictureSize.
        QCOMPARE(label1->text(), name);
        QCOMPARE(label2->isVisible(), !photo);
        QCOMPARE(picture->pixmap().isNull(), !photo);
        if (photo)
            QCOMPARE(picture->pixmap().size(), PrizeWindow::pictureSize());
        // One history line; the field is empty, so nothing stands between the two spaces where the
        // file name goes.
        QCOMPARE(h.historyLines(), QStringList{kLinePrefix + QStringLiteral("  从  中抽到奖品: ") + name});
        QVERIFY(h.boxes.warnings.isEmpty());
    }

    void spaceBarStartsAndStops()
    {
        Harness h;
        PrizeWindow &w = *h.window;
        w.show();
        auto *list = h.child<QListView>("List1");
        auto *field = h.child<QComboBox>("Combo1");
        // The field's text as it stands, typed by hand, is what the history quotes.
        field->setEditText(QStringLiteral("手写奖品.txt"));
        h.draw->setEntries({QStringLiteral("冰箱")});
        list->setFocus();
        // Space on the list starts the roll.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(h.draw->isRolling());
        QTRY_COMPARE(h.child<QLabel>("Label1")->text(), QStringLiteral("冰箱"));
        // The drawn prize is what a screen reader reads, not a fixed caption.
        QCOMPARE(QAccessible::queryAccessibleInterface(h.child<QLabel>("Label1"))->text(QAccessible::Name),
                 QStringLiteral("冰箱"));
        // Typing in the field does not put a blank into it: the window has the space bar.
        QTest::keyClick(field->lineEdit(), Qt::Key_Space);
        QVERIFY(!h.draw->isRolling());
        QCOMPARE(field->currentText(), QStringLiteral("手写奖品.txt"));
        // The history quotes the hand-typed field text even though no such file was loaded.
        QCOMPARE(h.historyLines(), QStringList{kLinePrefix + QStringLiteral("  从 手写奖品.txt 中抽到奖品: 冰箱")});
        // After stopping, the start button is shown again.
        QVERIFY(!findByText<QPushButton>(&w, QStringLiteral("开始"))->isHidden());
    }

    // Starting with no entries warns once with kEmptyList, and start stays enabled for another
    // try.
    void emptyListWarns()
    {
        Harness h;
        findByText<QPushButton>(h.window.get(), QStringLiteral("开始"))->click();
        QCOMPARE(h.boxes.warnings, QStringList{kEmptyList});
        QVERIFY(!h.draw->isRolling());
        QVERIFY(findByText<QPushButton>(h.window.get(), QStringLiteral("开始"))->isEnabled());
    }

    void speedChangeDuringRoll()
    {
        Harness h;
        PrizeWindow &w = *h.window;
        w.show();
        h.draw->setEntries({"a", "b"});
        auto *timer = h.draw->findChild<QTimer *>(QStringLiteral("prizeRoll"));
        auto *panel = h.child<QGroupBox>("Frame1");
        auto *slider = h.child<QSlider>("Slider1");
        QVERIFY(timer && panel && slider);
        QVERIFY(panel->isHidden());
        // Before the slider moves, the title reports the default 10ms interval.
        QCOMPARE(panel->title(), QStringLiteral("礼品滚动速度设置(数值越小,滚动速度越快,目前是:10ms)"));
        const int height = w.height();
        findByText<QPushButton>(&w, QStringLiteral("奖品滚动速度设置"))->click();
        QVERIFY(panel->isVisible());
        // Showing the panel grows the window; QTRY waits for the resize to land.
        QTRY_VERIFY(w.height() > height);

        findByText<QPushButton>(&w, QStringLiteral("开始"))->click();
        QVERIFY(timer->isActive());
        slider->setFocus();
        // End moves the slider to its maximum of 250, and the running timer takes the new interval
        // without stopping.
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(slider->value(), 250);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 250);
        QCOMPARE(panel->title(), QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:250ms)"));
        // Any slider value goes straight to both the timer and the draw's interval.
        slider->setValue(37);
        QCOMPARE(timer->interval(), 37);
        QCOMPARE(h.draw->interval(), 37);
        // The roll goes on at the new speed.
        QSignalSpy shown(h.draw.get(), &PrizeDraw::shownChanged);
        QVERIFY(shown.wait(5000));

        // Confirming hides the panel, and the window shrinks back to its earlier height.
        findByText<QPushButton>(panel, QStringLiteral("确定"))->click();
        QVERIFY(panel->isHidden());
        QTRY_COMPARE(w.height(), height);
    }

    void loadAndReload()
    {
        Harness h;
        // CR LF lines in the local 8-bit encoding, with an empty line in the middle.
        touch(h.prize(QStringLiteral("奖品.txt")), QStringLiteral("电视机.jpg\r\n\r\n冰箱\r\n").toLocal8Bit());
        h.window->listPrizeFiles();
        auto *field = h.child<QComboBox>("Combo1");
        QCOMPARE(field->count(), 1);
        // Choosing the name in the list loads the file, blank line and all.
        emit field->activated(0);
        QCOMPARE(h.draw->prizes().entries(),
                 (QStringList{QStringLiteral("电视机.jpg"), QString(), QStringLiteral("冰箱")}));
        QCOMPARE(h.draw->fileName(), QStringLiteral("奖品.txt"));

        // Overwriting the file and clicking reload replaces the list with the new content.
        touch(h.prize(QStringLiteral("奖品.txt")), "a\r\n");
        findByText<QPushButton>(h.window.get(), QStringLiteral("重新加载文件"))->click();
        QCOMPARE(h.draw->prizes().entries(), QStringList{"a"});

        // With the file gone, activating and reloading each warn once, and the list loaded last
        // stays as it was.
        QVERIFY(QFile::remove(h.prize(QStringLiteral("奖品.txt"))));
        emit field->activated(0);
        findByText<QPushButton>(h.window.get(), QStringLiteral("重新加载文件"))->click();
        QCOMPARE(h.boxes.warnings, (QStringList{QStringLiteral("文件不存在！"), QStringLiteral("文件不存在！")}));
        QCOMPARE(h.draw->prizes().entries(), QStringList{"a"});

        // An empty field reloads nothing and says nothing.
        field->setEditText(QString());
        findByText<QPushButton>(h.window.get(), QStringLiteral("重新加载文件"))->click();
        QCOMPARE(h.boxes.warnings.size(), 2);
    }

    void newFileNeverReplacesAList()
    {
        Harness h;
        touch(h.prize(QStringLiteral("年会.txt")), "电视机\r\n");
        // The answer is the name of an existing file, so the window warns, launches nothing and
        // leaves the file's content alone.
        h.inputs.answers = {QStringLiteral("年会")};
        findByText<QPushButton>(h.window.get(), QStringLiteral("新建文件"))->click();
        QCOMPARE(h.inputs.prompts, QStringList{QStringLiteral("请输入一个名称")});
        QCOMPARE(h.inputs.titles, QStringList{QStringLiteral("Velmora随机抽取器 5.2.6")});
        QCOMPARE(h.boxes.warnings, QStringList{QStringLiteral("文件已存在，请换一个名称！")});
        QVERIFY(h.processes->started.isEmpty());
        QCOMPARE(h.folder.readPrizeFile(QStringLiteral("年会.txt")).entries, QStringList{QStringLiteral("电视机")});

        h.boxes.warnings.clear();
        // A new name creates the file, warns with instructions, launches one process on the file's
        // canonical native path and lists the file in the field.
        h.inputs.answers = {QStringLiteral("春节")};
        findByText<QPushButton>(h.window.get(), QStringLiteral("新建文件"))->click();
        QCOMPARE(h.boxes.warnings, QStringList{QStringLiteral("编辑好后，保存并关掉文件，再重新选择奖品文件")});
        QVERIFY(QFileInfo(h.prize(QStringLiteral("春节.txt"))).isFile());
        QCOMPARE(h.processes->started.size(), 1);
        QVERIFY(h.processes->started.first().endsWith(
            QDir::toNativeSeparators(QFileInfo(h.prize(QStringLiteral("春节.txt"))).canonicalFilePath())));
        QVERIFY(h.child<QComboBox>("Combo1")->findText(QStringLiteral("春节.txt")) >= 0);

        // Cancel and an empty name stop at once.
        h.inputs.answers = {std::nullopt, QString()};
        findByText<QPushButton>(h.window.get(), QStringLiteral("新建文件"))->click();
        findByText<QPushButton>(h.window.get(), QStringLiteral("新建文件"))->click();
        // Warnings were cleared before the second click, so the one left is the instruction; the
        // cancel and the empty name add nothing.
        QCOMPARE(h.boxes.warnings.size(), 1);
        QCOMPARE(h.processes->started.size(), 1);
    }

    void editImportAndDelete()
    {
        Harness h;
        PrizeWindow &w = *h.window;
        auto *field = h.child<QComboBox>("Combo1");
        // The field names a file that does not exist, so edit and delete each warn, ask no
        // question and start no process.
        field->setEditText(QStringLiteral("没有.txt"));
        findByText<QPushButton>(&w, QStringLiteral("编辑文件"))->click();
        findByText<QPushButton>(&w, QStringLiteral("删除文件"))->click();
        QCOMPARE(h.boxes.warnings, (QStringList{QStringLiteral("文件不存在！"), QStringLiteral("文件不存在！")}));
        QVERIFY(h.boxes.questions.isEmpty());
        QVERIFY(h.processes->started.isEmpty());

        // Import: the notice, the dialog, the copy, the name in the list; nothing loaded.
        h.boxes.warnings.clear();
        touch(h.dir.filePath(QStringLiteral("外面/礼品.txt")), "冰箱\r\n");
        // The scripted open dialog returns the file outside the prize folder.
        h.dialogs->openAnswers = {h.dir.filePath(QStringLiteral("外面/礼品.txt"))};
        findByText<QPushButton>(&w, QStringLiteral("导入文件(*.txt)"))->click();
        QCOMPARE(h.boxes.warnings.size(), 1);
        // The notice comes before the dialog, and the dialog is offered only the text-file filter.
        QVERIFY(h.boxes.warnings.first().startsWith(QStringLiteral("请注意:文件（txt）每行分别为1项奖品相片名")));
        QCOMPARE(h.dialogs->filtersSeen, QStringList{QStringLiteral("文本文件 (*.txt)")});
        QCOMPARE(h.folder.readPrizeFile(QStringLiteral("礼品.txt")).entries, QStringList{QStringLiteral("冰箱")});
        // The copy lands in the prize folder and is listed at index 0, while the field text and
        // the loaded list are left untouched.
        QCOMPARE(field->findText(QStringLiteral("礼品.txt")), 0);
        QCOMPARE(field->currentText(), QStringLiteral("没有.txt"));
        QCOMPARE(h.draw->prizes().count(), 0);
        // The operator learns where the prize folder is.
        QCOMPARE(h.boxes.informations.size(), 1);
        QVERIFY(h.boxes.informations.first().endsWith(QDir::toNativeSeparators(h.folder.path())));
        // Importing it again does not list it twice.
        h.dialogs->openAnswers = {h.dir.filePath(QStringLiteral("外面/礼品.txt"))};
        findByText<QPushButton>(&w, QStringLiteral("导入文件(*.txt)"))->click();
        QCOMPARE(field->count(), 1);
        // Cleared so that later checks see only the message from the delete.
        h.boxes.informations.clear();

        field->setEditText(QStringLiteral("礼品.txt"));
        findByText<QPushButton>(&w, QStringLiteral("编辑文件"))->click();
        QCOMPARE(h.processes->started.size(), 1);
        QVERIFY(h.processes->started.first().endsWith(QStringLiteral("礼品.txt")));

        // Delete asks with the full path; No keeps the file, Yes deletes it and says so.
        h.boxes.answers = {false, true};
        // Loads the file so that the check after the delete can show the prize list survives it.
        emit field->activated(0);
        QCOMPARE(h.draw->prizes().entries(), QStringList{QStringLiteral("冰箱")});
        findByText<QPushButton>(&w, QStringLiteral("删除文件"))->click();
        const QString question = QStringLiteral("你确定要删除")
            + QDir::toNativeSeparators(h.prize(QStringLiteral("礼品.txt"))) + QStringLiteral("吗？");
        // The first answer, No, leaves the file in place after the question with its full native
        // path.
        QCOMPARE(h.boxes.questions, QStringList{question});
        QVERIFY(QFile::exists(h.prize(QStringLiteral("礼品.txt"))));
        findByText<QPushButton>(&w, QStringLiteral("删除文件"))->click();
        QVERIFY(!QFile::exists(h.prize(QStringLiteral("礼品.txt"))));
        QCOMPARE(h.boxes.informations, QStringList{QStringLiteral("删除成功")});
        // The deleted file's name is removed from the field.
        QCOMPARE(field->count(), 0);
        // The prize list keeps its entries.
        QCOMPARE(h.draw->prizes().entries(), QStringList{QStringLiteral("冰箱")});
    }

    // Whole numbers from 1 to 9, with surrounding blanks trimmed, start that many copies. Zero,
    // ten, fractions, words and negatives start none and warn. An empty reply or a cancel starts
    // none and says nothing.
    void programCopies_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("started");
        QTest::addColumn<bool>("refused");
        QTest::addRow("three") << std::optional<QString>(QStringLiteral("3")) << 3 << false;
        QTest::addRow("nine, blanks round it") << std::optional<QString>(QStringLiteral(" 9 ")) << 9 << false;
        QTest::addRow("zero") << std::optional<QString>(QStringLiteral("0")) << 0 << true;
        QTest::addRow("ten") << std::optional<QString>(QStringLiteral("10")) << 0 << true;
        QTest::addRow("fraction") << std::optional<QString>(QStringLiteral("2.5")) << 0 << true;
        QTest::addRow("word") << std::optional<QString>(QStringLiteral("三")) << 0 << true;
        QTest::addRow("negative") << std::optional<QString>(QStringLiteral("-3")) << 0 << true;
        QTest::addRow("empty") << std::optional<QString>(QString()) << 0 << false;
        QTest::addRow("cancelled") << std::optional<QString>() << 0 << false;
    }
    void programCopies()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, started);
        QFETCH(bool, refused);
        Harness h;
        h.inputs.answers = {answer};
        findAction(h.window.get(), QStringLiteral("程序分身"))->trigger();
        QCOMPARE(h.inputs.titles, QStringList{QStringLiteral("程序分身")});
        QCOMPARE(h.inputs.prompts, QStringList{QStringLiteral("请输入你想分出多少个抽取器的分身？(输入限制为1-9)")});
        // The program's own file, no shell, the chosen data folder handed on.
        const QString line = QStringLiteral("/opt/velmora/Velmora随机抽取器 --data-dir /srv/数据");
        // A list of `started` copies of the same command line; zero gives an empty list.
        QCOMPARE(h.processes->started, QStringList(started, line));
        QCOMPARE(h.boxes.warnings, refused ? QStringList{QStringLiteral("请输入数字！")} : QStringList());
    }

    // Without a data folder, each copy is started with the program path alone and no --data-dir.
    void copiesWithoutChosenDataFolder()
    {
        FakeProcessLauncher launcher;
        const ProgramCopies copies(launcher, QStringLiteral("/opt/velmora/velmora"));
        const ProgramCopies::Result result = copies.start(QStringLiteral("2"));
        QCOMPARE(result.outcome, ProgramCopies::Outcome::Started);
        QCOMPARE(result.started, 2);
        QCOMPARE(launcher.started, QStringList(2, QStringLiteral("/opt/velmora/velmora")));
    }

    void kindOptionsLeave_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<PrizeWindow::OtherKind>("kind");
        QTest::addRow("number") << QStringLiteral("抽数字") << PrizeWindow::OtherKind::Number;
        QTest::addRow("text") << QStringLiteral("抽文本") << PrizeWindow::OtherKind::Text;
        QTest::addRow("question") << QStringLiteral("抽题目") << PrizeWindow::OtherKind::Question;
        QTest::addRow("multi-text") << QStringLiteral("多文本抽取") << PrizeWindow::OtherKind::MultiText;
    }
    // Clicking another kind hides the window and emits kindRequested once with that kind.
    void kindOptionsLeave()
    {
        QFETCH(QString, caption);
        QFETCH(PrizeWindow::OtherKind, kind);
        Harness h;
        PrizeWindow &w = *h.window;
        w.show();
        QSignalSpy requested(&w, &PrizeWindow::kindRequested);
        auto *option = findByText<QRadioButton>(&w, caption);
        QVERIFY(option);
        QTest::mouseClick(option, Qt::LeftButton);
        QVERIFY(w.isHidden());
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().value<PrizeWindow::OtherKind>(), kind);
        // Shown again, "抽奖品" is the selected kind.
        w.show();
        QVERIFY(findByText<QRadioButton>(&w, QStringLiteral("抽奖品"))->isChecked());
    }

    // Both the exit action and closing the window emit exitRequested and stop a running roll
    // without writing any history.
    void exitEndsTheRollWithoutAResult()
    {
        Harness h;
        PrizeWindow &w = *h.window;
        w.show();
        h.draw->setEntries({"a"});
        QSignalSpy exit(&w, &PrizeWindow::exitRequested);
        findByText<QPushButton>(&w, QStringLiteral("开始"))->click();
        findAction(&w, QStringLiteral("退出"))->trigger();
        QCOMPARE(exit.count(), 1);
        QVERIFY(!h.draw->isRolling());
        findByText<QPushButton>(&w, QStringLiteral("开始"))->click();
        w.close();
        QCOMPARE(exit.count(), 2);
        QVERIFY(!h.draw->isRolling());
        QVERIFY(h.historyLines().isEmpty());
    }

    // Full screen hides the window and passes on the screen it was on; feedback only emits its
    // signal.
    void menusHandOver()
    {
        Harness h;
        PrizeWindow &w = *h.window;
        w.show();
        QSignalSpy fullScreen(&w, &PrizeWindow::fullScreenRequested);
        QSignalSpy feedback(&w, &PrizeWindow::feedbackRequested);
        findAction(&w, QStringLiteral("全屏模式(&F)"))->trigger();
        QVERIFY(w.isHidden());
        QCOMPARE(fullScreen.count(), 1);
        QCOMPARE(fullScreen.first().first().value<QScreen *>(), w.screen());
        findAction(&w, QStringLiteral("投诉与建议(&A)"))->trigger();
        QCOMPARE(feedback.count(), 1);
    }

    // The lambda captures main by reference, so the second assignment is what the source returns
    // next. QTRY gives the window up to five seconds to pick up each change by itself.
    void titleFollowsTheMainWindow()
    {
        Harness h;
        QString main = QStringLiteral("Velmora随机抽取器 5.2.6   2026-01-05 09:03:07");
        h.window->setTitleSource([&main] { return main; });
        QTRY_COMPARE(h.window->windowTitle(), main);
        main = QStringLiteral("Velmora随机抽取器 5.2.6   2026-01-05 09:03:08");
        QTRY_COMPARE(h.window->windowTitle(), main);
    }

    void photoCacheIsBoundedByBytes()
    {
        QTemporaryDir dir;
        const QSize shown = PrizeWindow::pictureSize();
        // Bytes of one shown picture at four bytes per pixel; for example, a 400 by 300 size gives
        // 480000 bytes. The budget holds three such pictures.
        const qsizetype onePhoto = qsizetype(shown.width()) * shown.height() * 4;
        PhotoCache cache(onePhoto * 3);
        for (int i = 0; i < 6; ++i)
            writePhoto(dir.filePath(QStringLiteral("%1.jpg").arg(i)), QSize(1200, 900));
        for (int i = 0; i < 6; ++i) {
            const QPixmap pixmap = cache.pixmap(dir.filePath(QStringLiteral("%1.jpg").arg(i)), shown);
            QCOMPARE(pixmap.size(), shown);
            QVERIFY(cache.usedBytes() <= cache.budget());
        }
        // Every photo was decoded once, but only three fit in the budget.
        QCOMPARE(cache.decodes(), 6);
        QCOMPARE(cache.count(), 3);
        // The most recent ones are kept and not decoded again.
        QVERIFY(!cache.pixmap(dir.filePath("5.jpg"), shown).isNull());
        QCOMPARE(cache.decodes(), 6);
        // A photo replaced on disk is decoded afresh.
        writePhoto(dir.filePath("5.jpg"), QSize(800, 600));
        // The modification time is moved a minute ahead so that the cache sees a change even if
        // the rewrite lands in the same second.
        QFile(dir.filePath("5.jpg"))
            .setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
        QVERIFY(!cache.pixmap(dir.filePath("5.jpg"), shown).isNull());
        QCOMPARE(cache.decodes(), 7);
        // A file that is no picture is remembered as such, cheaply.
        touch(dir.filePath("broken.jpg"), "no picture");
        QVERIFY(cache.pixmap(dir.filePath("broken.jpg"), shown).isNull());
        QVERIFY(cache.pixmap(dir.filePath("broken.jpg"), shown).isNull());
        // The first lookup of the non-picture decodes once, and the second reuses that failure: 7
        // plus 1 gives 8.
        QCOMPARE(cache.decodes(), 8);

        // Decoded ahead on the worker: the roll then finds them without decoding.
        PhotoCache ahead(onePhoto * 3);
        const QStringList paths{dir.filePath("0.jpg"), dir.filePath("1.jpg"), dir.filePath("broken.jpg")};
        ahead.prefetch(paths, shown);
        QVERIFY(ahead.waitForPrefetch(30000));
        // The broken file is not kept, so two of the three prefetched paths are stored.
        QTRY_COMPARE(ahead.count(), 2);
        QVERIFY(!ahead.pixmap(paths.at(0), shown).isNull());
        QVERIFY(!ahead.pixmap(paths.at(1), shown).isNull());
        // Decodes done by the prefetch are not counted by decodes().
        QCOMPARE(ahead.decodes(), 0);
        QVERIFY(ahead.usedBytes() <= ahead.budget());
    }

    void windowDecodesANewListAhead()
    {
        Harness h;
        for (int i = 0; i < 4; ++i)
            writePhoto(h.prize(QStringLiteral("%1.jpg").arg(i)));
        h.window->show();
        h.draw->setEntries({"0.jpg", "1.jpg", QStringLiteral("电视机"), "2.jpg", "3.jpg", "0.jpg"});
        // The duplicate 0.jpg and the entry without a photo file leave four distinct photo paths.
        QCOMPARE(h.draw->photoPaths(100).size(), 4);
        QTRY_COMPARE(h.photos.count(), 4);
        QVERIFY(h.photos.waitForPrefetch(30000));
        for (int i = 0; i < 40; ++i)
            h.draw->tick();
        // All forty ticks find their photos already decoded.
        QCOMPARE(h.photos.decodes(), 0);
    }

    void projectPartRoundTrips()
    {
        Harness h;
        writePhoto(h.prize(QStringLiteral("电视机.jpg")));
        h.draw->setEntries({QStringLiteral("电视机.jpg")});
        h.child<QComboBox>("Combo1")->setEditText(QStringLiteral("手写.txt"));
        h.child<QSlider>("Slider1")->setValue(120);
        // One tick puts the entry on display, so the captured shown name is its name without the
        // extension.
        h.draw->tick();
        const Project::PrizePart saved = PrizeProject::capture(*h.draw);
        QCOMPARE(saved.shownName, QStringLiteral("电视机"));
        QCOMPARE(saved.prizes, QStringList{QStringLiteral("电视机.jpg")});
        QCOMPARE(saved.fileName, QStringLiteral("手写.txt"));
        QCOMPARE(saved.interval, 120);

        // Into another run's window: name, list, field and slider; the picture stays as it was.
        Harness other;
        // Restoring into a second harness must give back an equal capture, the label, field,
        // slider, panel title and list size, with Picture1 left empty.
        PrizeProject::restore(*other.draw, saved);
        QCOMPARE(PrizeProject::capture(*other.draw), saved);
        QCOMPARE(other.child<QLabel>("Label1")->text(), QStringLiteral("电视机"));
        QVERIFY(other.child<QLabel>("Picture1")->pixmap().isNull());
        QCOMPARE(other.child<QComboBox>("Combo1")->currentText(), QStringLiteral("手写.txt"));
        QCOMPARE(other.child<QSlider>("Slider1")->value(), 120);
        QCOMPARE(other.child<QGroupBox>("Frame1")->title(),
                 QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:120ms)"));
        QCOMPARE(other.draw->prizes().count(), 1);
        // The field was restored, not loaded: nothing was read and nothing warned.
        QVERIFY(other.boxes.warnings.isEmpty());
    }
};

// Creates the application object and runs every private slot of TestPrizeWindow.
QTEST_MAIN(TestPrizeWindow)
#include "tst_prizewindow.moc"
