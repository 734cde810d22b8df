/*
 * Tests saving and loading projects against the running program. Each test starts its own Session,
 * then writes a project in one of three ways: through the project window's buttons, through
 * ProjectFile::save from a MainPart built by textProject, or as an older comma-separated text from
 * olderText. It then checks the draw session, the batch panel, the named controls and the message
 * boxes the test app records. Dialog and message-box answers are queued on app.dialogs and
 * app.boxes before the click that uses them. Message lists are mostly compared whole, so an
 * unexpected extra warning or information fails the test.
 */
#include "BatchFrame.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "ProjectFile.h"
#include "ProjectIo.h"
#include "ProjectWindow.h"
#include "TestApp.h"
#include "TextCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QtTest>

namespace {

// The program started on a fresh data folder, with its project side at hand.
struct Session
{
    // projectPath is passed to TestApp with the other two arguments; the command-line tests pass a
    // path here and expect that project to be loaded by the time start() returns or shortly after.
    explicit Session(const QString &projectPath = QString())
        : app(QString(), 12345, projectPath)
    {
        // When start fails, every pointer stays null, so ready() reports false and the test stops
        // at its first QVERIFY.
        if (!app.start())
            return;
        // qobject_cast gives null if the window named Form1 is missing or is not a MainWindow,
        // which ready() then catches.
        form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
        io = app.app().findChild<ProjectIo *>();
        frame = app.child<BatchFrame>(QStringLiteral("Form1"), QStringLiteral("Frame1"));
        session = &app.app().session();
        if (form)
            form->show();
    }
    // Every helper below dereferences these pointers without checking, so each test verifies
    // ready() first.
    bool ready() const { return form && io && frame && session; }

    // Files go into the data folder of this Session's program, so tests do not see each other's
    // files.
    QString path(const QString &name) const { return QDir(app.dataDir()).filePath(name); }
    // Shows the project window through ProjectIo before looking it up by name, so every control()
    // or click() call also makes the window visible.
    QWidget *projectWindow()
    {
        io->projectWindow().show();
        return app.window(QStringLiteral("form11"));
    }
    // Returns null when no child of that name and type exists; click passes such a null straight
    // to QTest.
    template<typename T>
    T *control(const char *name)
    {
        return projectWindow()->findChild<T *>(QString::fromUtf8(name));
    }
    // The clicked button's handler takes the next queued dialog or box answer; with none queued,
    // the dialog counts as cancelled.
    void click(const char *name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QStringList candidates() const { return session->pool().candidates().entries(); }
    QStringList shields() const { return session->pool().shields().entries(); }

    TestApp app;
    MainWindow *form = nullptr;
    ProjectIo *io = nullptr;
    BatchFrame *frame = nullptr;
    DrawSession *session = nullptr;
};

// A text-kind project with every key a load checks, so that no key warns.
Project::MainPart textProject(const QStringList &candidates)
{
    // Starts from a default MainPart; fields not set here, such as the batch and question fields,
    // are filled in by the tests that need them.
    Project::MainPart part;
    part.name = QStringLiteral("年会");
    part.kind = Project::DrawKind::Name;
    part.privacyProtection = false;
    part.autoHide = false;
    part.autoShield = true;
    part.rolling = false;
    part.flashing = false;
    part.startEnabled = true;
    part.confirmEnabled = false;
    part.candidates = candidates;
    part.display = QStringLiteral("------");
    part.speed = 10;
    return part;
}

// Both events are sent synchronously, so the stack-held mime data outlives them; which widget
// accepts the entering drag decides how the file is read.
void drop(QWidget *target, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // As a real drag delivers it: the drop goes to the widget that took the entering drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// An older comma-layout text: name, layout caption, the kind "抽文本", auto-shield, the winning
// list, count 5, rolling time 2, range 1 to 9, interval "1秒", three candidates, one shielded,
// privacy off, two award rows.
QString olderText()
{
    // Forty-five empty fields; indices left unset stay empty, so the joined text has runs of
    // adjacent commas.
    QStringList f(45);
    f[0] = QStringLiteral("旧工程");
    f[2] = QStringLiteral("高级>>");
    f[3] = QStringLiteral("False");
    f[4] = QStringLiteral("True");
    f[5] = QStringLiteral("False");
    f[6] = QStringLiteral("False");
    f[7] = QStringLiteral("1");
    f[8] = QStringLiteral("0");
    f[9] = QStringLiteral("False");
    f[10] = QStringLiteral("True");
    f[13] = QStringLiteral("5");
    f[14] = QStringLiteral("2");
    f[21] = QStringLiteral("1");
    f[22] = QStringLiteral("9");
    // Of the five flags at 23 to 27, only 24, the second, is True; olderLayoutRestoresItsFields
    // expects intervalOption() to be 1.
    for (int i = 23; i <= 27; ++i)
        f[i] = i == 24 ? QStringLiteral("True") : QStringLiteral("False");
    f[28] = QStringLiteral("12");
    f[30] = QStringLiteral("True");
    // Lists end with a backslash after the last name; the tests expect exactly three candidates
    // and one shield back, with no empty entry.
    f[31] = QStringLiteral("甲\\乙\\丙\\");
    f[32] = QStringLiteral("丁\\");
    f[40] = QStringLiteral("0");
    f[42] = QStringLiteral("一等奖\\二等奖\\");
    f[43] = QStringLiteral("1\\2\\");
    f[44] = QStringLiteral(" 3 ");
    // 45 fields joined give 44 commas.
    return f.join(u',');
}

// Returns false when the file cannot be opened or nothing is written, so an empty text also counts
// as a failure.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(TextCodec::encode(text)) > 0;
}

} // namespace

// Each slot builds its own Session, so no candidates, files or recorded messages carry over
// between slots.
class TestProject : public QObject
{
    Q_OBJECT

private slots:
    // Five names in, then two shielded at position 0: the pool ends with 3 candidates and 2
    // shields, the counts checked below.
    void textProjectRoundTrip()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"张三", "李四", "王五", "赵六", "钱七"}, QStringLiteral("一班.txt"));
        QVERIFY(s.session->shieldAt(0));
        QVERIFY(s.session->shieldAt(0));
        const QStringList candidates = s.candidates();
        const QStringList shields = s.shields();
        QCOMPARE(candidates.size(), 3);
        QCOMPARE(shields.size(), 2);
        const QList<Award> awards{{QStringLiteral("一等奖"), QStringLiteral("1")},
                                  {QStringLiteral("二等奖"), QStringLiteral("05")}};
        // The second award count is the text "05", and the load must keep it as that text rather
        // than "5".
        s.frame->panel().setAwardRows(awards);
        s.control<QLineEdit>("Text1")->setText(QStringLiteral("年会"));

        const QString path = s.path(QStringLiteral("年会.vmprj"));
        // The save dialog's answer is queued before Command2, which takes it during the click.
        s.app.dialogs->saveAnswers << path;
        s.click("Command2");
        QCOMPARE(s.app.boxes.informations,
                 QStringList{QStringLiteral("生成工程文件成功(") + path + QStringLiteral(")!")});

        // Everything changed before the load; the load replaces rather than merges.
        s.session->receiveNames({"x", "y"}, QStringLiteral("二班.txt"));
        // Award rows cleared, so two rows after the load can only come from the file.
        s.frame->panel().setAwardRows({});
        s.control<QLineEdit>("Text1")->clear();

        s.app.dialogs->openAnswers << path;
        // Command3 takes the queued open answer and loads the whole project.
        s.click("Command3");
        // No warnings means the saved file carried every key the load checks.
        QCOMPARE(s.app.boxes.warnings, QStringList());
        QCOMPARE(s.app.boxes.informations.last(), QStringLiteral("读取工程文件成功"));
        QCOMPARE(s.session->kind(), DrawSession::Kind::Text);
        QCOMPARE(s.candidates(), candidates);
        QCOMPARE(s.shields(), shields);
        // nameSource returns to the first import's name even though "二班.txt" was imported in
        // between.
        QCOMPARE(s.session->nameSource(), QStringLiteral("一班.txt"));
        QCOMPARE(s.frame->panel().awardTable().rows().size(), 2);
        QCOMPARE(s.frame->panel().awardTable().rows().at(1).name, QStringLiteral("二等奖"));
        QCOMPARE(s.frame->panel().awardTable().rows().at(1).count, QStringLiteral("05"));
        QCOMPARE(s.control<QLineEdit>("Text1")->text(), QStringLiteral("年会"));
    }

    // The saved file gets the ".vmprj" ending appended, and no file without the ending is left
    // behind.
    void savedUnderTheSuggestedNameIsFoundAgain()
    {
        // The dialog hands back the suggested name as typed, without the ending the open
        // dialog's filter looks for.
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"甲", "乙"}, QStringLiteral("一班.txt"));
        s.control<QLineEdit>("Text1")->setText(QStringLiteral("年会"));
        s.app.dialogs->saveAnswers << s.path(QStringLiteral("年会"));
        s.click("Command2");
        const QString written = s.path(QStringLiteral("年会.vmprj"));
        QVERIFY(QFileInfo::exists(written));
        QVERIFY(!QFileInfo::exists(s.path(QStringLiteral("年会"))));
        QCOMPARE(s.app.boxes.informations,
                 QStringList{QStringLiteral("生成工程文件成功(") + written + QStringLiteral(")!")});
        // No open answer is queued, so this dialog is cancelled; only the folder it started in
        // matters here.
        s.click("Command3");
        // Both dialogs start in one folder: the save dialog with the suggested name in it.
        QCOMPARE(s.app.dialogs->foldersSeen, (QStringList{s.path(QStringLiteral("年会")), s.app.dataDir()}));
    }

    // Covers the paths through the save button that end without a success message.
    void saveDialogFlow()
    {
        Session s;
        QVERIFY(s.ready());
        // The menu action opens the project window named form11 on its own, without
        // projectWindow().
        findAction(s.form, QStringLiteral("工程设置(&G)"))->trigger();
        QWidget *window = s.app.window(QStringLiteral("form11"));
        QVERIFY(window && window->isVisible());
        // No name: a warning and no dialog.
        s.click("Command2");
        QCOMPARE(s.app.boxes.warnings, QStringList{QStringLiteral("工程名称不得为空")});

        s.control<QLineEdit>("Text1")->setText(QStringLiteral("年会"));
        const QString path = s.path(QStringLiteral("年会.vmprj"));
        QVERIFY(writeText(path, QStringLiteral("先前的内容")));
        // false answers the overwrite question; the file must keep its earlier content and no
        // success message may appear.
        s.app.boxes.answers << false;
        s.app.dialogs->saveAnswers << path;
        s.click("Command2");
        QCOMPARE(s.app.boxes.questions, QStringList{QStringLiteral("工程文件已存在,是否覆盖原文件?")});
        QCOMPARE(TextCodec::readFile(path).text, QStringLiteral("先前的内容"));
        QCOMPARE(s.app.boxes.informations, QStringList());

        // A folder that does not exist: the warning instead of the success message.
        s.app.dialogs->saveAnswers << s.path(QStringLiteral("没有/年会.vmprj"));
        s.click("Command2");
        // A save into a missing folder reports the FileAccess save warning.
        QCOMPARE(s.app.boxes.warnings.last(), Project::saveWarning(Project::FileAccess));
        QCOMPARE(s.app.boxes.informations, QStringList());

        // Cancelled dialogs do nothing.
        s.click("Command2");
        s.click("Command3");
        s.click("Command4");
        QCOMPARE(s.app.boxes.informations, QStringList());

        auto *upload = s.control<QPushButton>("Command5");
        auto *account = s.control<QPushButton>("Command6");
        QVERIFY(upload && account);
        // The upload and account buttons stay disabled in a fresh session.
        QVERIFY(!upload->isEnabled());
        QVERIFY(!account->isEnabled());
    }

    // With a batch count of 3, a drawn count of 3 means the batch is finished and batch start is
    // enabled; a drawn count of 2 leaves it disabled.
    void finishedBatchEnablesBatchStart_data()
    {
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("finished") << QStringLiteral("3") << true;
        QTest::addRow("half way") << QStringLiteral("2") << false;
    }

    void finishedBatchEnablesBatchStart()
    {
        QFETCH(QString, drawn);
        QFETCH(bool, enabled);
        Session s;
        QVERIFY(s.ready());
        Project::MainPart part = textProject({"甲", "乙", "丙"});
        part.batchCount = QStringLiteral("3");
        part.batchDrawn = drawn;
        const QString path = s.path(QStringLiteral("批量.vmprj"));
        QVERIFY(ProjectFile::save(path, part).ok);
        // loadAll is used here rather than loadMainPart, and the batch frame's Command3 must
        // follow the stored counts.
        QVERIFY(s.io->loadAll(path));
        auto *batchStart = s.frame->findChild<QPushButton *>(QStringLiteral("Command3"));
        QCOMPARE(batchStart->isEnabled(), enabled);
        // The drawn counter takes the stored text as a number: 3 or 2.
        QCOMPARE(s.frame->panel().drawnCounter(), drawn.toInt());
    }

    // The project is saved while rolling and the roll is stopped afterwards, so rolling after the
    // load can only come from the file.
    void rollingProjectRollsAgain()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"甲", "乙", "丙"}, QStringLiteral("一班.txt"));
        s.session->start();
        QVERIFY(s.session->rolling());
        const QString path = s.path(QStringLiteral("滚动.vmprj"));
        QVERIFY(s.io->saveMainPart(path));
        s.session->confirm();
        QVERIFY(!s.session->rolling());
        QVERIFY(s.io->loadMainPart(path));
        QVERIFY(s.session->rolling());
        QCOMPARE(s.app.boxes.warnings, QStringList());
    }

    // A project with privacy on restores the tick and the mask positions without opening the
    // Protect prompt.
    void privacyTickOpensNoPrompt()
    {
        Session s;
        QVERIFY(s.ready());
        Project::MainPart part = textProject({"张三", "李四"});
        part.privacyProtection = true;
        part.maskPositions = QStringLiteral("1");
        const QString path = s.path(QStringLiteral("隐私.vmprj"));
        QVERIFY(ProjectFile::save(path, part).ok);
        QVERIFY(s.io->loadMainPart(path));
        QVERIFY(s.app.child<QCheckBox>(QStringLiteral("Form1"), QStringLiteral("Check3"))->isChecked());
        QCOMPARE(s.session->maskPositions(), QStringLiteral("1"));
        QWidget *protect = s.app.window(QStringLiteral("Protect"));
        // Passes whether the Protect window was never created or exists hidden.
        QVERIFY(!protect || !protect->isVisible());
        // A load must not suppress the prompt the user would see on ticking the box by hand.
        QVERIFY(!s.session->privacyPromptSuppressed());
    }

    // After start and confirm the session flashes; that state and the button enables are saved and
    // restored.
    void flashAndButtonsAsSaved()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"甲", "乙", "丙"}, QStringLiteral("一班.txt"));
        s.session->start();
        s.session->confirm();
        QVERIFY(s.session->flashing());
        const QString path = s.path(QStringLiteral("闪烁.vmprj"));
        QVERIFY(s.io->saveMainPart(path));
        // A fresh import stops the flash; the project brings it back.
        s.session->receiveNames({"丁"}, QStringLiteral("二班.txt"));
        QVERIFY(!s.session->flashing());
        QVERIFY(s.io->loadMainPart(path));
        QVERIFY(s.session->flashing());
        // The restored buttons allow start but not confirm, matching the state after confirm.
        QVERIFY(s.session->canStart());
        QVERIFY(!s.session->canConfirm());
        QCOMPARE(s.app.boxes.warnings, QStringList());

        // Both buttons as stored, even when neither may be pressed.
        Project::MainPart part = textProject({"甲"});
        part.startEnabled = false;
        part.confirmEnabled = false;
        QVERIFY(ProjectFile::save(path, part).ok);
        QVERIFY(s.io->loadMainPart(path));
        QVERIFY(!s.session->flashing());
        QVERIFY(!s.app.child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("cmdGetRandomLine"))->isEnabled());
        QVERIFY(!s.app.child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("Command2"))->isEnabled());
    }

    // A question-kind project restores its panel, the Form1 fields and the answer button caption,
    // and a re-save carries them out again.
    void questionPanelRoundTrip()
    {
        Session s;
        QVERIFY(s.ready());
        Project::MainPart part = textProject({"1", "2"});
        part.kind = Project::DrawKind::Question;
        part.questionRecords = {QStringLiteral("1~第一题~5~30~答案一~解析一"),
                                QStringLiteral("2~第二题~2~10~答案二~解析二")};
        part.questionText = QStringLiteral("第一题\r\n第二行");
        part.answer = QStringLiteral("答案一");
        part.explanation = QStringLiteral("解析一\r\n");
        part.questionNumber = QStringLiteral("1");
        part.timeLimit = QStringLiteral("30");
        part.score = QStringLiteral("5");
        part.totalScore = QStringLiteral("15");
        part.answerCaption = QStringLiteral("隐藏答案");
        const QString path = s.path(QStringLiteral("题目.vmprj"));
        QVERIFY(ProjectFile::save(path, part).ok);
        // The texts hold CRLF line breaks, and the comparisons below need them back unchanged.
        QVERIFY(s.io->loadMainPart(path));
        QCOMPARE(s.app.boxes.warnings, QStringList());
        QCOMPARE(s.session->kind(), DrawSession::Kind::Question);
        const DrawSession::QuestionPanel &panel = s.session->questionPanel();
        QCOMPARE(panel.text, part.questionText);
        QCOMPARE(panel.answer, part.answer);
        QCOMPARE(panel.explanation, part.explanation);
        QVERIFY(panel.answerShown);
        auto field = [&](const char *name) {
            return s.app.child<QLineEdit>(QStringLiteral("Form1"), QString::fromLatin1(name))->text();
        };
        QCOMPARE(field("Text4"), QStringLiteral("1"));
        QCOMPARE(field("Text5"), QStringLiteral("30"));
        QCOMPARE(field("Text6"), QStringLiteral("5"));
        QCOMPARE(field("Text7"), QStringLiteral("15"));
        QCOMPARE(s.app.child<QPushButton>(QStringLiteral("Form1"), QStringLiteral("Command11"))->text(),
                 QStringLiteral("隐藏答案"));
        // "+" adds the restored score to the restored total.
        s.session->questions().addScore();
        // The total of 15 plus the score of 5 gives 20.
        QCOMPARE(field("Text7"), QStringLiteral("20"));

        // Saved to a second file and read back through ProjectFile, so the fields are checked as
        // stored; totalScore is left out because addScore changed it.
        const QString again = s.path(QStringLiteral("题目2.vmprj"));
        QVERIFY(s.io->saveMainPart(again));
        const Project::MainPart back = ProjectFile::load(again).data.main;
        QCOMPARE(back.questionText, part.questionText);
        QCOMPARE(back.answer, part.answer);
        QCOMPARE(back.explanation, part.explanation);
        QCOMPARE(back.questionNumber, part.questionNumber);
        QCOMPARE(back.timeLimit, part.timeLimit);
        QCOMPARE(back.score, part.score);
        QCOMPARE(back.answerCaption, part.answerCaption);
    }

    void speedSliderRoundTrip()
    {
        Session s;
        QVERIFY(s.ready());
        // The speed slider sits on the Form9 window, not on the project window.
        auto *slider = s.app.child<QSlider>(QStringLiteral("Form9"), QStringLiteral("Slider1"));
        QVERIFY(slider);
        Project::MainPart part = textProject({"甲"});
        part.speed = 120;
        const QString path = s.path(QStringLiteral("速度.vmprj"));
        QVERIFY(ProjectFile::save(path, part).ok);
        QVERIFY(s.io->loadMainPart(path));
        QCOMPARE(slider->value(), 120);
        // Moving the slider changes what the next save writes: speed=200 in the file.
        slider->setValue(200);
        QVERIFY(s.io->saveMainPart(path));
        QCOMPARE(ProjectFile::load(path).data.main.speed, std::optional<int>(200));

        // A position the slider cannot take: the warning, and the slider stays.
        QVERIFY(TextCodec::writeFile(
            path, TextCodec::readFile(path).text.replace(QStringLiteral("speed=200"), QStringLiteral("speed=300"))));
        // The load still succeeds overall, but records one InvalidValue warning for speed=300 and
        // leaves the slider at 200.
        QVERIFY(s.io->loadMainPart(path));
        QCOMPARE(s.app.boxes.warnings, QStringList{Project::loadWarning(Project::InvalidValue)});
        QCOMPARE(slider->value(), 200);
    }

    // Checks how list and multi-line texts survive the file.
    void textsAndListsAsTheFileCarriesThem()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({QStringLiteral("A\\B"), QStringLiteral("C")}, QStringLiteral("一班.txt"));
        const QString batchText = QStringLiteral("  张三    李四    \r\n王五    \r\n");
        s.frame->panel().setBatchText(batchText);
        const QString path = s.path(QStringLiteral("换行.vmprj"));
        QVERIFY(s.io->saveMainPart(path));
        // Saved twice into the same file: still one line per key.
        QVERIFY(s.io->saveMainPart(path));
        // CRLF splits the file into lines, with empty ones dropped. There is one line beyond the
        // keys, so a second save into the same file must replace its content rather than append to
        // it.
        const QStringList lines = TextCodec::readFile(path).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + Project::MainPart::keys().size());

        s.frame->panel().setBatchText(QString());
        QVERIFY(s.io->loadMainPart(path));
        // Leading, trailing and inner spaces and the CRLF line ends of the batch text come back
        // exactly.
        QCOMPARE(s.frame->panel().batchText(), batchText);
        // A name holding the list separator comes back as two.
        QCOMPARE(s.candidates(), (QStringList{"A", "B", "C"}));
    }

    void compactLayoutWordMaximises()
    {
        Session s;
        QVERIFY(s.ready());
        Project::MainPart part = textProject({"张三"});
        part.layout = Project::LayoutMode::Extended; // "简洁"
        const QString path = s.path(QStringLiteral("简洁.vmprj"));
        QVERIFY(ProjectFile::save(path, part).ok);
        QVERIFY(s.io->loadMainPart(path));
        // Loading this layout maximises the main window.
        QVERIFY(s.form->windowState() & Qt::WindowMaximized);
    }

    void missingFileLoadsEmptyWithWarnings()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"张三"}, QStringLiteral("一班.txt"));
        // The load reports failure, yet still clears the candidates imported before.
        QVERIFY(!s.io->loadMainPart(s.path(QStringLiteral("没有.vmprj"))));
        QCOMPARE(s.candidates(), QStringList());
        // A missing file raises eight warnings, the first of them the TypeMismatch load warning.
        QCOMPARE(s.app.boxes.warnings.size(), 8);
        QCOMPARE(s.app.boxes.warnings.first(), Project::loadWarning(Project::TypeMismatch));
    }

    void droppedTextFile()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames({"张三"}, QStringLiteral("一班.txt"));
        const QString path = s.path(QStringLiteral("名单.txt"));
        QVERIFY(writeText(path, olderText()));

        // Dropped on the main window itself, the text file is refused with a warning and the
        // candidates stay as they were.
        drop(s.form, path);
        QCOMPARE(s.app.boxes.warnings, QStringList{QStringLiteral("拖入的文件不是工程文件！")});
        QCOMPARE(s.candidates(), QStringList{QStringLiteral("张三")});

        // Dropped on Shape1, the same file is read in its comma layout and raises no new warning,
        // so the count stays at one.
        drop(s.form->findChild<QWidget *>(QStringLiteral("Shape1")), path);
        QCOMPARE(s.app.boxes.warnings.size(), 1);
        QCOMPARE(s.candidates(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(s.shields(), QStringList{QStringLiteral("丁")});
    }

    void olderLayoutRestoresItsFields()
    {
        Session s;
        QVERIFY(s.ready());
        const QString path = s.path(QStringLiteral("旧.vmprj"));
        QVERIFY(writeText(path, olderText()));
        s.app.dialogs->openAnswers << path;
        // Command4 opens the queued file; the older layout loads with neither an information nor a
        // warning.
        s.click("Command4");
        QCOMPARE(s.app.boxes.informations, QStringList());
        QCOMPARE(s.app.boxes.warnings, QStringList());
        QCOMPARE(s.control<QLineEdit>("Text1")->text(), QStringLiteral("旧工程"));
        QCOMPARE(s.session->kind(), DrawSession::Kind::Text);
        QVERIFY(s.session->autoShield());
        // The True at 10 and the list at 31 and 32 come back as the winning-list function and the
        // candidates.
        QCOMPARE(s.frame->panel().function(), BatchPanel::Function::WinningList);
        QCOMPARE(s.frame->panel().countText(), QStringLiteral("5"));
        QCOMPARE(s.frame->panel().rollingTimeText(), QStringLiteral("2"));
        QCOMPARE(s.frame->panel().intervalOption(), 1);
        QCOMPARE(s.session->rangeStart(), QStringLiteral("1"));
        QCOMPARE(s.session->rangeEnd(), QStringLiteral("9"));
        QCOMPARE(s.candidates(), (QStringList{"甲", "乙", "丙"}));
        const QList<Award> rows = s.frame->panel().awardTable().rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).name, QStringLiteral("一等奖"));
        QCOMPARE(rows.at(1).count, QStringLiteral("2"));
        // "高级>>": the normal window state.
        QVERIFY(!(s.form->windowState() & Qt::WindowMaximized));
    }

    void commandLineProjectLoadsAtStart()
    {
        QTemporaryDir folder;
        // The file name holds a space, so the path must reach the program intact as a single
        // argument.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("年会 抽奖.vmprj"));
        QVERIFY(ProjectFile::save(path, textProject({"甲", "乙", "丙"})).ok);
        Session s(path);
        QVERIFY(s.ready());
        QCOMPARE(s.candidates(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(s.control<QLineEdit>("Text1")->text(), QStringLiteral("年会"));
        // A project loaded at start shows no success message.
        QCOMPARE(s.app.boxes.informations, QStringList());
    }

    void olderProjectOnTheCommandLine()
    {
        // A double-click on an older project: read at its commas, as a drop reads it, not by keys
        // it does not have.
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("旧 工程.vmprj"));
        QVERIFY(writeText(path, olderText()));
        Session s(path);
        QVERIFY(s.ready());
        // QTRY_COMPARE waits while the event loop runs, so candidates that arrive after start()
        // returns still pass.
        QTRY_COMPARE(s.candidates(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(s.shields(), QStringList{QStringLiteral("丁")});
        QCOMPARE(s.control<QLineEdit>("Text1")->text(), QStringLiteral("旧工程"));
        QCOMPARE(s.app.boxes.warnings, QStringList());
    }
};

// QTEST_MAIN creates a full application object because these tests drive widgets and windows.
QTEST_MAIN(TestProject)
#include "tst_project.moc"
