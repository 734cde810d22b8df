/*
 * Exercises the main window's several-files draw kind end to end through a test application. Each
 * test builds a fresh Program, which starts the app on a fixed clock and writes two name files
 * into the name folder, then drives the form's widgets by object name. importFiles opens the
 * import window, ticks the named files and hands them over, so the pool fills with "file|name"
 * entries and the G3 table gets one row per file. Tests then check which controls the kind shows
 * and enables, a run's report text, progress and shields, the history file, and how a saved
 * project carries the pool but not the kind.
 */
#include "DataPaths.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MainWindow.h"
#include "MultiFileDraw.h"
#include "ProjectFile.h"
#include "ProjectIo.h"
#include "SeveralFilesFrame.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed clock times six seconds apart; the run test expects them as its report's start and end
// stamps, and historyLines reads the file named for begun's day.
const QDateTime begun(QDate(2024, 5, 3), QTime(14, 7, 9));
const QDateTime ended(QDate(2024, 5, 3), QTime(14, 7, 15));

// The program with two small name files in its library, in the several-files kind.
class Program
{
public:
    // The clock is set before start so anything stamped during start-up uses begun; if start fails
    // the pointers stay null and ready() is false, which is why every test checks ready() first.
    Program()
    {
        app.clock.value = begun;
        started = app.start();
        if (!started)
            return;
        // qobject_cast gives null when the "Form1" window is not a MainWindow, which ready() then
        // reports.
        form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
        session = &app.app().session();
        const QString folder = DataPaths(app.dataDir()).nameFolder();
        QDir().mkpath(folder);
        // Names are separated by "\r\n": two in 一班.txt and three in 二班.txt, which the hand-over
        // test expects back as five tagged entries.
        TextCodec::writeFile(QDir(folder).filePath(QStringLiteral("一班.txt")), QStringLiteral("张三\r\n李四\r\n"));
        TextCodec::writeFile(QDir(folder).filePath(QStringLiteral("二班.txt")),
                             QStringLiteral("王五\r\n赵六\r\n孙七\r\n"));
    }

    bool ready() const { return started && form && session; }

    // Looks a widget of the Form1 window up through the test app by its object name and type.
    template<typename T>
    T *child(const char *name) const
    {
        return app.child<T>(QStringLiteral("Form1"), QString::fromUtf8(name));
    }
    // Sends a real left mouse click, so a disabled button does not react, as for the operator.
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    QWidget *importWindow() const { return app.window(QStringLiteral("Frmdao2")); }

    // "导入多个姓名文件", the files ticked, "导入已读取的姓名".
    bool importFiles(const QStringList &files)
    {
        // Command13 must open the import window; if it is missing or hidden nothing is ticked and
        // the call fails.
        click("Command13");
        QWidget *window = importWindow();
        if (!window || !window->isVisible())
            return false;
        auto *list = window->findChild<QListWidget *>(QStringLiteral("List1"));
        for (const QString &file : files) {
            // Each file must match exactly one list item; a missing or repeated name returns false
            // before anything is handed over.
            const QList<QListWidgetItem *> found = list->findItems(file, Qt::MatchExactly);
            if (found.size() != 1)
                return false;
            found.first()->setCheckState(Qt::Checked);
        }
        QTest::mouseClick(findByText<QPushButton>(window, QStringLiteral("导入已读取的姓名")), Qt::LeftButton);
        // Success means the import window closed itself after the hand-over.
        return !window->isVisible();
    }

    QAbstractItemModel *table() const { return child<QTableView>("G3")->model(); }
    // Renders each row as "file=count" from columns 0 and 1, so one comparison checks both order
    // and counts, e.g. "一班.txt=0" right after an import.
    QStringList tableRows() const
    {
        QStringList rows;
        for (int row = 0; row < table()->rowCount(); ++row)
            rows.append(table()->index(row, 0).data().toString() + u'=' + table()->index(row, 1).data().toString());
        return rows;
    }
    // The count cell as the operator types it in place.
    void typeCount(int row, const QString &count) { table()->setData(table()->index(row, 1), count); }

    QStringList historyLines() const
    {
        // The file name comes from HistoryLog for begun's date; a file that cannot be opened gives
        // an empty list, which the run test uses to show nothing was written.
        QFile file(QDir(DataPaths(app.dataDir()).historyFolder()).filePath(HistoryLog::fileNameFor(begun.date())));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Decodes with the program's codec and splits on CRLF, dropping empty pieces.
        return TextCodec::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TestApp app;
    bool started = false;
    MainWindow *form = nullptr;
    DrawSession *session = nullptr;
};

// Takes the part after the first '|' of each entry, e.g. "二班.txt|王五" gives "王五"; an entry with no
// '|' gives an empty string.
QStringList namesOf(const QStringList &entries)
{
    QStringList names;
    for (const QString &entry : entries)
        names.append(entry.section(u'|', 1, 1));
    return names;
}

} // namespace

class TestMultiFileFrame : public QObject
{
    Q_OBJECT

private slots:
    void frameBuiltWhenFirstShownShowsTheDrawAsItIs()
    {
        // The frame's controls are built when its kind is first chosen; what a project load set
        // in the draw before then is what they show.
        Program p;
        QVERIFY(p.ready());
        // Text19 does not exist yet, so the draw is changed while no control could echo it.
        QVERIFY(!p.child<QWidget>("Text19"));
        MultiFileDraw &draw = p.form->severalFilesFrame()->draw();
        draw.setPerLineText(QStringLiteral("4"));
        draw.setRollingTimeText(QStringLiteral("2"));
        p.click("Option15");
        QCOMPARE(p.child<QLineEdit>("Text19")->text(), QStringLiteral("4"));
        QCOMPARE(p.child<QLineEdit>("Text20")->text(), QStringLiteral("2"));
        // Command14's enabled state is taken from the draw's canStart when the frame is built.
        QCOMPARE(p.child<QPushButton>("Command14")->isEnabled(), draw.canStart());
        // And typing goes back to the draw.
        p.child<QLineEdit>("Text19")->setText(QStringLiteral("5"));
        QCOMPARE(draw.perLineText(), QStringLiteral("5"));
    }

    void kindShowsTheFrameAndEmptiesThePool()
    {
        Program p;
        QVERIFY(p.ready());
        // A single-file hand-over fills the pool first, so the kind switch has candidates to
        // empty.
        p.session->receiveNames({"甲", "乙"}, QStringLiteral("名单.txt"));
        QVERIFY(!p.child<QWidget>("Frame6")->isVisibleTo(p.form));
        QVERIFY(!p.child<QWidget>("Command13")->isVisibleTo(p.form));

        p.click("Option15");
        QCOMPARE(p.session->kind(), DrawSession::Kind::SeveralFiles);
        QVERIFY(p.session->pool().candidates().isEmpty());
        QVERIFY(p.child<QWidget>("Frame6")->isVisibleTo(p.form));
        QVERIFY(p.child<QWidget>("Command13")->isVisibleTo(p.form));
        QVERIFY(!p.child<QWidget>("Frame1")->isVisibleTo(p.form));
        QVERIFY(!p.child<QWidget>("cmdImportNames")->isVisibleTo(p.form));
        // With no files imported the run cannot start.
        QVERIFY(!p.child<QPushButton>("Command14")->isEnabled());
        auto *header = p.child<QTableView>("G3")->model();
        QCOMPARE(header->headerData(0, Qt::Horizontal).toString(), QStringLiteral("文件名"));
        QCOMPARE(header->headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));

        // Switching back to optText hides the frame and its import button and brings Frame1 back.
        p.click("optText");
        QVERIFY(!p.child<QWidget>("Frame6")->isVisibleTo(p.form));
        QVERIFY(!p.child<QWidget>("Command13")->isVisibleTo(p.form));
        QVERIFY(p.child<QWidget>("Frame1")->isVisibleTo(p.form));
    }

    void handOverFillsTheTable()
    {
        Program p;
        QVERIFY(p.ready());
        p.click("Option15");
        // The candidate-list lock freezes the single-file import only.
        p.session->setLocked(true);
        QVERIFY(p.child<QPushButton>("Command13")->isEnabled());
        // Files are ticked in reverse order, yet the table and the pool list 一班.txt first, so
        // order does not follow the ticking.
        QVERIFY(p.importFiles({QStringLiteral("二班.txt"), QStringLiteral("一班.txt")}));
        QCOMPARE(p.tableRows(), (QStringList{"一班.txt=0", "二班.txt=0"}));
        // Each candidate carries its file as a "file|name" prefix; no shields are made by the
        // hand-over.
        QCOMPARE(p.session->pool().candidates().entries(),
                 (QStringList{"一班.txt|张三", "一班.txt|李四", "二班.txt|王五", "二班.txt|赵六", "二班.txt|孙七"}));
        QVERIFY(p.session->pool().shields().isEmpty());
        // The name source becomes "多个文件" rather than any one file name.
        QCOMPARE(p.session->nameSource(), QStringLiteral("多个文件"));
        QVERIFY(p.child<QPushButton>("Command14")->isEnabled());
        QVERIFY(p.child<QPushButton>("cmdGetRandomLine")->isEnabled());
        QVERIFY(p.form->keyboardHandling());
    }

    // The designed layout: 一班.txt with two results, 二班.txt with one, two per line; 一班.txt is
    // asked for three and runs out after its two names.
    void runFromTheMainWindow()
    {
        Program p;
        QVERIFY(p.ready());
        p.click("Option15");
        QVERIFY(p.importFiles({QStringLiteral("一班.txt"), QStringLiteral("二班.txt")}));
        // Row 0 (一班.txt) asks for 3 and row 1 (二班.txt) for 1, four in all; Text19 gives two names
        // per line and Text20 a rolling time of 0.
        p.typeCount(0, QStringLiteral("3"));
        p.typeCount(1, QStringLiteral("1"));
        p.child<QLineEdit>("Text19")->setText(QStringLiteral("2"));
        p.child<QLineEdit>("Text20")->setText(QStringLiteral("0"));

        p.click("Command14");
        // The run owns the draw: nothing the operator could press disturbs it.
        for (const char *name :
             {"Command14", "cmdGetRandomLine", "Command2", "Command13", "Option15", "optText", "optNumber", "G3"})
            QVERIFY2(!p.child<QWidget>(name)->isEnabled(), name);
        // The clock moves to ended while the run is going, so its closing stamp reads six seconds
        // after its opening one.
        p.app.clock.value = ended;
        // The run finishes on its own timer; waits up to ten seconds for Command14 to come back.
        QTRY_VERIFY_WITH_TIMEOUT(p.child<QPushButton>("Command14")->isEnabled(), 10000);
        QVERIFY(p.child<QPushButton>("cmdGetRandomLine")->isEnabled());
        // Command2 ends an operator roll, and none is going, so it stays disabled.
        QVERIFY(!p.child<QPushButton>("Command2")->isEnabled());
        QVERIFY(p.child<QWidget>("Command13")->isEnabled());
        QVERIFY(p.child<QWidget>("G3")->isEnabled());

        const QStringList shielded = p.session->pool().shields().entries();
        // Three shields: both 一班.txt names in either order, since only two exist for the three
        // asked, then one 二班.txt name.
        QCOMPARE(shielded.size(), 3);
        QCOMPARE(QSet<QString>(shielded.begin(), shielded.begin() + 2),
                 (QSet<QString>{"一班.txt|张三", "一班.txt|李四"}));
        QVERIFY(shielded.at(2).startsWith(QStringLiteral("二班.txt|")));
        const QStringList names = namesOf(shielded);
        // Names on a line are followed by three spaces except the last of a full line: one pair
        // for 一班.txt, then the lone 二班.txt name keeps its spaces before the blank lines.
        const QString expected = QStringLiteral("开始批量抽取:2024-05-03 14:07:09\r\n\r\n"
                                                "从 一班.txt 抽出:\r\n\r\n")
            + names.at(0) + QStringLiteral("   ") + names.at(1)
            + QStringLiteral("\r\n\r\n\r\n"
                             "从 二班.txt 抽出:\r\n\r\n")
            + names.at(2) + QStringLiteral("   \r\n\r\n\r\n结束:2024-05-03 14:07:15");
        QCOMPARE(p.form->severalFilesFrame()->draw().run().text(), expected);
        auto *result = p.child<QPlainTextEdit>("Text21");
        // The text box shows the same report with plain LF line ends.
        QCOMPARE(result->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(p.child<QProgressBar>("Bar2")->value(), 75); // three of the four asked for
        // The display is left on the last entry drawn, in its tagged form.
        QCOMPARE(p.session->display(), shielded.at(2));
        QVERIFY(p.session->flashing());
        // The run writes no history; the operator's own draw in this kind does.
        QCOMPARE(p.historyLines(), QStringList());
        p.click("cmdGetRandomLine");
        p.click("Command2");
        const QStringList history = p.historyLines();
        QCOMPARE(history.size(), 1);
        // The operator's draw writes exactly one line, naming "多个文件" as the source and ending with
        // what is displayed.
        QVERIFY(history.first().endsWith(QStringLiteral("  从 多个文件 抽到: ") + p.session->display()));
        QVERIFY(p.app.boxes.warnings.isEmpty());
    }

    void emptyTableOpensTheImport()
    {
        Program p;
        QVERIFY(p.ready());
        p.click("Option15");
        // An empty selection still closes the import window and leaves the table empty.
        QVERIFY(p.importFiles({}));
        QVERIFY(p.child<QPushButton>("Command14")->isEnabled());
        // Starting with no rows warns, reopens the import window and leaves start enabled and
        // progress at 0.
        p.click("Command14");
        QCOMPARE(p.app.boxes.warnings, QStringList{QStringLiteral("请先导入姓名文件")});
        QVERIFY(p.importWindow()->isVisible());
        QVERIFY(p.child<QPushButton>("Command14")->isEnabled());
        QCOMPARE(p.child<QProgressBar>("Bar2")->value(), 0);
    }

    void noStartDuringTheOperatorsRoll()
    {
        Program p;
        QVERIFY(p.ready());
        p.click("Option15");
        QVERIFY(p.importFiles({QStringLiteral("一班.txt")}));
        p.click("cmdGetRandomLine");
        QVERIFY(p.session->rolling());
        // Two rolls would fight over the display.
        QVERIFY(!p.child<QPushButton>("Command14")->isEnabled());
        p.click("Command2");
        QVERIFY(p.child<QPushButton>("Command14")->isEnabled());
    }

    void projectKeepsNoMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("多文件.vmprj"));
        QStringList entries;
        {
            Program p;
            QVERIFY(p.ready());
            p.click("Option15");
            QVERIFY(p.importFiles({QStringLiteral("一班.txt")}));
            entries = p.session->pool().candidates().entries();
            // ProjectIo is found as a child of the application object.
            auto *io = p.app.app().findChild<ProjectIo *>();
            QVERIFY(io);
            // Saved inside the block so this Program is gone before the file is read back.
            QVERIFY(io->saveMainPart(path));
        }
        const ProjectFile::Loaded saved = ProjectFile::load(path);
        QVERIFY(saved.readable);
        // The kind is stored as None although the several-files kind was active, while candidates
        // and source are kept.
        QCOMPARE(saved.data.main.kind, Project::DrawKind::None);
        QCOMPARE(saved.data.main.candidates, entries);
        QCOMPARE(saved.data.main.nameSource, QStringLiteral("多个文件"));

        // Loaded elsewhere, the kind stays as it was and the tagged entries come back.
        for (const char *kind : {"optNumber", "Option15"}) {
            Program p;
            QVERIFY(p.ready());
            p.click(kind);
            const DrawSession::Kind before = p.session->kind();
            QVERIFY(p.app.app().findChild<ProjectIo *>()->loadMainPart(path));
            QCOMPARE(p.session->kind(), before);
            QCOMPARE(p.session->pool().candidates().entries(), entries);
            QCOMPARE(p.session->nameSource(), QStringLiteral("多个文件"));
            // The warnings, if any, are joined into the failure message.
            QVERIFY2(p.app.boxes.warnings.isEmpty(), qPrintable(p.app.boxes.warnings.join(u'\n')));
        }
    }
};

QTEST_MAIN(TestMultiFileFrame)
#include "tst_multifileframe.moc"
