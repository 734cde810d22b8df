/*
 * Exercises the name-file text editor that is opened from the import window of a started TestApp.
 * init builds and starts a new application before each test and makes sure the name library folder
 * exists; cleanup destroys it, so each test starts with new windows and empty message records. The
 * helpers open the import window through the main window's signal and open the editor on a listed
 * file or on a new file. They type characters as key events and trigger the 保存 menu action. The
 * tests then check the written bytes, re-read the names through NameFile, and inspect the recorded
 * message boxes and the file-dialog answers.
 */
#include "MainWindow.h"
#include "NameFile.h"
#include "TestApp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {
// Writes raw bytes so the tests control encoding and line ends exactly; true only when the whole
// buffer was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file can't be opened, so a missing file compares like an empty
// one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTextEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editRoundTrip();
    void savingKeepsEveryCharacterOfAName();
    void untouchedTextAsksNothing();
    void newFileGoesIntoTheLibrary();
    void cancelledSaveDialogWritesNothing();
    void closeQuestion_data();
    void closeQuestion();
    void failedSaveKeepsTheText();
    void failedSaveSaysWhyInChinese();
    void unreadableFileIsReported();

private:
    void openImport();
    QMainWindow *edit(const QString &fileName);
    QMainWindow *newFile();
    void triggerSave(QMainWindow *editor);
    void type(QMainWindow *editor, const QString &text);
    QString library() const;

    // Created in init and destroyed in cleanup, once per test.
    std::unique_ptr<TestApp> m_app;
    // Import window found by openImport. The test doesn't own it, and cleanup clears it so it
    // never points into a destroyed application.
    QWidget *m_import = nullptr;
};

void TestTextEditor::init()
{
    m_app = std::make_unique<TestApp>();
    QVERIFY(m_app->start());
    // mkpath also returns true when the folder already exists, so this holds whether or not
    // startup created it.
    QVERIFY(QDir().mkpath(library()));
}

void TestTextEditor::cleanup()
{
    m_import = nullptr;
    m_app.reset();
}

QString TestTextEditor::library() const
{
    return QDir(m_app->dataDir()).filePath(QStringLiteral("姓名文件"));
}

void TestTextEditor::openImport()
{
    auto *main = qobject_cast<MainWindow *>(m_app->window(QStringLiteral("Form1")));
    QVERIFY(main);
    // Emitting nameImportRequested opens the import window, which is then looked up by its name
    // Frmdao.
    emit main->nameImportRequested();
    m_import = m_app->window(QStringLiteral("Frmdao"));
    QVERIFY(m_import);
}

QMainWindow *TestTextEditor::edit(const QString &fileName)
{
    openImport();
    auto *files = m_import->findChild<QListWidget *>(QStringLiteral("List1"));
    const QList<QListWidgetItem *> items = files->findItems(fileName, Qt::MatchExactly);
    // Returns null unless exactly one list entry matches the file name, so the caller's QVERIFY
    // reports the problem.
    if (items.size() != 1)
        return nullptr;
    // The entry is made current first, because the edit button works on the current item.
    files->setCurrentItem(items.first());
    findByText<QPushButton>(m_import, QStringLiteral("编辑文件"))->click();
    // Null when no editor window exists or it isn't a QMainWindow.
    return qobject_cast<QMainWindow *>(m_app->window(QStringLiteral("Frmtextedit")));
}

QMainWindow *TestTextEditor::newFile()
{
    openImport();
    findByText<QPushButton>(m_import, QStringLiteral("新建文件"))->click();
    return qobject_cast<QMainWindow *>(m_app->window(QStringLiteral("Frmtextedit")));
}

void TestTextEditor::triggerSave(QMainWindow *editor)
{
    // Only top-level menu-bar actions are searched, so the save item must sit directly on the bar.
    // The first action whose text is exactly 保存 is triggered.
    const QList<QAction *> actions = editor->menuBar()->actions();
    for (QAction *action : actions) {
        if (action->text() == u"保存") {
            action->trigger();
            return;
        }
    }
    QFAIL("no 保存 menu item");
}

void TestTextEditor::type(QMainWindow *editor, const QString &text)
{
    auto *box = editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QVERIFY(box);
    // keyClicks() knows only ASCII keys; names are Chinese.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestTextEditor::editRoundTrip()
{
    const QString path = QDir(library()).filePath(QStringLiteral("三行.txt"));
    // CRLF line ends and no final line end.
    QVERIFY(writeBytes(path, QStringLiteral("甲\r\n乙\r\n丙").toUtf8()));
    QMainWindow *editor = edit(QStringLiteral("三行.txt"));
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("文本编辑器"));
    auto *box = editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QCOMPARE(box->toPlainText(), QStringLiteral("甲\n乙\n丙\n")); // three lines, each with its line end
    // The cursor starts at the end, so the typed characters are appended after the last line.
    QCOMPARE(box->textCursor().position(), box->toPlainText().size());

    type(editor, QStringLiteral("丁"));
    // Return ends the typed line, which makes four lines.
    QTest::keyClick(editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1")), Qt::Key_Return);
    triggerSave(editor);
    // A successful save shows one information box and closes the editor.
    QCOMPARE(m_app->boxes.informations, QStringList{QStringLiteral("保存文件成功!")});
    QVERIFY(!editor->isVisible());
    // Written as one block with one more line end: the file ends with an empty line.
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.endsWith("\r\n\r\n"));
    // Read back through NameFile, the file gives four names, so the trailing empty line adds none.
    QCOMPARE(NameFile::readText(path).names,
             (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
}

void TestTextEditor::savingKeepsEveryCharacterOfAName()
{
    // Names pasted from web pages carry no-break spaces; the readers keep them as written.
    const QString path = QDir(library()).filePath(QStringLiteral("空格.txt"));
    // The no-break space inside the name must survive editing and saving.
    const QString odd = QStringLiteral("张\u00A0三");
    QVERIFY(writeBytes(path, (odd + QStringLiteral("\r\n\u00A0\r\n")).toUtf8()));
    QMainWindow *editor = edit(QStringLiteral("空格.txt"));
    QVERIFY(editor);
    type(editor, QStringLiteral("李四"));
    triggerSave(editor);
    QCOMPARE(m_app->boxes.informations, QStringList{QStringLiteral("保存文件成功!")});
    // The line of a lone no-break space stays in the file, but is no name.
    QCOMPARE(NameFile::readText(path).names, (QStringList{odd, QStringLiteral("李四")}));
}

void TestTextEditor::untouchedTextAsksNothing()
{
    const QString path = QDir(library()).filePath(QStringLiteral("原样.txt"));
    QVERIFY(writeBytes(path, "a\r\nb\r\n"));
    QMainWindow *editor = edit(QStringLiteral("原样.txt"));
    QVERIFY(editor);
    // Saving without edits writes nothing and shows no success box. Closing afterwards asks no
    // question, and the bytes stay as they were.
    triggerSave(editor);
    QVERIFY(editor->close());
    QVERIFY(m_app->boxes.questions.isEmpty());
    QVERIFY(m_app->boxes.informations.isEmpty());
    QCOMPARE(readBytes(path), QByteArray("a\r\nb\r\n"));
}

void TestTextEditor::newFileGoesIntoTheLibrary()
{
    QMainWindow *editor = newFile();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText().isEmpty());
    type(editor, QStringLiteral("新人"));
    // saveAnswers queues the path the save dialog returns. Given without an extension, the file is
    // saved with .txt added, as the check below shows.
    m_app->dialogs->saveAnswers = {QDir(library()).filePath(QStringLiteral("新班"))};
    triggerSave(editor);
    // The dialog is offered only the name-file filter.
    QCOMPARE(m_app->dialogs->filtersSeen, QStringList{QStringLiteral("姓名文件(*.txt)")});
    const QString saved = QDir(library()).filePath(QStringLiteral("新班.txt"));
    QCOMPARE(NameFile::readText(saved).names, QStringList{QStringLiteral("新人")});
    auto *files = m_import->findChild<QListWidget *>(QStringLiteral("List1"));
    // After saving, the new file appears in the import window's list.
    QCOMPARE(files->findItems(QStringLiteral("新班.txt"), Qt::MatchExactly).size(), 1);
}

void TestTextEditor::cancelledSaveDialogWritesNothing()
{
    QMainWindow *editor = newFile();
    type(editor, QStringLiteral("新人"));
    triggerSave(editor); // no answer: the dialog is cancelled
    // With the dialog cancelled, the editor stays open and no file or message appears.
    QVERIFY(editor->isVisible());
    QVERIFY(m_app->boxes.informations.isEmpty());
    QVERIFY(m_app->boxes.warnings.isEmpty());
    QCOMPARE(QDir(library()).entryList(QDir::Files), QStringList());
}

void TestTextEditor::closeQuestion_data()
{
    // answer is the reply to the save question; dialogAnswered says whether the save dialog gets a
    // path. Answering yes and then cancelling the dialog keeps the editor open with its text.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("dialogAnswered");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<int>("filesWritten");

    QTest::addRow("no discards") << false << false << false << 0;
    QTest::addRow("yes saves and closes") << true << true << false << 1;
    QTest::addRow("yes, dialog cancelled, stays open") << true << false << true << 0;
}

void TestTextEditor::closeQuestion()
{
    QFETCH(bool, answer);
    QFETCH(bool, dialogAnswered);
    QFETCH(bool, staysOpen);
    QFETCH(int, filesWritten);

    QMainWindow *editor = newFile();
    type(editor, QStringLiteral("要保存的"));
    // Queues the reply to the next question box.
    m_app->boxes.answers = {answer};
    if (dialogAnswered)
        m_app->dialogs->saveAnswers = {QDir(library()).filePath(QStringLiteral("关.txt"))};
    // close() returns false when the editor refuses to close.
    QCOMPARE(editor->close(), !staysOpen);
    QCOMPARE(m_app->boxes.questions, QStringList{QStringLiteral("你已修改姓名文件,需要保存文件吗?")});
    QCOMPARE(editor->isVisible(), staysOpen);
    QCOMPARE(QDir(library()).entryList(QDir::Files).size(), filesWritten);
    if (staysOpen) {
        QCOMPARE(editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText(),
                 QStringLiteral("要保存的"));
    }
}

void TestTextEditor::failedSaveKeepsTheText()
{
    QMainWindow *editor = newFile();
    type(editor, QStringLiteral("留下"));
    // A path inside a folder that doesn't exist makes the write fail.
    m_app->dialogs->saveAnswers = {QDir(library()).filePath(QStringLiteral("没有这个文件夹/名单.txt"))};
    triggerSave(editor);
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    const QString warning = m_app->boxes.warnings.first();
    // The warning puts the cause after the opening text and ends by asking the user to retry. The
    // typed text must stay in the open editor.
    QVERIFY2(warning.startsWith(QStringLiteral("保存文件时发生错误(")), qPrintable(warning));
    QVERIFY(warning.endsWith(QStringLiteral("\r\n请重新操作!")));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText(), QStringLiteral("留下"));
}

void TestTextEditor::failedSaveSaysWhyInChinese()
{
    // A file stands where the folder should be: the save cannot even start.
    const QString blocker = QDir(library()).filePath(QStringLiteral("挡路.txt"));
    QVERIFY(writeBytes(blocker, "a\r\n"));
    QMainWindow *editor = newFile();
    type(editor, QStringLiteral("新名"));
    // The target path runs through a file as if it were a folder, so the save cannot create it.
    m_app->dialogs->saveAnswers = {blocker + QStringLiteral("/名单.txt")};
    triggerSave(editor);
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    const QString warning = m_app->boxes.warnings.first();
    // The cause lies between the first "):" and the first CRLF: for "…(x):原因\r\n请重新操作!" it is
    // "原因". If "):" is missing, indexOf gives -1 and the cause starts at index 1.
    const qsizetype causeStart = warning.indexOf(QStringLiteral("):")) + 2;
    const QString cause = warning.mid(causeStart, warning.indexOf(QStringLiteral("\r\n")) - causeStart);
    QVERIFY2(!cause.isEmpty(), qPrintable(warning));
    // The operator reads Chinese; the system's English error text must not leak through.
    for (const QChar c : cause)
        QVERIFY2(!(c.isLetter() && c.unicode() < 0x80), qPrintable(warning));
    // The file in the way keeps its bytes.
    QCOMPARE(readBytes(blocker), QByteArray("a\r\n"));
    QVERIFY(editor->isVisible());
}

void TestTextEditor::unreadableFileIsReported()
{
    const QString path = QDir(library()).filePath(QStringLiteral("走了.txt"));
    QVERIFY(writeBytes(path, "a\r\n"));
    openImport();
    auto *files = m_import->findChild<QListWidget *>(QStringLiteral("List1"));
    // Earlier warnings are cleared, so only the one raised by the edit attempt is counted.
    m_app->boxes.warnings.clear();
    QVERIFY(QFile::remove(path));
    // Select without reading, as if the file went away after it was read.
    files->blockSignals(true);
    files->setCurrentRow(0);
    files->blockSignals(false);
    // Editing a file that is gone gives one warning and leaves the editor absent or hidden, with
    // the main window still shown.
    findByText<QPushButton>(m_import, QStringLiteral("编辑文件"))->click();
    QCOMPARE(m_app->boxes.warnings.size(), 1);
    QWidget *editor = m_app->window(QStringLiteral("Frmtextedit"));
    QVERIFY(!editor || !editor->isVisible());
    QVERIFY(m_app->window(QStringLiteral("Form1"))->isVisible());
}

QTEST_MAIN(TestTextEditor)
#include "tst_texteditor.moc"
