/*
 * Tests the window that reads several name files from the name library at once and merges them
 * into one list of "file|name" entries. Harness builds TestServices, creates the name folder and
 * connects a NameLibrary over it to a SeveralFilesImport, which each window receives along with
 * the harness context. Scripted dialogs and recorded message boxes answer in place of the
 * operator. Each test writes or copies files into the library, calls showLibrary and ticks files
 * in List1. It then checks entries(), the labels, the sheet chooser, the signals and the files on
 * disk.
 */
#include "NameLibrary.h"
#include "SeveralFilesImport.h"
#include "SeveralFilesImportWindow.h"
#include "TestApp.h"
#include "TestServices.h"
#include "TextCodec.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Harness : TestServices
{
    Harness()
        : TestServices(7)
    {
        // The name folder exists before any file is written or the library is read.
        QDir().mkpath(paths.nameFolder());
    }

    QString library(const QString &file) const { return QDir(paths.nameFolder()).filePath(file); }
    void writeNames(const QString &file, const QString &text) const
    {
        QVERIFY(TextCodec::writeFile(library(file), text));
    }
    void copyFixture(const QString &fixture, const QString &file) const
    {
        // Copies a workbook from the test data folder set at build time into the library under a
        // new name.
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/") + fixture, library(file)));
    }

    // Members are initialised in declaration order, and import takes nameLibrary, so nameLibrary
    // must stay declared before import.
    ScriptedDialogs *dialogs = scriptDialogs();
    NameLibrary nameLibrary{paths.nameFolder()};
    SeveralFilesImport import{nameLibrary};
};

// Ticks or unticks a file's box as the operator does.
void tick(SeveralFilesImportWindow &w, const QString &file, bool on = true)
{
    auto *files = w.findChild<QListWidget *>(QStringLiteral("List1"));
    // Exactly one item must match the file name, or the test fails; the tick goes through
    // setCheckState, so the window reacts to it as to an operator's tick.
    const QList<QListWidgetItem *> found = files->findItems(file, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QPushButton *button(SeveralFilesImportWindow &w, const QString &caption)
{
    return findByText<QPushButton>(&w, caption);
}

} // namespace

class TestSeveralFiles : public QObject
{
    Q_OBJECT

private slots:
    void ticksBuildTaggedEntries()
    {
        Harness h;
        // The line of spaces is dropped, and a name found in both files appears twice, once with
        // each file's tag.
        h.writeNames(QStringLiteral("一班.txt"), QStringLiteral("张三\r\n李四\r\n   \r\n王五\r\n"));
        h.writeNames(QStringLiteral("二班.txt"), QStringLiteral("张三\r\n赵六\r\n"));
        SeveralFilesImportWindow w(h.context, h.import);
        QCOMPARE(w.objectName(), QStringLiteral("Frmdao2"));
        QCOMPARE(w.windowTitle(), QStringLiteral("导入多个姓名文件"));
        w.showLibrary();
        // Ticked second first: the total list still follows the file list's order.
        tick(w, QStringLiteral("二班.txt"));
        tick(w, QStringLiteral("一班.txt"));
        QCOMPARE(w.entries(),
                 (QStringList{"一班.txt|张三", "一班.txt|李四", "一班.txt|王五", "二班.txt|张三", "二班.txt|赵六"}));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QStringLiteral("5"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblFileName"))->text(), QStringLiteral("多个文件"));

        // Unticking every file empties the entries and hides the sheet chooser.
        tick(w, QStringLiteral("一班.txt"), false);
        tick(w, QStringLiteral("二班.txt"), false);
        QVERIFY(w.entries().isEmpty());
        QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("Combo1"))->isVisibleTo(&w));
        QVERIFY(h.boxes.warnings.isEmpty());
    }

    void chooserFollowsTheLastWorkbook()
    {
        Harness h;
        h.copyFixture(QStringLiteral("names.xls"), QStringLiteral("a表.xls"));
        h.copyFixture(QStringLiteral("onlyb.xls"), QStringLiteral("b表.xls"));
        SeveralFilesImportWindow w(h.context, h.import);
        w.showLibrary();
        tick(w, QStringLiteral("a表.xls"));
        tick(w, QStringLiteral("b表.xls"));
        auto *chooser = w.findChild<QComboBox *>(QStringLiteral("Combo1"));
        QVERIFY(chooser->isVisibleTo(&w));
        QStringList sheets;
        for (int i = 0; i < chooser->count(); ++i)
            sheets.append(chooser->itemText(i));
        // The chooser lists the sheets of the last ticked workbook.
        QCOMPARE(sheets, (QStringList{"Sheet1", "Sheet2", "Sheet3"}));
        // a表's first worksheet, then b表's first, which has nothing in column A.
        const QStringList first{"a表.xls|张三", "a表.xls| 李四 ", "a表.xls|42",
                                "a表.xls|3.5",  "a表.xls|王五",   "a表.xls|张三"};
        QCOMPARE(w.entries(), first);
        // Choosing another sheet changes only b表's part, while a表 keeps its first sheet: 6 + 2 = 8
        // entries.
        chooser->setCurrentIndex(1);
        QCOMPARE(w.entries(), first + QStringList({"b表.xls|丙", "b表.xls|丁"}));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QStringLiteral("8"));
        QVERIFY(h.boxes.warnings.isEmpty());
    }

    void handOverGivesOneRowPerTickedFile()
    {
        Harness h;
        h.writeNames(QStringLiteral("一班.txt"), QStringLiteral("张三\r\n"));
        h.writeNames(QStringLiteral("二班.txt"), QStringLiteral("李四\r\n"));
        h.writeNames(QStringLiteral("三班.txt"), QStringLiteral("王五\r\n"));
        SeveralFilesImportWindow w(h.context, h.import);
        w.showLibrary();
        tick(w, QStringLiteral("一班.txt"));
        tick(w, QStringLiteral("二班.txt"));
        QStringList entries;
        QList<MultiFileRow> rows;
        QString source;
        // Counts emissions, so a second hand-over on one click would fail the check below.
        int calls = 0;
        QObject::connect(&w, &SeveralFilesImportWindow::namesHandedOver, &w,
                         [&](const QStringList &e, const QList<MultiFileRow> &r, const QString &s) {
                             entries = e;
                             rows = r;
                             source = s;
                             ++calls;
                         });
        button(w, QStringLiteral("导入已读取的姓名"))->click();
        QCOMPARE(calls, 1);
        QCOMPARE(entries, (QStringList{"一班.txt|张三", "二班.txt|李四"}));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).file, QStringLiteral("一班.txt"));
        QCOMPARE(rows.at(1).file, QStringLiteral("二班.txt"));
        // Each row carries one ticked file, in list order, with count "0"; the source is the same
        // text the file-name label shows.
        QCOMPARE(rows.at(0).count, QStringLiteral("0"));
        QCOMPARE(rows.at(1).count, QStringLiteral("0"));
        QCOMPARE(source, QStringLiteral("多个文件"));
        QVERIFY(!w.isVisible());
    }

    void fileManagementActsOnTheFirstTickedFile()
    {
        Harness h;
        h.writeNames(QStringLiteral("一班.txt"), QStringLiteral("张三\r\n"));
        h.writeNames(QStringLiteral("二班.txt"), QStringLiteral("李四\r\n"));
        SeveralFilesImportWindow w(h.context, h.import);
        w.showLibrary();
        // With nothing ticked, edit and delete each warn once and do nothing else.
        button(w, QStringLiteral("编辑文件"))->click();
        button(w, QStringLiteral("删除文件"))->click();
        QCOMPARE(h.boxes.warnings, (QStringList{"请先选择一个姓名文件", "请先选择一个姓名文件"}));

        QSignalSpy edits(&w, &SeveralFilesImportWindow::editRequested);
        tick(w, QStringLiteral("二班.txt"));
        // 二班 is ticked first, yet edit acts on 一班, the first ticked file in list order, and emits
        // its full library path.
        tick(w, QStringLiteral("一班.txt"));
        button(w, QStringLiteral("编辑文件"))->click();
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.first().first().toString(), h.library(QStringLiteral("一班.txt")));

        // The scripted box answers yes to the confirmation, which names the file. Afterwards the
        // file is gone, the list holds one file, and the entries are empty even though 二班 had been
        // ticked.
        h.boxes.answers = {true};
        button(w, QStringLiteral("删除文件"))->click();
        QCOMPARE(h.boxes.questions, QStringList{QStringLiteral("你确定要删除以下文件吗?\r\n一班.txt")});
        QVERIFY(!QFile::exists(h.library(QStringLiteral("一班.txt"))));
        QCOMPARE(w.findChild<QListWidget *>(QStringLiteral("List1"))->count(), 1);
        QVERIFY(w.entries().isEmpty());
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblFileType"))->text(), QStringLiteral("多个文件"));
    }

    void copyInTicksTheCopy()
    {
        Harness h;
        h.writeNames(QStringLiteral("一班.txt"), QStringLiteral("张三\r\n"));
        QTemporaryDir outside;
        const QString chosen = QDir(outside.path()).filePath(QStringLiteral("二班.txt"));
        QVERIFY(TextCodec::writeFile(chosen, QStringLiteral("李四\r\n")));
        SeveralFilesImportWindow w(h.context, h.import);
        w.showLibrary();
        tick(w, QStringLiteral("一班.txt"));
        // After the chosen file is copied into the library, only the copy is ticked and 一班 no
        // longer is.
        h.dialogs->openAnswers = {chosen};
        button(w, QStringLiteral("导入姓名文件"))->click();
        QVERIFY(QFile::exists(h.library(QStringLiteral("二班.txt"))));
        QCOMPARE(w.tickedFiles(), QStringList{QStringLiteral("二班.txt")});
        QCOMPARE(w.entries(), QStringList{QStringLiteral("二班.txt|李四")});
        QVERIFY(h.boxes.warnings.isEmpty());
    }
};

QTEST_MAIN(TestSeveralFiles)
#include "tst_severalfiles.moc"
