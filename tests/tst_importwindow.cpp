/*
 * Tests for the name import window (Frmdao), opened by emitting MainWindow's nameImportRequested
 * signal. init builds a fresh TestApp before every test, along with the library folder in its data
 * directory; cleanup clears the widget pointers and then destroys the app. Helpers select a file
 * in List1 and read the names shown in List2. setMix writes the System/Mix setting that decides
 * whether names are shuffled; tests call it before opening the window. Files are written as raw
 * bytes so that encodings and line ends are exactly what each test needs.
 */
#include "DrawSession.h"
#include "MainWindow.h"
#include "NameFile.h"
#include "Settings.h"
#include "TestApp.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Reads column 0 of every row of the view's model, so it works for any item view whatever its
// widget type.
QStringList viewTexts(QAbstractItemView *view)
{
    QStringList out;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data().toString());
    return out;
}

// Returns a sorted copy. It lets a shuffled result be compared with its input as a multiset.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// True only if the file opened and every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsOnlyLibraryFiles();
    void focusAloneReadsNothing();
    void readsTextByTheBlankLineRule();
    void readsBothEncodings_data();
    void readsBothEncodings();
    void mixKeepsTheNames_data();
    void mixKeepsTheNames();
    void readsWorkbookSheets();
    void brokenWorkbookGivesCompositeWarning();
    void unreadableTextFileChangesNothing();
    void vanishedFileIsReported();
    void handOverFillsTheMainWindow();
    void copyInNeverOverwrites();
    void deleteAsksFirst();
    void workbookIsNotOpenedInTheEditor();

private:
    void openImportWindow();
    void selectFile(const QString &name);
    void setMix(const QString &value);
    QString library() const;
    QStringList names() const;

    // m_app owns the whole application. The three raw pointers below point at widgets inside it
    // and are valid only from openImportWindow until cleanup.
    std::unique_ptr<TestApp> m_app;
    QWidget *m_window = nullptr;
    QListWidget *m_files = nullptr;
    QAbstractItemView *m_names = nullptr;
};

void TestImportWindow::init()
{
    // Runs before each test function and each data row, so no state carries over between tests.
    m_app = std::make_unique<TestApp>();
    QVERIFY(m_app->start());
    QVERIFY(QDir().mkpath(library()));
}

void TestImportWindow::cleanup()
{
    // The pointers are cleared before the app is reset, so none outlives the widget it points at.
    m_window = nullptr;
    m_files = nullptr;
    m_names = nullptr;
    m_app.reset();
}

QString TestImportWindow::library() const
{
    return QDir(m_app->dataDir()).filePath(QStringLiteral("姓名文件"));
}

void TestImportWindow::setMix(const QString &value)
{
    QVERIFY(Settings(QDir(m_app->dataDir()).filePath(QStringLiteral("qelvo.cgj")))
                .write(QStringLiteral("System"), QStringLiteral("Mix"), value));
}

void TestImportWindow::openImportWindow()
{
    auto *main = qobject_cast<MainWindow *>(m_app->window(QStringLiteral("Form1")));
    QVERIFY(main);
    // The signal is emitted directly, as the main window's own command would. The window must then
    // be visible with its Chinese title and both lists present.
    emit main->nameImportRequested();
    m_window = m_app->window(QStringLiteral("Frmdao"));
    QVERIFY(m_window);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("导入姓名"));
    m_files = m_window->findChild<QListWidget *>(QStringLiteral("List1"));
    m_names = m_window->findChild<QAbstractItemView *>(QStringLiteral("List2"));
    QVERIFY(m_files);
    QVERIFY(m_names);
}

void TestImportWindow::selectFile(const QString &name)
{
    // The name must match exactly one list item. setCurrentItem both makes the item current and
    // selects it, and the selection is what makes the window read the file.
    const QList<QListWidgetItem *> items = m_files->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_files->setCurrentItem(items.first());
}

QStringList TestImportWindow::names() const
{
    return viewTexts(m_names);
}

void TestImportWindow::listsOnlyLibraryFiles()
{
    for (const char *name : {"乙.txt", "甲.xls", "c.TXT", "d.XLSX", "a.txt"})
        QVERIFY(writeBytes(QDir(library()).filePath(QString::fromUtf8(name)), "x"));
    openImportWindow();
    QStringList listed;
    for (int i = 0; i < m_files->count(); ++i)
        listed.append(m_files->item(i)->text());
    QCOMPARE(listed, NameFile::libraryFiles(library()));
    QCOMPARE(listed.size(), 3);
    // No workbook is chosen, so the sheet picker stays hidden.
    QVERIFY(!m_window->findChild<QComboBox *>(QStringLiteral("Combo1"))->isVisibleTo(m_window));
}

void TestImportWindow::focusAloneReadsNothing()
{
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("甲.txt")), "甲\r\n"));
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("乙.txt")), "乙\r\n"));
    openImportWindow();
    // Tabbing into the file list makes its first entry current without selecting it.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(m_files, &focusIn);
    // NoUpdate moves the current row to the second entry without selecting it. The window must not
    // read a file on current-row changes alone.
    m_files->selectionModel()->setCurrentIndex(m_files->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    QCOMPARE(m_files->currentRow(), 1);
    QVERIFY(m_files->selectedItems().isEmpty());
    QCOMPARE(m_app->boxes.warnings, QStringList());
    QVERIFY(names().isEmpty());

    selectFile(QStringLiteral("甲.txt"));
    QCOMPARE(names(), QStringList{QStringLiteral("甲")});
    QCOMPARE(m_app->boxes.warnings, QStringList());
}

void TestImportWindow::readsTextByTheBlankLineRule()
{
    setMix(QStringLiteral("0"));
    // Blank lines are empty, spaces only, a tab or a full-width space. Non-blank names keep their
    // surrounding spaces, and the repeated name is kept, which gives three names.
    const QString text = QStringLiteral("甲\r\n\r\n   \r\n 乙 \r\n\t\r\n\u3000\r\n甲\r\n\r\n");
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("班.txt")), text.toUtf8()));
    openImportWindow();
    selectFile(QStringLiteral("班.txt"));
    // A line of only a tab or a full-width space is as blank as an empty one.
    const QStringList expected{QStringLiteral("甲"), QStringLiteral(" 乙 "), QStringLiteral("甲")};
    QCOMPARE(names(), expected);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QStringLiteral("3"));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblFileName"))->text(), QStringLiteral("班.txt"));
    const QString modified = m_window->findChild<QLabel *>(QStringLiteral("lblModified"))->text();
    // The modified-time label must parse in the year-month-day hour:minute:second form.
    QVERIFY2(QDateTime::fromString(modified, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), qPrintable(modified));
    QVERIFY(!m_window->findChild<QLabel *>(QStringLiteral("lblFileType"))->text().isEmpty());
    QVERIFY(m_app->boxes.warnings.isEmpty());
}

void TestImportWindow::readsBothEncodings_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addRow("utf-8") << QStringLiteral("names-utf8.txt");
    QTest::addRow("gbk") << QStringLiteral("names-gbk.txt");
}

void TestImportWindow::readsBothEncodings()
{
    QFETCH(QString, fixture);
    setMix(QStringLiteral("0"));
    // The fixtures come from the test data folder named by the macro. The UTF-8 and GBK copies
    // must give the same four names, inner spaces kept.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/") + fixture, QDir(library()).filePath(fixture)));
    openImportWindow();
    selectFile(fixture);
    const QStringList expected{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral(" 王五 "),
                               QStringLiteral("赵六")};
    QCOMPARE(names(), expected);
}

void TestImportWindow::mixKeepsTheNames_data()
{
    QTest::addColumn<QString>("mix");
    QTest::addColumn<QStringList>("lines");

    // Forty distinct names plus one repeat make 41 lines. Each mix value is also tried with a
    // single name and with no names.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many.append(QStringLiteral("学生%1").arg(i));
    many.append(QStringLiteral("学生1")); // a duplicate
    for (const QString &mix : {QStringLiteral("0"), QStringLiteral("1")}) {
        QTest::addRow("mix %s, many", qPrintable(mix)) << mix << many;
        QTest::addRow("mix %s, one name", qPrintable(mix)) << mix << QStringList{QStringLiteral("独一")};
        QTest::addRow("mix %s, empty", qPrintable(mix)) << mix << QStringList();
    }
}

void TestImportWindow::mixKeepsTheNames()
{
    QFETCH(QString, mix);
    QFETCH(QStringList, lines);
    setMix(mix);
    // Lines are joined with CRLF and a final CRLF is added. For the empty row this gives a file
    // holding just one blank line, which the blank-line rule drops, leaving 0 names.
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("n.txt")), (lines.join(kCrLf) + kCrLf).toUtf8()));
    openImportWindow();
    selectFile(QStringLiteral("n.txt"));
    // Shuffling may only reorder: the multiset of names and the count label must match the input
    // for both mix values.
    QCOMPARE(sorted(names()), sorted(lines));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QString::number(lines.size()));
    if (mix == u"0")
        QCOMPARE(names(), lines);
    else if (lines.size() == 41)
        QVERIFY(names() != lines); // 41 random exchanges leave the order unchanged only by a fluke
}

// Mix is 0 so sheet rows keep their order. Cells with numbers come through as text, and the
// surrounding spaces and the repeated name are kept.
void TestImportWindow::readsWorkbookSheets()
{
    setMix(QStringLiteral("0"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/names.xls"),
                        QDir(library()).filePath(QStringLiteral("班级.xls"))));
    openImportWindow();
    selectFile(QStringLiteral("班级.xls"));
    auto *combo = m_window->findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(combo->isVisibleTo(m_window));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("一班"));
    QCOMPARE(combo->itemText(1), QStringLiteral("二班"));
    const QStringList first{QStringLiteral("张三"), QStringLiteral(" 李四 "), QStringLiteral("42"),
                            QStringLiteral("3.5"),  QStringLiteral("王五"),   QStringLiteral("张三")};
    QCOMPARE(names(), first);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QStringLiteral("6"));

    // Only the first column is read, so a sheet whose data sits in another column yields no names
    // and a count of 0.
    combo->setCurrentIndex(1); // data only in column B
    QCOMPARE(names(), QStringList());
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QStringLiteral("0"));
    // Switching back reads the first sheet again and gives the same six names.
    combo->setCurrentIndex(0);
    QCOMPARE(names(), first);
    QVERIFY(m_app->boxes.warnings.isEmpty());
}

// The workbook is corrupt, so exactly one warning is shown, made of five CRLF-separated lines.
// Each of the last three lines starts with its label, and the description must carry text after
// the label.
void TestImportWindow::brokenWorkbookGivesCompositeWarning()
{
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/corrupt.xls"),
                        QDir(library()).filePath(QStringLiteral("坏.xls"))));
    openImportWindow();
    selectFile(QStringLiteral("坏.xls"));
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    const QStringList lines = m_app->boxes.warnings.first().split(kCrLf);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("读取Excel工作表时出现错误,请与Velmora软件工作室联系"));
    QCOMPARE(lines.at(1), QString());
    QVERIFY(lines.at(2).startsWith(QStringLiteral("错误位置:")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("错误代码:")));
    QVERIFY(lines.at(4).size() > QStringLiteral("错误描述:").size());
    QVERIFY(names().isEmpty());
    QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("Combo1"))->count(), 0);
    QWidget *tip = m_app->window(QStringLiteral("Tip"));
    // The tip window must stay closed: the warning is the only report.
    QVERIFY(!tip || !tip->isVisible());
}

void TestImportWindow::unreadableTextFileChangesNothing()
{
#ifndef Q_OS_LINUX
    QSKIP("needs a file that opens but cannot be read");
#else
    // Runs as any user, root included: the link opens, but reading it fails.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), QDir(library()).filePath(QStringLiteral("坏.txt"))));
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("好.txt")), "甲\r\n乙\r\n"));
    setMix(QStringLiteral("0"));
    openImportWindow();
    // The good file is read first, so the test can show that the failed read leaves the earlier
    // names and file label untouched.
    selectFile(QStringLiteral("好.txt"));
    QCOMPARE(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    selectFile(QStringLiteral("坏.txt"));
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QVERIFY(m_app->boxes.warnings.first().contains(QStringLiteral("坏.txt")));
    QCOMPARE(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblFileName"))->text(), QStringLiteral("好.txt"));
#endif
}

void TestImportWindow::vanishedFileIsReported()
{
    // The file is removed after the window has listed it. Selecting it then gives the exact
    // missing-file warning.
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("走.txt")), "甲\r\n"));
    openImportWindow();
    QVERIFY(QFile::remove(QDir(library()).filePath(QStringLiteral("走.txt"))));
    selectFile(QStringLiteral("走.txt"));
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("文件不存在,请重新选择姓名文件!")});
}

// Beforehand the session holds two names from another file, and one of them has been drawn and
// confirmed into the shield list, waiting up to 2000 ms for it to show.
void TestImportWindow::handOverFillsTheMainWindow()
{
    setMix(QStringLiteral("0"));
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("班.txt")), "甲\r\n乙\r\n丙\r\n"));
    auto *main = qobject_cast<MainWindow *>(m_app->window(QStringLiteral("Form1")));
    // The several-files frame has a "开始抽取" of its own: the batch frame's is `Command3`.
    QPushButton *batchStart = main->findChild<QPushButton *>(QStringLiteral("Command3"));
    QVERIFY(batchStart);
    QVERIFY(!batchStart->isEnabled());
    auto *shield = m_app->child<QAbstractItemView>(QStringLiteral("Form1"), QStringLiteral("List2"));
    QVERIFY(shield);
    // Something in both lists beforehand: one old name drawn into the shield list.
    DrawSession &session = m_app->app().session();
    session.receiveNames({QStringLiteral("旧一"), QStringLiteral("旧二")}, QStringLiteral("旧.txt"));
    session.pressStart();
    session.pressConfirm();
    QTRY_COMPARE_WITH_TIMEOUT(shield->model()->rowCount(), 1, 2000);
    openImportWindow();
    selectFile(QStringLiteral("班.txt"));
    // Handing over closes the import window. It replaces the candidates with the file's names in
    // order (mix is 0), empties the shield list, records the new source file, and enables both
    // draw buttons.
    findByText<QPushButton>(m_window, QStringLiteral("导入已读取的姓名"))->click();
    QVERIFY(!m_window->isVisible());

    auto *candidates = m_app->child<QAbstractItemView>(QStringLiteral("Form1"), QStringLiteral("List1"));
    QVERIFY(candidates);
    QCOMPARE(viewTexts(candidates), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(viewTexts(shield), QStringList());
    QCOMPARE(session.nameSource(), QStringLiteral("班.txt"));
    QVERIFY(m_app->child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("cmdGetRandomLine"))->isEnabled());
    QVERIFY(batchStart->isEnabled());
}

void TestImportWindow::copyInNeverOverwrites()
{
    QTemporaryDir outside;
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("同.txt")), "库里的\r\n"));
    QVERIFY(writeBytes(outside.filePath(QStringLiteral("同.txt")), "外面的\r\n"));
    QVERIFY(writeBytes(outside.filePath(QStringLiteral("新.txt")), "新的\r\n"));
    openImportWindow();
    // The dialog fake answers the first two open requests in order. The third click finds no
    // answer left and acts as a cancelled dialog.
    m_app->dialogs->openAnswers = {outside.filePath(QStringLiteral("同.txt")),
                                   outside.filePath(QStringLiteral("新.txt"))};
    QPushButton *copyIn = findByText<QPushButton>(m_window, QStringLiteral("导入姓名文件"));
    copyIn->click();
    copyIn->click();
    copyIn->click(); // cancelled
    QFile same(QDir(library()).filePath(QStringLiteral("同.txt")));
    QVERIFY(same.open(QIODevice::ReadOnly));
    // The library file with the same name keeps its original bytes, and no warning is shown, so
    // the refused copy is silent.
    QCOMPARE(same.readAll(), QByteArray("库里的\r\n"));
    QVERIFY(QFile::exists(QDir(library()).filePath(QStringLiteral("新.txt"))));
    QCOMPARE(m_files->findItems(QStringLiteral("新.txt"), Qt::MatchExactly).size(), 1);
    // The file copied last is the one chosen and read.
    QCOMPARE(m_files->selectedItems().size(), 1);
    QCOMPARE(m_files->selectedItems().first()->text(), QStringLiteral("新.txt"));
    QCOMPARE(names(), QStringList{QStringLiteral("新的")});
    QVERIFY(m_app->boxes.warnings.isEmpty());
    QVERIFY(m_app->dialogs->filtersSeen.first().contains(QStringLiteral("*.txt")));
    QVERIFY(m_app->dialogs->filtersSeen.first().contains(QStringLiteral("*.xls")));
}

void TestImportWindow::deleteAsksFirst()
{
    QVERIFY(writeBytes(QDir(library()).filePath(QStringLiteral("删.txt")), "甲\r\n"));
    openImportWindow();
    QPushButton *remove = findByText<QPushButton>(m_window, QStringLiteral("删除文件"));
    remove->click();
    // With nothing selected, the first click warns and asks no question.
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("请先选择一个姓名文件")});

    selectFile(QStringLiteral("删.txt"));
    // The first confirmation is declined: the file, the list entry and the loaded names all stay.
    // The second is accepted and deletes the file.
    m_app->boxes.answers = {false, true};
    remove->click();
    QCOMPARE(m_app->boxes.questions.last(), QStringLiteral("你确定要删除以下文件吗?\r\n删.txt"));
    QVERIFY(QFile::exists(QDir(library()).filePath(QStringLiteral("删.txt"))));
    QCOMPARE(names(), QStringList{QStringLiteral("甲")});
    remove->click();
    QVERIFY(!QFile::exists(QDir(library()).filePath(QStringLiteral("删.txt"))));
    QCOMPARE(m_files->count(), 0);
    QVERIFY(names().isEmpty());
    // After deletion the list, the names and the file-name label are all cleared.
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("lblFileName"))->text().isEmpty());
}

void TestImportWindow::workbookIsNotOpenedInTheEditor()
{
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/names.xls"),
                        QDir(library()).filePath(QStringLiteral("表.xls"))));
    // The workbook's bytes are captured before the edit attempt; the array is empty if the file
    // could not be opened.
    const QByteArray before = [&] {
        QFile f(QDir(library()).filePath(QStringLiteral("表.xls")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    openImportWindow();
    selectFile(QStringLiteral("表.xls"));
    findByText<QPushButton>(m_window, QStringLiteral("编辑文件"))->click();
    // Asking to edit a workbook shows a single warning, never shows the text editor, and leaves
    // the file byte-for-byte unchanged.
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QWidget *editor = m_app->window(QStringLiteral("Frmtextedit"));
    QVERIFY(!editor || !editor->isVisible());
    QFile after(QDir(library()).filePath(QStringLiteral("表.xls")));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
