/*
 * Drives the name-import and question-import windows of a started test application through their
 * widgets and checks that each newer file kind is listed, read and described the same as the older
 * kind copied beside it. Each test copies fixtures into the folders that init creates, opens a
 * window through Form1, picks files in List1 with select and takes a snapshot with shown. Warnings
 * are checked through the application's recorded message boxes. After the import button is
 * clicked, the session is checked for the names or question records it received and for the source
 * file name.
 */
#include "DataPaths.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "QuestionBank.h"
#include "Settings.h"
#include "TestApp.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {
// Separator that the composite warning is split on; its five lines are joined with a carriage
// return and line feed.
const QString kCrLf = QStringLiteral("\r\n");

// Pastes the compile-time VELMORA_TEST_DATA string literal in front of a slash and the fixture's
// file name.
QString fixture(const char *name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromUtf8(name);
}

// Collects the display text of column 0 for every row of the view's model, in row order; an empty
// model gives an empty list.
QStringList viewTexts(const QAbstractItemView *view)
{
    QStringList out;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data().toString());
    return out;
}

// What the import window shows about the file read, apart from its name.
struct Shown
{
    // Every entry of Combo1, in order; stays empty when the window has no such combo.
    QStringList sheets;
    // Visibility relative to the window, as isVisibleTo reports it, not whether it is on screen.
    bool chooserVisible = false;
    // Column 0 texts of List2, which hold the names or question numbers that were read.
    QStringList names;
    QString count;
    QString type;
    QString modified;
};
} // namespace

// The newer kinds of name files and question documents in the two import windows: listed, read
// and described as the older kinds they stand in for.
class TestOfficeImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workbookAndCsvReadLikeTheirOlderKinds();
    void brokenWorkbookGivesCompositeWarning();
    void docxReadsLikeDoc();
    void brokenDocxGivesTheDocumentWarning();

private:
    QWidget *openNameImport();
    QWidget *openQuestionImport();
    static void select(QWidget *window, const QString &entry);
    Shown shown(QWidget *window) const;

    // Owns the application for one test; init creates it and cleanup destroys it, so recorded
    // warnings start empty in every test.
    std::unique_ptr<TestApp> m_app;
    // Borrowed from the application that m_app owns; cleared in cleanup before that application is
    // destroyed.
    DrawSession *m_session = nullptr;
};

// Any failing QVERIFY here ends the test before its slot runs.
void TestOfficeImport::init()
{
    m_app = std::make_unique<TestApp>();
    QVERIFY(m_app->start());
    m_session = &m_app->app().session();
    m_app->window(QStringLiteral("Form1"))->show();
    const DataPaths paths(m_app->dataDir());
    QVERIFY(QDir().mkpath(paths.nameFolder()));
    QVERIFY(QDir().mkpath(paths.questionFolder()));
    // Writes Mix as 0 in the System section of the settings file before any window reads it.
    QVERIFY(Settings(paths.settingsFile()).write(QStringLiteral("System"), QStringLiteral("Mix"), QStringLiteral("0")));
}

void TestOfficeImport::cleanup()
{
    // Cleared first so the pointer never outlives the session it points into.
    m_session = nullptr;
    m_app.reset();
}

// Emits the main window's signal directly instead of clicking a control. Returns null when Form1
// is not a MainWindow or when Frmdao is missing or hidden, so the caller's QVERIFY fails instead
// of driving a closed window.
QWidget *TestOfficeImport::openNameImport()
{
    auto *main = qobject_cast<MainWindow *>(m_app->window(QStringLiteral("Form1")));
    if (!main)
        return nullptr;
    emit main->nameImportRequested();
    QWidget *window = m_app->window(QStringLiteral("Frmdao"));
    return window && window->isVisible() ? window : nullptr;
}

// Picks the question option before clicking the import button. Returns Frmdao1 only if it ended up
// visible, and null when either control is missing.
QWidget *TestOfficeImport::openQuestionImport()
{
    auto *option = m_app->child<QRadioButton>(QStringLiteral("Form1"), QStringLiteral("optQuestion"));
    auto *button = m_app->child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("cmdImportQuestions"));
    if (!option || !button)
        return nullptr;
    option->click();
    button->click();
    QWidget *window = m_app->window(QStringLiteral("Frmdao1"));
    return window && window->isVisible() ? window : nullptr;
}

// Making the one exact match the current item is what makes the window read that file. A failing
// check here returns from this helper only: the test is marked failed, but the caller goes on.
void TestOfficeImport::select(QWidget *window, const QString &entry)
{
    auto *files = window->findChild<QListWidget *>(QStringLiteral("List1"));
    QVERIFY(files);
    const QList<QListWidgetItem *> items = files->findItems(entry, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    files->setCurrentItem(items.first());
}

// Takes a snapshot of what the window shows for the current file: the chooser entries and
// visibility (only when Combo1 exists), the List2 texts and the three description labels.
Shown TestOfficeImport::shown(QWidget *window) const
{
    Shown out;
    auto *combo = window->findChild<QComboBox *>(QStringLiteral("Combo1"));
    if (combo) {
        for (int i = 0; i < combo->count(); ++i)
            out.sheets.append(combo->itemText(i));
        out.chooserVisible = combo->isVisibleTo(window);
    }
    out.names = viewTexts(window->findChild<QAbstractItemView *>(QStringLiteral("List2")));
    out.count = window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text();
    out.type = window->findChild<QLabel *>(QStringLiteral("lblFileType"))->text();
    out.modified = window->findChild<QLabel *>(QStringLiteral("lblModified"))->text();
    return out;
}

void TestOfficeImport::workbookAndCsvReadLikeTheirOlderKinds()
{
    const QDir library(DataPaths(m_app->dataDir()).nameFolder());
    // Each older and newer pair shares a base name, so List1 must hold all four files as separate
    // entries.
    QVERIFY(QFile::copy(fixture("names.xls"), library.filePath(QStringLiteral("班级.xls"))));
    QVERIFY(QFile::copy(fixture("names.xlsx"), library.filePath(QStringLiteral("班级.xlsx"))));
    QVERIFY(QFile::copy(fixture("names-gbk.txt"), library.filePath(QStringLiteral("名单.txt"))));
    QVERIFY(QFile::copy(fixture("names-gbk.csv"), library.filePath(QStringLiteral("名单.csv"))));
    QWidget *window = openNameImport();
    QVERIFY(window);
    auto *files = window->findChild<QListWidget *>(QStringLiteral("List1"));
    QCOMPARE(files->count(), 4);

    // The modified time must be exactly a four-digit year, then two-digit month, day, hour, minute
    // and second.
    const QRegularExpression dateTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    // The older file of each pair is read first, and its snapshot becomes the expectation for the
    // newer file.
    for (const auto &[older, newer] : {std::pair{QStringLiteral("班级.xls"), QStringLiteral("班级.xlsx")},
                                       std::pair{QStringLiteral("名单.txt"), QStringLiteral("名单.csv")}}) {
        select(window, older);
        const Shown before = shown(window);
        select(window, newer);
        const Shown after = shown(window);
        QVERIFY(!before.names.isEmpty());
        QCOMPARE(after.names, before.names);
        QCOMPARE(after.count, before.count);
        // The count label is the bare number of names: for example, 30 names read give the text
        // "30".
        QCOMPARE(after.count, QString::number(before.names.size()));
        QCOMPARE(after.sheets, before.sheets);
        QCOMPARE(after.chooserVisible, before.chooserVisible);
        QVERIFY(!after.type.isEmpty());
        QVERIFY2(dateTime.match(after.modified).hasMatch(), qPrintable(after.modified));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblFileName"))->text(), newer);
    }
    // None of the four reads may have raised a warning.
    QVERIFY(m_app->boxes.warnings.isEmpty());

    // The second worksheet of the newer workbook, then the hand-over.
    select(window, QStringLiteral("班级.xlsx"));
    auto *combo = window->findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(combo->isVisibleTo(window));
    combo->setCurrentIndex(1); // data only in column B
    // Reading the second sheet yields no names at all.
    QCOMPARE(shown(window).names, QStringList());
    combo->setCurrentIndex(0);
    // Going back to the first sheet restores its names; these become the expected result of the
    // hand-over.
    const QStringList names = shown(window).names;
    findByText<QPushButton>(window, QStringLiteral("导入已读取的姓名"))->click();
    // The import button hands over exactly the names on display, and the newer workbook is
    // recorded as the source.
    QCOMPARE(m_session->pool().candidates().entries(), names);
    QCOMPARE(m_session->nameSource(), QStringLiteral("班级.xlsx"));
}

// Selecting the broken workbook must raise exactly one warning, leave the names list empty and
// show no Tip window.
void TestOfficeImport::brokenWorkbookGivesCompositeWarning()
{
    const QDir library(DataPaths(m_app->dataDir()).nameFolder());
    QVERIFY(QFile::copy(fixture("names-bomb.xlsx"), library.filePath(QStringLiteral("坏.xlsx"))));
    QWidget *window = openNameImport();
    QVERIFY(window);
    select(window, QStringLiteral("坏.xlsx"));
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    // Split on CR LF; a warning joined with bare line feeds would come back as a single line and
    // fail the count of five.
    const QStringList lines = m_app->boxes.warnings.first().split(kCrLf);
    QCOMPARE(lines.size(), 5);
    // The sheets are listed; the shared strings inflate only when the first sheet's names are read.
    QCOMPARE(lines.at(0), QStringLiteral("读取Excel工作表里的姓名时出现错误,请与Velmora软件工作室联系"));
    QCOMPARE(lines.at(1), QString());
    QVERIFY(lines.at(2).startsWith(QStringLiteral("错误位置:")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("错误代码:")));
    // The description line must carry text after its label, not just the label.
    QVERIFY(lines.at(4).size() > QStringLiteral("错误描述:").size());
    QVERIFY(shown(window).names.isEmpty());
    QWidget *tip = m_app->window(QStringLiteral("Tip"));
    // The Tip window need not exist; if it does, it must not be showing.
    QVERIFY(!tip || !tip->isVisible());
}

void TestOfficeImport::docxReadsLikeDoc()
{
    const QDir bank(DataPaths(m_app->dataDir()).questionFolder());
    QVERIFY(QFile::copy(fixture("bank.doc"), bank.filePath(QStringLiteral("期中.doc"))));
    QVERIFY(QFile::copy(fixture("bank.docx"), bank.filePath(QStringLiteral("期中.docx"))));
    QWidget *window = openQuestionImport();
    QVERIFY(window);
    // Both documents are listed side by side.
    QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("List1"))->count(), 2);

    select(window, QStringLiteral("期中.doc"));
    const Shown older = shown(window);
    select(window, QStringLiteral("期中.docx"));
    const Shown newer = shown(window);
    // Neither read may warn, and the docx must give the same four question numbers and count as
    // the doc.
    QVERIFY(m_app->boxes.warnings.isEmpty());
    QCOMPARE(newer.names, (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(newer.names, older.names);
    QCOMPARE(newer.count, older.count);
    QVERIFY(!newer.type.isEmpty());
    QVERIFY(!newer.modified.isEmpty());

    findByText<QPushButton>(window, QStringLiteral("导入已读取的题目"))->click();
    // The records stored by the import equal those that QuestionBank reads straight from the doc
    // fixture, so both kinds carry the same questions.
    QCOMPARE(m_session->questionRecords(), QuestionBank::read(fixture("bank.doc")).records);
    QCOMPARE(m_session->questionSource(), QStringLiteral("期中.docx"));
}

// A good document is read first so that the window has something to keep when the cut one fails.
void TestOfficeImport::brokenDocxGivesTheDocumentWarning()
{
    const QDir bank(DataPaths(m_app->dataDir()).questionFolder());
    QVERIFY(QFile::copy(fixture("bank.docx"), bank.filePath(QStringLiteral("a.docx"))));
    QVERIFY(QFile::copy(fixture("bank-cut.docx"), bank.filePath(QStringLiteral("b.docx"))));
    QWidget *window = openQuestionImport();
    QVERIFY(window);
    select(window, QStringLiteral("a.docx"));
    select(window, QStringLiteral("b.docx"));
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    // The whole warning is printed if the check fails, to show which message came up instead.
    QVERIFY2(m_app->boxes.warnings.first().startsWith(QStringLiteral("打开文档时发生错误(")),
             qPrintable(m_app->boxes.warnings.first()));
    // The reading before stays.
    QCOMPARE(shown(window).names, (QStringList{"1", "2", "3", "4"}));
}

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(TestOfficeImport)
#include "tst_officeimport.moc"
