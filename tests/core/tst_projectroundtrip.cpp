/*
 * Checks that a project saved from one fully built set of engine objects loads into a fresh set
 * with every stored value intact, and that the fresh set then saves the same bytes. Program wires
 * the clock, history, prize folder, random source, session, batch panel, both draws and the
 * binding into one object graph. Each data row supplies a Filler that populates a Program; one row
 * does this by restoring a line in the older comma layout. The first test saves, loads through
 * ProjectFile::load and the three restore calls, then compares the captures. The second test
 * checks a load through getters and the signals it emits.
 */
#include "BatchPanel.h"
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawSession.h"
#include "HistoryLog.h"
#include "MultiBoxDraw.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "ProjectBinding.h"
#include "ProjectFile.h"
#include "ProjectOptions.h"
#include "RandomSource.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// A clock stuck at one moment, so any time the engine stamps into a project or history reads the
// same in both programs, and their saved files can match byte for byte.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 14), QTime(16, 13, 48)); }
};

// Every engine object a project fills, as the program builds them, without a window.
struct Program
{
    // Each program keeps its history and prizes in its own subfolders of the given folder, so the
    // two programs in one temporary directory share no files. The random source gets a fixed seed.
    explicit Program(const QString &folder)
        : history(QDir(folder).filePath(QStringLiteral("历史记录")), clock)
        , prizes(QDir(folder).filePath(QStringLiteral("奖品")))
        , random(20261214)
        , session(random, appearance, clock, history.folder())
        , batch(session, clock)
        , prize(prizes, random, history)
        , multiBox(random, history)
        , binding(session, options, batch)
    {
        // The prize and multi-box draws are handed to the binding after construction, not through
        // its constructor. They must be set before restorePrize or restoreMultiBox runs.
        binding.setPrizeDraw(&prize);
        binding.setMultiBoxDraw(&multiBox);
    }

    // A complete load, in the order the program runs it.
    void load(const QString &path)
    {
        // The three parts are restored in the same order for every load.
        const ProjectFile::Loaded loaded = ProjectFile::load(path);
        binding.restoreMain(loaded.data.main);
        binding.restorePrize(loaded.data.prize);
        binding.restoreMultiBox(loaded.data.multiBox);
    }

    // Declaration order is construction order, whatever the initializer list says. Clock,
    // appearance, history and random must come before session, and session, options and batch
    // before binding. Moving a field above one it depends on would pass an unconstructed object to
    // a constructor.
    PinnedClock clock;
    DrawAppearance appearance;
    HistoryLog history;
    PrizeFolder prizes;
    RandomSource random;
    DrawSession session;
    ProjectOptions options;
    BatchPanel batch;
    PrizeDraw prize;
    MultiBoxDraw multiBox;
    ProjectBinding binding;
};

using Filler = std::function<void(Program &)>;

// A part as the lines it writes: a difference names its key.
template<typename Part>
QStringList keyLines(const Part &part)
{
    // A fresh ProjectDocument holds only what this part writes. Splitting on CRLF turns a failed
    // QCOMPARE into a list diff whose first differing entry is the line carrying the key.
    Project::ProjectDocument document;
    part.write(document);
    return document.content().split(QStringLiteral("\r\n"));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields empty bytes rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The draw's lists and texts, as a name import and a fixed result leave them.
void fillDraw(Program &p, const QStringList &candidates, const QStringList &shields, const QString &display)
{
    // Starting from the current snapshot keeps every field not set below at its default, and apply
    // writes the whole snapshot back at once.
    DrawSession::Snapshot snapshot = p.session.snapshot();
    snapshot.kind = DrawSession::Kind::Text;
    snapshot.candidates = candidates;
    snapshot.shields = shields;
    snapshot.nameSource = QStringLiteral("三年二班.txt");
    snapshot.questionSource = QStringLiteral("物理 题库.doc");
    snapshot.rangeStart = QStringLiteral("1");
    snapshot.rangeEnd = QStringLiteral("45");
    snapshot.rangeStep = QStringLiteral("2");
    snapshot.privacyProtection = true;
    snapshot.maskPositions = QStringLiteral("1.3");
    snapshot.autoShield = false;
    snapshot.display = display;
    snapshot.totalScore = QStringLiteral("12");
    snapshot.questionRecords = {QStringLiteral("1~牛顿第一定律是什么?~惯性定律~~10~5")};
    p.session.apply(snapshot);
}

// Fills every stored part outside the draw lists: options, the question panel, the batch panel,
// the prize draw and the multi-box draw. The name, batch and winning texts come from the caller,
// so each row's blanks and breaks reach these fields too.
void fillEverythingElse(Program &p, const QString &name, const QString &batchText, const QString &winningText)
{
    p.options.setName(name);
    p.options.setAutoHide(true);
    p.options.setLayoutCaption(QStringLiteral("<<简洁"));
    p.options.setSpeed(120);

    DrawSession::QuestionPanel question;
    question.text = QStringLiteral("牛顿第一定律是什么?\r\n(简答)");
    question.answer = QStringLiteral("惯性定律");
    question.explanation = QStringLiteral(" 物体保持原有状态 ");
    question.number = QStringLiteral("题号:1");
    question.timeLimit = QStringLiteral("限时:10");
    question.score = QStringLiteral("分值:5");
    question.answerShown = true;
    p.session.restoreQuestionPanel(question);

    p.batch.setCountText(QStringLiteral("5"));
    p.batch.setRollingTimeText(QStringLiteral("2.5"));
    p.batch.setDrawnCounter(3);
    p.batch.setIntervalOption(2);
    p.batch.setFunction(BatchPanel::Function::WinningList);
    p.batch.setBatchText(batchText);
    p.batch.setWinningText(winningText);
    p.batch.setAwardRows(
        {{QStringLiteral("一等奖"), QStringLiteral("1")}, {QStringLiteral("二等奖"), QStringLiteral("05")}});
    p.batch.setRemainingAwardRows({{QStringLiteral("二等奖"), QStringLiteral("2")}});

    p.prize.setShownName(QStringLiteral("电饭煲"));
    // One prize entry holds a CRLF, so a list item with a line break is tested outside the session
    // as well.
    p.prize.setEntries({QStringLiteral("电饭煲"), QStringLiteral("保温杯 (大)"), QStringLiteral("第一行\r\n第二行")});
    p.prize.setFileName(QStringLiteral("年会奖品.txt"));
    p.prize.setInterval(60);

    p.multiBox.setSource(QStringLiteral("全校名单.xls"));
    p.multiBox.setAutoShield(false);
    p.multiBox.setMasking(true);
    p.multiBox.setPositions(QStringLiteral("2"));
    p.multiBox.setFieldText(MultiBoxDraw::Field::BoxCount, QStringLiteral("4"));
    p.multiBox.setFieldText(MultiBoxDraw::Field::FontSize, QStringLiteral("20"));
    p.multiBox.setFieldText(MultiBoxDraw::Field::Characters, QStringLiteral("3"));
    p.multiBox.setFieldText(MultiBoxDraw::Field::PerRow, QStringLiteral("2"));
    p.multiBox.setFieldText(MultiBoxDraw::Field::DrawCount, QStringLiteral("1"));
    p.multiBox.pool().replace({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")},
                              {QStringLiteral("丁")});
}

} // namespace

// Registers std::function<void(Program &)> as a metatype, so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(Filler)

class TestProjectRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // What a program holds, saved and loaded into a fresh program, comes back value for value,
    // and the fresh program saves the very same file.
    void everyStoredValueComesBack_data()
    {
        QTest::addColumn<Filler>("fill");
        QTest::addColumn<QStringList>("candidates");

        // Saving and loading the defaults must round-trip too. The candidate list stays empty.
        QTest::addRow("fresh program") << Filler([](Program &) {}) << QStringList();
        const QStringList cjk{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("欧阳 娜娜")};
        QTest::addRow("CJK") << Filler([cjk](Program &p) {
            fillDraw(p, cjk, {QStringLiteral("王五")}, QStringLiteral("李四"));
            fillEverythingElse(p, QStringLiteral("期末抽奖"), QStringLiteral("张三    李四\r\n"),
                               QStringLiteral("开始:2026-12-14 16:13:48\r\n一等奖:张三\r\n"));
        }) << cjk;
        // Blanks at either end, quotes and the escape character itself survive the INI reader.
        const QStringList blanks{QStringLiteral(" 张三"), QStringLiteral("李四 "), QStringLiteral("\"王五\""),
                                 QStringLiteral("赵↵六")};
        QTest::addRow("blanks and quotes") << Filler([blanks](Program &p) {
            fillDraw(p, blanks, {}, QStringLiteral(" 李四 "));
            fillEverythingElse(p, QStringLiteral("  二班 "), QStringLiteral(" 张三 "), QStringLiteral("\"一等奖\""));
        }) << blanks;
        // A result text's lines, and a list item holding a line break, stay on their key's line.
        const QStringList breaks{QStringLiteral("第一行\r\n第二行"), QStringLiteral("单独\n换行"),
                                 QStringLiteral("回车\r符")};
        QTest::addRow("line breaks") << Filler([breaks](Program &p) {
            // The shield entry and the name are shaped like a section header and a key line. If
            // either broke out of its value on save, the loaded captures would gain a key or a
            // section and the comparisons below would fail.
            fillDraw(p, breaks, {QStringLiteral("[PRJinformation]\r\nprjname=假")}, QStringLiteral("第一行\r\n第二行"));
            fillEverythingElse(p, QStringLiteral("名称\r\n[PRJinformation]"), QStringLiteral("张三\r\n李四\r\n"),
                               QStringLiteral("开始:2026-12-14 16:13:48\r\n\r\n二等奖:\r\n李四"));
        }) << breaks;
        // A project of the older comma layout, opened and saved again in the current one.
        QTest::addRow("older comma layout") << Filler([](Program &p) {
            // Builds a 45-field comma line and sets only the listed indices. The expected
            // candidates are field 31's backslash-separated names, without the empty item after
            // the trailing backslash.
            QStringList fields(45);
            fields[0] = QStringLiteral("旧工程");
            fields[2] = QStringLiteral("<<简洁");
            fields[4] = QStringLiteral("True");
            fields[7] = QStringLiteral("1");
            fields[8] = QStringLiteral("1");
            fields[10] = QStringLiteral("True");
            fields[13] = QStringLiteral("8");
            fields[14] = QStringLiteral("3");
            fields[21] = QStringLiteral("10");
            fields[22] = QStringLiteral("99");
            fields[25] = QStringLiteral("True");
            fields[30] = QStringLiteral("False");
            fields[31] = QStringLiteral("孙七\\周八\\");
            fields[32] = QStringLiteral("吴九\\");
            fields[33] = QString();
            fields[40] = QStringLiteral("0");
            fields[42] = QStringLiteral("特等奖\\三等奖");
            fields[43] = QStringLiteral("1\\10");
            fields[44] = QStringLiteral("3");
            p.binding.restoreOlder(Project::OlderProject::parse(fields.join(u',')));
        }) << QStringList{QStringLiteral("孙七"), QStringLiteral("周八")};
    }

    void everyStoredValueComesBack()
    {
        QFETCH(Filler, fill);
        QFETCH(QStringList, candidates);
        QTemporaryDir dir;
        Program first(dir.filePath(QStringLiteral("first")));
        fill(first);
        // Checking the candidates before any save separates a wrong fill from a wrong save or
        // load.
        QCOMPARE(first.session.snapshot().candidates, candidates);

        const QString saved = dir.filePath(QStringLiteral("工程.vmprj"));
        QVERIFY(first.binding.save(saved).ok);
        Program second(dir.filePath(QStringLiteral("second")));
        second.load(saved);

        // Comparing line lists first makes a failure name the differing key; the whole-object
        // comparison on the next line then covers anything the lines miss.
        QCOMPARE(keyLines(second.binding.captureMain()), keyLines(first.binding.captureMain()));
        QCOMPARE(second.binding.captureMain(), first.binding.captureMain());
        QCOMPARE(second.binding.capturePrize(), first.binding.capturePrize());
        QCOMPARE(second.binding.captureMultiBox(), first.binding.captureMultiBox());
        QCOMPARE(second.session.snapshot().candidates, candidates);
        // The loaded panel's stored winning text must equal the first program's live text.
        QCOMPARE(second.batch.projectState().winningText, first.batch.winningText());

        const QString again = dir.filePath(QStringLiteral("再存.vmprj"));
        QVERIFY(second.binding.save(again).ok);
        // Equal bytes need the pinned clock and identical content. Any field that a load drops or
        // reorders shows up here, even when the captures above agree.
        QCOMPARE(fileBytes(again), fileBytes(saved));
    }

    // The values a load sets reach the objects the windows follow: the batch panel's texts, the
    // layout caption and the mark of "居中" of an older project, the roll speed.
    void aLoadFillsTheEngineObjects()
    {
        QTemporaryDir dir;
        Program first(dir.filePath(QStringLiteral("first")));
        fillDraw(first, {QStringLiteral("张三")}, {}, QStringLiteral("张三"));
        fillEverythingElse(first, QStringLiteral("期末"), QStringLiteral("张三\r\n"), QStringLiteral("一等奖:张三"));
        const QString saved = dir.filePath(QStringLiteral("p.vmprj"));
        QVERIFY(first.binding.save(saved).ok);

        Program second(dir.filePath(QStringLiteral("second")));
        // The spy has to exist before load, because the layout request is emitted during the
        // restore.
        QSignalSpy layouts(&second.options, &ProjectOptions::layoutRequested);
        second.load(saved);
        QCOMPARE(second.options.name(), QStringLiteral("期末"));
        QVERIFY(second.options.autoHide());
        QCOMPARE(second.options.speed(), 120);
        QCOMPARE(layouts.size(), 1);
        QCOMPARE(layouts.at(0).at(0).toBool(), true);
        QCOMPARE(second.batch.countText(), QStringLiteral("5"));
        QCOMPARE(second.batch.rollingTimeText(), QStringLiteral("2.5"));
        QCOMPARE(second.batch.drawnCounter(), 3);
        QCOMPARE(second.batch.intervalOption(), 2);
        QCOMPARE(second.batch.function(), BatchPanel::Function::WinningList);
        QCOMPARE(second.batch.batchText(), QStringLiteral("张三\r\n"));
        QCOMPARE(second.batch.awardTable().rows().size(), 2);
        QCOMPARE(second.batch.awardTable().rows().at(1).count, QStringLiteral("05"));
        QCOMPARE(second.prize.fileName(), QStringLiteral("年会奖品.txt"));
        QCOMPARE(second.prize.interval(), 60);
        QCOMPARE(second.multiBox.source(), QStringLiteral("全校名单.xls"));
        QCOMPARE(second.multiBox.boxCount(), 4);

        Program older(dir.filePath(QStringLiteral("older")));
        QSignalSpy points(&older.options, &ProjectOptions::batchResultPointsRequested);
        // This line has only 31 fields. Index 2 holds an unusual caption, index 13 holds "12" and
        // index 28 holds 20.25. The assertions below expect "12" as the count text and 20.25 in
        // the batch-result-points signal.
        older.binding.restoreOlder(Project::OlderProject::parse(
            QStringLiteral("旧,,奇怪的标题,False,True,False,False,1,0,False,False,,,12,,,,,,,,,,,,,,,20.25,,False")));
        // Any caption but the compact one asks for the extended window, whose button it then names.
        QCOMPARE(older.options.layoutCaption(), QStringLiteral("<<简洁"));
        // The older line's caption differs from the compact one, yet the centre mark stays
        // cleared.
        QVERIFY(!older.options.centreMark());
        QCOMPARE(older.batch.countText(), QStringLiteral("12"));
        QCOMPARE(points.size(), 1);
        QCOMPARE(points.at(0).at(0).toDouble(), 20.25);
    }
};

// A core application without a GUI is enough, since Program builds no window.
QTEST_GUILESS_MAIN(TestProjectRoundTrip)
#include "tst_projectroundtrip.moc"
