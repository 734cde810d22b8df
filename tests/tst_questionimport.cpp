/*
 * Tests the question-import window opened from the main window, together with the main window's
 * question panel filled from a draw. Each test gets a fresh TestApp and an empty question folder
 * taken from DataPaths, into which files are copied from the test data folder or written as raw
 * bytes. The window is reached by choosing the question kind and clicking cmdImportQuestions;
 * List1 lists the folder's documents and List2 the question numbers read from the selected one.
 * Input-dialog answers, yes/no answers and opened documents go through the app's dialogs, boxes
 * and processes members: queued before a button press and read back afterwards.
 */
#include "AppContext.h"
#include "DataPaths.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "QuestionBank.h"
#include "TestApp.h"
#include "TipWindows.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {
QString fixture(const QString &name)
{
    // VELMORA_TEST_DATA is a string literal, joined with "/" at compile time to give the test data
    // folder.
    return QStringLiteral(VELMORA_TEST_DATA "/") + name;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unopenable file gives an empty array, so byte comparisons fail instead of erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList listTexts(const QListWidget *list)
{
    QStringList out;
    // Item texts are collected in display order, so comparisons also check ordering.
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}
} // namespace

class TestQuestionImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importsARealBank();
    void refusedDocumentKeepsThePreviousReading_data();
    void refusedDocumentKeepsThePreviousReading();
    void panelShowsTheLastOfDuplicates();
    void scoreButtonsAddFractions();
    void newFileRefusesTitlesLeavingTheBank_data();
    void newFileRefusesTitlesLeavingTheBank();
    void newFileAsksBeforeReplacing();
    void copyInAsksBeforeOverwriting();
    void deleteAsksFirst();
    void editOpensTheDocument();

private:
    void chooseQuestionKind();
    void openImportWindow();
    void selectFile(const QString &name);
    void press(const QString &caption);
    QString bank() const;
    template<typename T>
    T *mainChild(const char *name) const
    {
        // Finds a child of the main window, Form1, by its object name through the test app.
        return m_app->child<T>(QStringLiteral("Form1"), QString::fromUtf8(name));
    }

    std::unique_ptr<TestApp> m_app;
    DrawSession *m_session = nullptr;
    // m_window, m_files and m_numbers point into widgets owned by m_app; openImportWindow sets
    // them and cleanup clears them before the app goes.
    QWidget *m_window = nullptr;
    QListWidget *m_files = nullptr;
    QListWidget *m_numbers = nullptr;
};

void TestQuestionImport::init()
{
    m_app = std::make_unique<TestApp>();
    QVERIFY(m_app->start());
    m_session = &m_app->app().session();
    m_app->window(QStringLiteral("Form1"))->show();
    // mkpath also succeeds when the folder already exists, and creates any missing parents.
    QVERIFY(QDir().mkpath(bank()));
}

void TestQuestionImport::cleanup()
{
    m_window = nullptr;
    m_files = nullptr;
    m_numbers = nullptr;
    m_session = nullptr;
    m_app.reset();
}

QString TestQuestionImport::bank() const
{
    // The question folder under the test app's own data directory, so tests never touch a real
    // bank.
    return DataPaths(m_app->dataDir()).questionFolder();
}

void TestQuestionImport::chooseQuestionKind()
{
    auto *option = mainChild<QRadioButton>("optQuestion");
    QVERIFY(option);
    option->click();
    // The click must switch the session to the question kind; later steps rely on it.
    QCOMPARE(m_session->kind(), DrawSession::Kind::Question);
}

void TestQuestionImport::openImportWindow()
{
    chooseQuestionKind();
    auto *button = mainChild<QPushButton>("cmdImportQuestions");
    QVERIFY(button);
    button->click();
    // The import window is looked up only after the click, which must have shown it with its
    // question title.
    m_window = m_app->window(QStringLiteral("Frmdao1"));
    QVERIFY(m_window);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("导入题目"));
    m_files = m_window->findChild<QListWidget *>(QStringLiteral("List1"));
    m_numbers = m_window->findChild<QListWidget *>(QStringLiteral("List2"));
    QVERIFY(m_files);
    QVERIFY(m_numbers);
}

void TestQuestionImport::selectFile(const QString &name)
{
    // Exactly one exact match is required; making it current is what reads the document into List2
    // in the tests below.
    const QList<QListWidgetItem *> items = m_files->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_files->setCurrentItem(items.first());
}

void TestQuestionImport::press(const QString &caption)
{
    // Buttons are found by caption; QVERIFY2 reports the caption that could not be found.
    QPushButton *button = findByText<QPushButton>(m_window, caption);
    QVERIFY2(button, qPrintable(caption));
    button->click();
}

void TestQuestionImport::importsARealBank()
{
    // Only 期中.doc should be listed, so the .odt, .txt and .doc.bak files written next to it must
    // be filtered out.
    QVERIFY(QFile::copy(fixture(QStringLiteral("bank.doc")), QDir(bank()).filePath(QStringLiteral("期中.doc"))));
    for (const char *name : {"a.odt", "b.txt", "c.doc.bak"})
        QVERIFY(writeBytes(QDir(bank()).filePath(QString::fromUtf8(name)), "x"));
    // Whatever the draw held goes when "导入题目" is pressed.
    m_session->loadQuestions({QStringLiteral("9~旧~1~1~旧~旧")}, QStringLiteral("旧.doc"));
    openImportWindow();
    // Opening the import window drops the previously loaded candidates and records.
    QCOMPARE(m_session->pool().candidates().entries(), QStringList());
    QCOMPARE(m_session->questionRecords(), QStringList());
    QCOMPARE(listTexts(m_files), QStringList{QStringLiteral("期中.doc")});

    selectFile(QStringLiteral("期中.doc"));
    QCOMPARE(m_app->boxes.warnings, QStringList());
    const QStringList numbers{"1", "2", "3", "4"};
    QCOMPARE(listTexts(m_numbers), numbers);
    // The bank fixture holds four questions, numbered 1 to 4, and the count label shows 4.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(), QStringLiteral("4"));
    // The count says what it counts.
    QVERIFY(findByText<QLabel>(m_window, QStringLiteral("题目总数:")));
    QVERIFY(!findByText<QLabel>(m_window, QStringLiteral("姓名总数:")));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblFileName"))->text(), QStringLiteral("期中.doc"));
    // The busy tip shown while reading must be hidden again once reading finishes.
    QVERIFY(!m_app->app().context().messages.busyTip()->isVisible());

    // Importing closes the window and loads the records read from the fixture, with the numbers as
    // candidates and the display reset to "------".
    press(QStringLiteral("导入已读取的题目"));
    QVERIFY(!m_window->isVisible());
    const QuestionBank::ReadResult expected = QuestionBank::read(fixture(QStringLiteral("bank.doc")));
    QCOMPARE(m_session->questionRecords(), expected.records);
    QCOMPARE(m_session->pool().candidates().entries(), numbers);
    QCOMPARE(m_session->questionSource(), QStringLiteral("期中.doc"));
    QCOMPARE(m_session->display(), QStringLiteral("------"));
    QVERIFY(m_session->canStart());

    // The drawn question fills the panel from its record.
    m_session->start();
    QTRY_VERIFY(numbers.contains(m_session->display()));
    m_session->confirm();
    const QString drawn = m_session->displayText();
    // The drawn number's position in numbers picks its record; field 1 is the question text, 2 the
    // score and 3 the time limit.
    const QStringList fields = expected.records.at(numbers.indexOf(drawn)).split(u'~');
    QCOMPARE(mainChild<QLineEdit>("Text4")->text(), drawn);
    QCOMPARE(mainChild<QLineEdit>("Text6")->text(), fields.at(2));
    QCOMPARE(mainChild<QLineEdit>("Text5")->text(), fields.at(3));
    // Carriage returns in the stored question text show as line breaks in the rich text box.
    QCOMPARE(mainChild<QTextEdit>("RichTextBox1")->toPlainText(), QString(fields.at(1)).replace(u'\r', u'\n'));
    QVERIFY(mainChild<QTextEdit>("RichTextBox1")->isVisible());
}

void TestQuestionImport::refusedDocumentKeepsThePreviousReading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // A document without a table and one whose table is the wrong shape or has only a header are
    // each refused with the matching warning.
    QTest::addRow("no table") << "bank-notable.doc" << QStringLiteral("文档内不含有表格！");
    QTest::addRow("5 columns") << "bank-5cols.doc" << QStringLiteral("文档表格样式不符合模板！");
    QTest::addRow("header only") << "bank-headeronly.doc" << QStringLiteral("文档表格样式不符合模板！");
}

void TestQuestionImport::refusedDocumentKeepsThePreviousReading()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QVERIFY(QFile::copy(fixture(QStringLiteral("bank.doc")), QDir(bank()).filePath(QStringLiteral("a.doc"))));
    QVERIFY(QFile::copy(fixture(file), QDir(bank()).filePath(QStringLiteral("b.doc"))));
    openImportWindow();
    selectFile(QStringLiteral("a.doc"));
    // Reading a.doc first gives four numbers; the refused b.doc must leave that list as it was.
    const QStringList before = listTexts(m_numbers);
    QCOMPARE(before.size(), 4);
    selectFile(QStringLiteral("b.doc"));
    QCOMPARE(m_app->boxes.warnings, QStringList{message});
    QCOMPARE(listTexts(m_numbers), before);
    QVERIFY(!m_app->app().context().messages.busyTip()->isVisible());
}

void TestQuestionImport::panelShowsTheLastOfDuplicates()
{
    chooseQuestionKind();
    // Both records use number 7, and the panel takes the later one, so the score 2.5 also labels
    // the +/- buttons.
    m_session->loadQuestions({QStringLiteral("7~先~1~10~答一~析一"), QStringLiteral("7~后~2.5~20~答二~析二")},
                             QStringLiteral("题库.doc"));
    m_session->start();
    QTRY_COMPARE(m_session->display(), QStringLiteral("7"));
    m_session->confirm();
    QCOMPARE(mainChild<QLineEdit>("Text4")->text(), QStringLiteral("7"));
    QCOMPARE(mainChild<QLineEdit>("Text6")->text(), QStringLiteral("2.5"));
    QCOMPARE(mainChild<QLineEdit>("Text5")->text(), QStringLiteral("20"));
    QCOMPARE(mainChild<QTextEdit>("RichTextBox1")->toPlainText(), QStringLiteral("后"));
    QCOMPARE(mainChild<QPushButton>("Command8")->text(), QStringLiteral("+2.5"));
    QCOMPARE(mainChild<QPushButton>("Command9")->text(), QStringLiteral("-2.5"));

    auto *answerButton = mainChild<QPushButton>("Command11");
    QVERIFY(!mainChild<QTextEdit>("RichTextBox2")->isVisible());
    // Command11 toggles the answer: its caption changes and RichTextBox2 shows the answer with
    // RichTextBox3 holding the explanation.
    answerButton->click();
    QCOMPARE(answerButton->text(), QStringLiteral("隐藏答案"));
    QVERIFY(mainChild<QTextEdit>("RichTextBox2")->isVisible());
    QCOMPARE(mainChild<QTextEdit>("RichTextBox2")->toPlainText(), QStringLiteral("答二"));
    QCOMPARE(mainChild<QTextEdit>("RichTextBox3")->toPlainText(), QStringLiteral("析二"));

    // Start puts the panel back; the number not in any record leaves it there.
    m_session->loadQuestions({QStringLiteral("8~别的~3~5~a~b")}, QStringLiteral("题库.doc"));
    m_session->start();
    QCOMPARE(answerButton->text(), QStringLiteral("显示答案"));
    QVERIFY(!mainChild<QTextEdit>("RichTextBox2")->isVisible());
    QVERIFY(!mainChild<QTextEdit>("RichTextBox1")->isVisible());
    // With no record for the new draw yet, the number reads "待定" and the plus button shows just
    // "+".
    QCOMPARE(mainChild<QLineEdit>("Text4")->text(), QStringLiteral("待定"));
    QCOMPARE(mainChild<QPushButton>("Command8")->text(), QStringLiteral("+"));
}

void TestQuestionImport::scoreButtonsAddFractions()
{
    chooseQuestionKind();
    auto *plus = mainChild<QPushButton>("Command8");
    auto *minus = mainChild<QPushButton>("Command9");
    auto *total = mainChild<QLineEdit>("Text7");
    QCOMPARE(total->text(), QStringLiteral("0"));
    plus->click(); // nothing drawn yet: adds 0
    QCOMPARE(total->text(), QStringLiteral("0"));

    // A score written with a unit, "2.5分", is read as 2.5: plus, plus, minus gives 2.5 and one
    // more plus gives 5.
    m_session->loadQuestions({QStringLiteral("1~题~2.5分~30~答~析")}, QStringLiteral("题库.doc"));
    m_session->start();
    QTRY_COMPARE(m_session->display(), QStringLiteral("1"));
    m_session->confirm();
    plus->click();
    plus->click();
    minus->click();
    QCOMPARE(total->text(), QStringLiteral("2.5"));
    plus->click();
    QCOMPARE(total->text(), QStringLiteral("5"));

    // The total outlives kind switches and new imports.
    mainChild<QRadioButton>("optText")->click();
    chooseQuestionKind();
    mainChild<QPushButton>("cmdImportQuestions")->click();
    QCOMPARE(total->text(), QStringLiteral("5"));
    // Command10 alone resets the total to 0.
    mainChild<QPushButton>("Command10")->click();
    QCOMPARE(total->text(), QStringLiteral("0"));
}

void TestQuestionImport::newFileRefusesTitlesLeavingTheBank_data()
{
    QTest::addColumn<QString>("title");
    // Parent references with either slash, a bare "..", and an absolute path must all be refused.
    QTest::addRow("parent") << QStringLiteral("../x");
    QTest::addRow("backslash") << QStringLiteral("..\\x");
    QTest::addRow("dot dot") << QStringLiteral("..");
    QTest::addRow("absolute") << QStringLiteral("/tmp/x");
}

void TestQuestionImport::newFileRefusesTitlesLeavingTheBank()
{
    QFETCH(QString, title);
    openImportWindow();
    // A listing of the data directory taken before the attempt proves afterwards that nothing was
    // created beside the bank.
    const QStringList before = QDir(m_app->dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The queued title answers the input dialog; inputTitles records each prompt as the title
    // text, "|", then the prompt.
    m_app->dialogs->inputAnswers = {title};
    press(QStringLiteral("新建文件"));
    QCOMPARE(m_app->dialogs->inputTitles,
             QStringList{MessageMeans::titleText() + QStringLiteral("|请输入一个题目文件的标题")});
    // A refused title gives one warning, no success message, no opened document, and leaves the
    // bank empty.
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QVERIFY(m_app->boxes.informations.isEmpty());
    QVERIFY(m_app->processes->documents.isEmpty());
    QCOMPARE(QDir(m_app->dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(bank()).entryList(QDir::Files).isEmpty());
}

void TestQuestionImport::newFileAsksBeforeReplacing()
{
    const QString path = QDir(bank()).filePath(QStringLiteral("期末.doc"));
    QVERIFY(writeBytes(path, "filled in by hand"));
    openImportWindow();

    m_app->dialogs->inputAnswers = {QStringLiteral("期末")};
    // Answering no to the replace question keeps the hand-written bytes and opens nothing.
    m_app->boxes.answers = {false};
    press(QStringLiteral("新建文件"));
    QCOMPARE(m_app->boxes.questions.size(), 1);
    QCOMPARE(readBytes(path), QByteArray("filled in by hand"));
    QVERIFY(m_app->processes->documents.isEmpty());
    QVERIFY(m_app->boxes.informations.isEmpty());

    m_app->dialogs->inputAnswers = {QStringLiteral("期末")};
    // Answering yes writes the template over the file, opens it and reports success; reading it
    // back succeeds because the template holds the expected table.
    m_app->boxes.answers = {true};
    press(QStringLiteral("新建文件"));
    QCOMPARE(m_app->processes->documents, QStringList{path});
    QCOMPARE(m_app->boxes.informations, QStringList{QStringLiteral("生成题目文件成功!")});
    QCOMPARE(QuestionBank::read(path).outcome, QuestionBank::Outcome::Read); // the template's table

    // A new title simply makes a new document, listed at once.
    m_app->dialogs->inputAnswers = {QStringLiteral("新题库")};
    press(QStringLiteral("新建文件"));
    // A title with no existing file asks no replace question, so the question count stays at 2.
    QCOMPARE(m_app->boxes.questions.size(), 2);
    QCOMPARE(listTexts(m_files), QStringList({QStringLiteral("新题库.doc"), QStringLiteral("期末.doc")}));
}

void TestQuestionImport::copyInAsksBeforeOverwriting()
{
    const QString target = QDir(bank()).filePath(QStringLiteral("bank.doc"));
    QVERIFY(writeBytes(target, "mine"));
    openImportWindow();
    // The chosen file has the same name as one already in the bank, so copying it in asks first.
    m_app->dialogs->openAnswers = {fixture(QStringLiteral("bank.doc"))};
    m_app->boxes.answers = {false};
    press(QStringLiteral("导入题目文件"));
    QCOMPARE(m_app->boxes.questions.size(), 1);
    QCOMPARE(readBytes(target), QByteArray("mine"));
    QVERIFY(m_app->boxes.warnings.isEmpty());

    m_app->dialogs->openAnswers = {fixture(QStringLiteral("bank.doc"))};
    m_app->boxes.answers = {true};
    press(QStringLiteral("导入题目文件"));
    // Yes copies the fixture's bytes over the old file, which is then selected and read, with the
    // count label matching List2.
    QCOMPARE(readBytes(target), readBytes(fixture(QStringLiteral("bank.doc"))));
    // Success is news, not a warning; the copy is chosen and read at once.
    QVERIFY(m_app->boxes.warnings.isEmpty());
    QCOMPARE(m_app->boxes.informations, QStringList{QStringLiteral("导入题目文件成功!")});
    QCOMPARE(listTexts(m_files), QStringList{QStringLiteral("bank.doc")});
    QCOMPARE(m_files->selectedItems().size(), 1);
    QVERIFY(!listTexts(m_numbers).isEmpty());
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblNameCount"))->text(),
             QString::number(listTexts(m_numbers).size()));
}

void TestQuestionImport::deleteAsksFirst()
{
    const QString path = QDir(bank()).filePath(QStringLiteral("a.doc"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("bank.doc")), path));
    openImportWindow();
    // Deleting with no file selected only warns.
    press(QStringLiteral("删除文件"));
    QCOMPARE(m_app->boxes.warnings, QStringList{QStringLiteral("请先选择一个题目文件")});

    selectFile(QStringLiteral("a.doc"));
    m_app->boxes.answers = {false};
    press(QStringLiteral("删除文件"));
    // The confirmation names the file on a line after a CRLF; answering no keeps the file.
    QCOMPARE(m_app->boxes.questions, QStringList{QStringLiteral("你确定要删除以下文件吗?\r\na.doc")});
    QVERIFY(QFileInfo::exists(path));

    m_app->boxes.answers = {true};
    press(QStringLiteral("删除文件"));
    // After a confirmed delete the file is gone and both lists are empty.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(listTexts(m_files).isEmpty());
    QVERIFY(listTexts(m_numbers).isEmpty());
}

void TestQuestionImport::editOpensTheDocument()
{
    const QString path = QDir(bank()).filePath(QStringLiteral("a.doc"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("bank.doc")), path));
    openImportWindow();
    selectFile(QStringLiteral("a.doc"));
    press(QStringLiteral("编辑文件"));
    // Editing hands the selected file's full path to processes to open.
    QCOMPARE(m_app->processes->documents, QStringList{path});
}

// QTEST_MAIN supplies main, creating the application object the widget tests need.
QTEST_MAIN(TestQuestionImport)
#include "tst_questionimport.moc"
