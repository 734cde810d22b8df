/*
 * Tests for the project file. ProjectFile writes ProjectData (a main, a prize and a multi-box
 * part) as key lines under one "[PRJinformation]" section, and reads it back together with a list
 * of per-key failures. The tests cover save and load round trips, saving into a file that already
 * exists, how lists and award tables are stored, value parsing and its failure codes, the "↵"
 * escapes, GBK and UTF-8 input, and the older comma-separated layout. Helpers read files through
 * TextCodec so that tests compare decoded lines.
 */
#include "ProjectFile.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Project;

namespace {

// A text-kind main window in the compact layout, as a class draw leaves it.
ProjectData classProject()
{
    // A fully set main part used as the baseline; other rows change single fields of it.
    ProjectData data;
    MainPart &m = data.main;
    m.name = QStringLiteral("班会");
    m.kind = DrawKind::Name;
    m.layout = LayoutMode::Compact;
    m.rangeStart = QStringLiteral("0");
    m.rangeEnd = QStringLiteral("0");
    m.rangeStep = QStringLiteral("1");
    m.nameSource = QStringLiteral("一班.txt");
    m.privacyProtection = false;
    m.autoHide = false;
    m.autoShield = true;
    m.rolling = false;
    m.flashing = false;
    m.startEnabled = true;
    m.confirmEnabled = false;
    m.batchCount = QStringLiteral("0");
    m.rollingTime = QStringLiteral("1");
    m.batchDrawn = QStringLiteral("0");
    m.batchInterval = BatchInterval::Instant;
    m.batchFunction = FunctionSwitch::Batch;
    m.candidates = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    m.display = QStringLiteral("------");
    m.answerCaption = QStringLiteral("显示答案");
    m.speed = 10;
    data.prize.interval = 10;
    data.multiBox.autoShield = true;
    data.multiBox.masking = false;
    data.multiBox.boxCount = QStringLiteral("1");
    return data;
}

// Returns an empty string when the file cannot be opened, and decodes with TextCodec so either
// encoding compares equal.
QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextCodec::decode(file.readAll());
}

QStringList fileLines(const QString &path)
{
    return TextCodec::splitLines(fileText(path));
}

// True only when the whole buffer was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Flattens failures to "key:code" strings, so a whole list can be compared in one QCOMPARE.
QStringList failureKeys(const Failures &failures)
{
    QStringList keys;
    for (const KeyFailure &f : failures)
        keys.append(f.key + u':' + QString::number(f.code));
    return keys;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    // The file must begin with exactly these bytes, and then hold every key of the three parts in
    // order.
    void newFileStartsWithTheMainKeysInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("班会.vmprj"));
        QVERIFY(ProjectFile::save(path, classProject()).ok);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The head shows how fields are stored: the Name kind as "mode=name", the compact layout
        // as "Smode=高级", ticks as 0/1, switches as True/False, and the batch function as
        // "pimode=piliangchouquxingming".
        const QByteArray head = TextCodec::encode(QStringLiteral(
            "[PRJinformation]\r\nprjname=班会\r\nmode=name\r\nSmode=高级\r\nnsmall=0\r\nnbig=0\r\nnstep=1\r\n"
            "namefile=一班.txt\r\nnumfile=\r\nprotect=0\r\nprotectneirong=\r\nautohide=0\r\nautodelete=1\r\n"
            "t2=False\r\nt3=False\r\nc1=True\r\nc2=False\r\nchouqugeshu=0\r\ngundongshijian=1\r\n"
            "meihanggushi=0\r\nshijianjiange=0\r\npimode=piliangchouquxingming\r\n"));
        QVERIFY2(bytes.startsWith(head), bytes.left(400).constData());

        QStringList keys;
        // mid(1) skips the section header; each key is the text before the first "=".
        for (const QString &line : TextCodec::splitLines(TextCodec::decode(bytes)).mid(1))
            keys.append(line.left(line.indexOf(u'=')));
        QCOMPARE(keys, MainPart::keys() + PrizePart::keys() + MultiBoxPart::keys());
        // Each list item is written with a backslash after it; an empty list leaves the value
        // empty, as "pibi=" shows.
        QVERIFY(fileLines(path).contains(QStringLiteral("houxuan=张三\\李四\\王五\\")));
        QVERIFY(fileLines(path).contains(QStringLiteral("pibi=")));
    }

    void roundTrip_data()
    {
        QTest::addColumn<ProjectData>("data");

        ProjectData shielded = classProject();
        shielded.main.candidates = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
        shielded.main.shields = {QStringLiteral("赵六"), QStringLiteral("钱七")};
        shielded.main.awards = {{QStringLiteral("一等奖"), QStringLiteral("1")},
                                {QStringLiteral("二等奖"), QStringLiteral("2")}};
        shielded.main.remainingAwards = {{QStringLiteral("二等奖"), QStringLiteral("1")}};
        QTest::addRow("text kind, 3 candidates, 2 shielded, two award rows") << shielded;

        ProjectData texts = classProject();
        // The winning text holds a line that looks like a section header and another that looks
        // like a key, so escaping must keep both inside one value.
        texts.main.winningText = QStringLiteral("开始:2024-05-03 14:07:09\r\n\r\n从 一班.txt 抽出中奖名单:\r\n"
                                                "\r\n一等奖(1人)\r\n张三    \r\n[PRJinformation]\r\nmode=award\r\n");
        // All three line-end forms are mixed: CRLF, a lone LF and a lone CR.
        texts.main.batchText = QStringLiteral("\r\n  张三    李四    \n王五\r\r\n");
        texts.main.questionText = QStringLiteral("\"引号\"");
        texts.main.answer = QStringLiteral("'单引号'");
        // The escape character itself appears in the text and must come back unchanged.
        texts.main.explanation = QStringLiteral("箭头↵n不是换行↵");
        // A full-width space and a tab at the ends, which ini trimming would otherwise lose.
        texts.main.display = QStringLiteral("\u3000全角空格\t");
        texts.main.questionRecords = {QStringLiteral("1~第一行\r\n第二行~5~30~答案~解析"),
                                      QStringLiteral("2~题~1~10~~")};
        texts.main.nameSource = QStringLiteral("C:\\names\\一班.txt");
        QTest::addRow("texts with line breaks, blanks, quotes and the escape") << texts;

        ProjectData windows = classProject();
        windows.main.kind = DrawKind::Question;
        windows.main.layout = LayoutMode::Extended;
        windows.main.batchInterval = BatchInterval::FiveSeconds;
        windows.main.batchFunction = FunctionSwitch::WinningList;
        windows.main.rolling = true;
        windows.main.speed = 250;
        windows.prize.shownName = QStringLiteral("平板电脑");
        windows.prize.prizes = {QStringLiteral("平板电脑"), QStringLiteral("耳机")};
        windows.prize.fileName = QStringLiteral("/奖品/年会.txt");
        windows.prize.interval = 120;
        windows.multiBox.source = QStringLiteral("二班.txt");
        windows.multiBox.masking = true;
        windows.multiBox.maskPositions = QStringLiteral("1.3");
        windows.multiBox.fontSize = QStringLiteral("36");
        // Repeated names in the multi-box list are kept as they are.
        windows.multiBox.candidates = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲")};
        windows.multiBox.shields = {QStringLiteral("丙")};
        QTest::addRow("prize and multi-box parts") << windows;
    }

    // Each row is saved, loaded and compared. Loading must report no failures, and the file must
    // hold exactly one header and one line per key.
    void roundTrip()
    {
        QFETCH(ProjectData, data);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.vmprj"));
        QVERIFY(ProjectFile::save(path, data).ok);

        const ProjectFile::Loaded loaded = ProjectFile::load(path);
        QVERIFY(loaded.exists && loaded.readable);
        QCOMPARE(loaded.mainFailures, Failures());
        QCOMPARE(loaded.prizeFailures, Failures());
        QCOMPARE(loaded.multiBoxFailures, Failures());
        QCOMPARE(loaded.data.main.candidates, data.main.candidates);
        QCOMPARE(loaded.data.main.shields, data.main.shields);
        QCOMPARE(loaded.data.main.awards, data.main.awards);
        QCOMPARE(loaded.data.main.winningText, data.main.winningText);
        QCOMPARE(loaded.data.main.questionRecords, data.main.questionRecords);
        QVERIFY(loaded.data == data);

        // However the texts looked, each key stayed on one line and the section was not split.
        const QStringList lines = fileLines(path);
        // One line for the header plus one for each key of the three parts; any value that leaked
        // a line break would add lines.
        QCOMPARE(lines.size(), 1 + MainPart::keys().size() + PrizePart::keys().size() + MultiBoxPart::keys().size());
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\["))).size(), 1);

        // The parts saved one after another, as the three windows do, give the same file.
        const QString apart = dir.filePath(QStringLiteral("apart.vmprj"));
        // The first save creates the file with only the main part, and the later saves merge into
        // it; the result must match the single save byte for byte.
        QVERIFY(ProjectFile::save(apart, data.main).ok);
        QVERIFY(ProjectFile::save(apart, data.prize).ok);
        QVERIFY(ProjectFile::save(apart, data.multiBox).ok);
        QCOMPARE(fileText(apart), fileText(path));
    }

    // Items are read by splitting at backslashes, and text after the last backslash is dropped.
    // Award rows pair each name with the count at the same place, and counts without names give no
    // rows.
    void listsAndTablesAsStored_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("houxuan");
        QTest::addColumn<AwardRows>("awards");
        QTest::addRow("three names") << "houxuan=张三\\李四\\王五\\" << QStringList{"张三", "李四", "王五"}
                                     << AwardRows();
        QTest::addRow("empty list") << "houxuan=" << QStringList() << AwardRows();
        QTest::addRow("item holding a backslash comes back as two")
            << "houxuan=A\\B\\C\\" << QStringList{"A", "B", "C"} << AwardRows();
        QTest::addRow("text after the last backslash is dropped")
            << "houxuan=张三\\李四" << QStringList{"张三"} << AwardRows();
        QTest::addRow("award table") << "jiangxiangming=一等奖\\二等奖\\\r\njiangxiangshu=1\\2\\" << QStringList()
                                     << AwardRows{{"一等奖", "1"}, {"二等奖", "2"}};
        QTest::addRow("names without counts")
            << "jiangxiangming=一等奖\\二等奖\\" << QStringList() << AwardRows{{"一等奖", ""}, {"二等奖", ""}};
        QTest::addRow("counts without names") << "jiangxiangshu=1\\2\\" << QStringList() << AwardRows();
    }

    void listsAndTablesAsStored()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, houxuan);
        QFETCH(AwardRows, awards);
        ProjectDocument document;
        document.setContent(QStringLiteral("[PRJinformation]\r\n") + line + QStringLiteral("\r\n"));
        // A null failure list is accepted when the caller does not collect failures.
        const MainPart part = MainPart::read(document, nullptr);
        QCOMPARE(part.candidates, houxuan);
        QCOMPARE(part.awards, awards);
    }

    // A candidate holding a backslash is written raw, so it reads back as two items.
    void listsAndTablesAreWrittenAsStored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.vmprj"));
        MainPart part = classProject().main;
        part.candidates = {QStringLiteral("A\\B"), QStringLiteral("C")};
        part.awards = {{QStringLiteral("一等奖"), QStringLiteral("1")},
                       {QStringLiteral("二等奖"), QStringLiteral("2")}};
        QVERIFY(ProjectFile::save(path, part).ok);
        const QStringList lines = fileLines(path);
        QVERIFY(lines.contains(QStringLiteral("jiangxiangming=一等奖\\二等奖\\")));
        QVERIFY(lines.contains(QStringLiteral("jiangxiangshu=1\\2\\")));
        QVERIFY(lines.contains(QStringLiteral("jiangxiangming1=")));
        QVERIFY(lines.contains(QStringLiteral("houxuan=A\\B\\C\\")));
        QCOMPARE(ProjectFile::load(path).data.main.candidates,
                 QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    // The DrawKind::None kind writes no "mode" line, in any case of the key, and reads back as
    // None.
    void severalFilesKindWritesNoMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.vmprj"));
        MainPart part = classProject().main;
        part.kind = DrawKind::None;
        QVERIFY(ProjectFile::save(path, part).ok);
        QVERIFY(fileLines(path)
                    .filter(QRegularExpression(QStringLiteral("^mode="), QRegularExpression::CaseInsensitiveOption))
                    .isEmpty());
        QCOMPARE(ProjectFile::load(path).data.main.kind, DrawKind::None);

        // Into a file saved earlier with a kind: that kind is left as it was.
        const QString earlier = dir.filePath(QStringLiteral("earlier.vmprj"));
        MainPart question = part;
        question.kind = DrawKind::Question;
        QVERIFY(ProjectFile::save(earlier, question).ok);
        QVERIFY(ProjectFile::save(earlier, part).ok);
        QVERIFY(fileLines(earlier).contains(QStringLiteral("mode=question")));
        QCOMPARE(ProjectFile::load(earlier).data.main.kind, DrawKind::Question);
    }

    // Keys are matched case-insensitively and replaced in place with their spelling kept. Unknown
    // keys, other sections and comment lines survive, and after repeated saves every known key
    // appears exactly once.
    void savingIntoAnExistingFileKeepsOtherLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.vmprj"));
        QVERIFY(TextCodec::writeFile(path,
                                     QStringLiteral("[PRJinformation]\r\nPRJNAME=旧名\r\nowner=王老师\r\n"
                                                    "\r\n[Other]\r\nx=1\r\n; note\r\n")));
        ProjectData first = classProject();
        QVERIFY(ProjectFile::save(path, first).ok);
        ProjectData second = first;
        second.main.name = QStringLiteral("新名");
        // The list is shortened and the batch text changed, so a stale value would show up in the
        // final comparison.
        second.main.candidates.removeLast();
        second.main.batchText = QStringLiteral("张三\r\n李四\r\n");
        QVERIFY(ProjectFile::save(path, second.main).ok);
        QVERIFY(ProjectFile::save(path, second.prize).ok);
        QVERIFY(ProjectFile::save(path, second.multiBox).ok);

        const QStringList lines = fileLines(path);
        for (const QString &key : MainPart::keys() + PrizePart::keys() + MultiBoxPart::keys()) {
            const QRegularExpression line(u'^' + key + u'=', QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(lines.filter(line).size() == 1, qPrintable(key));
        }
        QCOMPARE(lines.at(1), QStringLiteral("PRJNAME=新名")); // replaced in place, spelling kept
        QCOMPARE(lines.at(2), QStringLiteral("owner=王老师"));
        QCOMPARE(lines.mid(lines.size() - 4),
                 QStringList({QString(), QStringLiteral("[Other]"), QStringLiteral("x=1"), QStringLiteral("; note")}));
        QVERIFY(ProjectFile::load(path).data == second);
    }

    // The target path is a folder, so the save must fail with an error text and a warning with
    // code 75, leaving the folder in place.
    void failedSaveWritesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("p.vmprj"));
        QVERIFY(QDir().mkdir(folder));
        const ProjectFile::SaveResult result = ProjectFile::save(folder, classProject());
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(result.warning(), QStringLiteral("生成工程文件时发生错误,自动忽略错误,错误代码:75"));
        QVERIFY(QFileInfo(folder).isDir());
        // Saving into a folder that does not exist also fails.
        QVERIFY(!ProjectFile::save(dir.filePath(QStringLiteral("none/p.vmprj")), classProject().main).ok);
    }

    // A file that does not exist is still readable and gives default data. Only the tick, switch
    // and speed keys report code 13; text keys read as empty without a failure.
    void missingFileLoadsEmptyWithWarnings()
    {
        QTemporaryDir dir;
        const ProjectFile::Loaded loaded = ProjectFile::load(dir.filePath(QStringLiteral("none.vmprj")));
        QVERIFY(!loaded.exists);
        QVERIFY(loaded.readable);
        QCOMPARE(failureKeys(loaded.mainFailures),
                 QStringList(
                     {"protect:13", "autohide:13", "autodelete:13", "t2:13", "t3:13", "c1:13", "c2:13", "speed:13"}));
        for (const KeyFailure &failure : loaded.mainFailures)
            QCOMPARE(failure.warning(), QStringLiteral("读取工程文件时发生错误,自动忽略错误,错误代码:13"));
        QCOMPARE(failureKeys(loaded.prizeFailures), QStringList({"aspeed:13"}));
        QCOMPARE(failureKeys(loaded.multiBoxFailures), QStringList({"mautopinbi:13", "mprotect:13"}));
        QVERIFY(loaded.data == ProjectData());
    }

    // Tick keys accept integers with blanks trimmed: 1 and 0 read as true and false, text or empty
    // gives 13, a value beyond 16 bits gives 6, and 2 gives 380. Switch keys take True/False in
    // any case, or a number where non-zero is true. Speed rounds half to even, so 12.5 becomes 12,
    // and 5 gives 380.
    void valuesAndTheirFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("value"); // bool or int; invalid when the key fails
        QTest::addColumn<int>("code");
        QTest::addRow("tick 1") << "protect"
                                << "1" << QVariant(true) << 0;
        QTest::addRow("tick 0 with blanks") << "autodelete"
                                            << " 0 " << QVariant(false) << 0;
        QTest::addRow("tick empty") << "autohide"
                                    << "" << QVariant() << 13;
        QTest::addRow("tick text") << "protect"
                                   << "是" << QVariant() << 13;
        QTest::addRow("tick beyond 16 bits") << "protect"
                                             << "70000" << QVariant() << 6;
        QTest::addRow("tick refused by the box") << "protect"
                                                 << "2" << QVariant() << 380;
        QTest::addRow("truth any case") << "t2"
                                        << "tRUE" << QVariant(true) << 0;
        QTest::addRow("truth False") << "c1"
                                     << "False" << QVariant(false) << 0;
        QTest::addRow("truth number") << "t3"
                                      << "-2" << QVariant(true) << 0;
        QTest::addRow("truth zero") << "c2"
                                    << "0" << QVariant(false) << 0;
        QTest::addRow("truth word") << "c2"
                                    << "yes" << QVariant() << 13;
        QTest::addRow("speed") << "speed"
                               << "120" << QVariant(120) << 0;
        QTest::addRow("speed rounded half to even") << "speed"
                                                    << "12.5" << QVariant(12) << 0;
        QTest::addRow("speed below the slider") << "speed"
                                                << "5" << QVariant() << 380;
        QTest::addRow("speed beyond 16 bits") << "speed"
                                              << "40000" << QVariant() << 6;
        QTest::addRow("speed not a number") << "speed"
                                            << "fast" << QVariant() << 13;
        QTest::addRow("speed infinite") << "speed"
                                        << "inf" << QVariant() << 13;
    }

    // Each row stores a single key. The test picks the optional field for that key, or speed when
    // no switch key matches.
    void valuesAndTheirFailures()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QVariant, value);
        QFETCH(int, code);
        ProjectDocument document;
        document.setContent(QStringLiteral("[PRJinformation]\r\n") + key + u'=' + stored + QStringLiteral("\r\n"));
        Failures failures;
        const MainPart part = MainPart::read(document, &failures);
        const std::optional<bool> *flag = key == u"protect" ? &part.privacyProtection
            : key == u"autohide"                            ? &part.autoHide
            : key == u"autodelete"                          ? &part.autoShield
            : key == u"t2"                                  ? &part.rolling
            : key == u"t3"                                  ? &part.flashing
            : key == u"c1"                                  ? &part.startEnabled
            : key == u"c2"                                  ? &part.confirmEnabled
                                                            : nullptr;
        if (flag) {
            QCOMPARE(flag->has_value(), value.isValid());
            if (value.isValid())
                QCOMPARE(**flag, value.toBool());
        } else {
            QCOMPARE(part.speed.has_value(), value.isValid());
            if (value.isValid())
                QCOMPARE(*part.speed, value.toInt());
        }
        // The other keys are absent and each reports its own failure, so only this key's failures
        // are compared.
        const QStringList failed = failureKeys(failures).filter(QRegularExpression(u'^' + key + u':'));
        QCOMPARE(failed, code ? QStringList{key + u':' + QString::number(code)} : QStringList());
    }

    // Mode words match exactly as stored: case matters, and only the stored spelling "muilt" gives
    // Multi.
    void optionWordsCompareExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<DrawKind>("mode");
        QTest::addRow("number") << "number" << DrawKind::Number;
        QTest::addRow("muilt as spelled") << "muilt" << DrawKind::Multi;
        QTest::addRow("other case") << "Name" << DrawKind::None;
        QTest::addRow("correct spelling is not the word") << "multi" << DrawKind::None;
    }

    void optionWordsCompareExactly()
    {
        QFETCH(QString, stored);
        QFETCH(DrawKind, mode);
        ProjectDocument document;
        document.setContent(QStringLiteral("[PRJinformation]\r\nmode=") + stored + QStringLiteral("\r\n"));
        QCOMPARE(MainPart::read(document, nullptr).kind, mode);
    }

    // Files written without escapes, by the GBK program or by hand, read back as they stand.
    void valuesWithoutEscapesReadUnchanged_data()
    {
        // "↵n" reads as CRLF, "↵l" as LF, "↵r" as CR, and "↵u" plus four hex digits as that code
        // point, in either case of hex. An escape character with any other follower is kept as it
        // stands, so Windows paths and hand-written text read unchanged.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("value");
        QTest::addRow("windows path") << "C:\\new\\一班.txt"
                                      << "C:\\new\\一班.txt";
        QTest::addRow("escape char without a code") << "↵x↵"
                                                    << "↵x↵";
        QTest::addRow("short unit") << "↵u21"
                                    << "↵u21";
        QTest::addRow("escapes") << "a↵nb↵lc↵rd↵u21B5e↵u0020"
                                 << "a\r\nb\nc\rd↵e ";
        QTest::addRow("lower-case hex") << "↵u00e9"
                                        << "é";
        QTest::addRow("ini trimming and quotes still apply") << " \"引号\" "
                                                             << "引号";
    }

    // The value is read through the "showing" key into the display field.
    void valuesWithoutEscapesReadUnchanged()
    {
        QFETCH(QString, stored);
        QFETCH(QString, value);
        ProjectDocument document;
        document.setContent(QStringLiteral("[PRJinformation]\r\nshowing=") + stored + QStringLiteral("\r\n"));
        QCOMPARE(MainPart::read(document, nullptr).display, value);
    }

    // Line breaks are escaped while backslashes are left alone. Outer spaces become "↵u0020" so
    // trimming cannot remove them, and a leading quote becomes "↵u0022" so the value no longer
    // starts with a quote that would be stripped.
    void escapeIsReadable()
    {
        QCOMPARE(escapeValue(QStringLiteral("第一行\r\n第二行")), QStringLiteral("第一行↵n第二行"));
        QCOMPARE(escapeValue(QStringLiteral("C:\\new\\一班.txt")), QStringLiteral("C:\\new\\一班.txt"));
        QCOMPARE(escapeValue(QStringLiteral(" a ")), QStringLiteral("↵u0020a↵u0020"));
        QCOMPARE(escapeValue(QStringLiteral("\"a\"")), QStringLiteral("↵u0022a\""));
    }

    // The same text in GBK, in UTF-8, and in UTF-8 with a byte-order mark and LF line ends must
    // load alike.
    void encodingsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("[PRJinformation]\r\nprjname=年会\r\nhouxuan=张三\\李四\\\r\n");
        QStringEncoder gbk("GBK");
        QTest::addRow("GBK") << QByteArray(gbk.encode(text));
        QTest::addRow("UTF-8") << text.toUtf8();
        QTest::addRow("UTF-8 with BOM, LF only") << QByteArray(
            "\xEF\xBB\xBF" + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8());
    }

    void encodingsRead()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.vmprj"));
        QVERIFY(writeBytes(path, bytes));
        const ProjectFile::Loaded loaded = ProjectFile::load(path);
        QCOMPARE(loaded.data.main.name, QStringLiteral("年会"));
        QCOMPARE(loaded.data.main.candidates, QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
        QVERIFY(ProjectFile::loadAnyLayout(path).current);
    }

    // The older layout is one GBK line of 45 comma-separated fields. The asserts tie field indexes
    // to parts: 0 the name, 3 onward the kinds, 21 and 22 the range, 28 the font size, 31 the
    // candidates, 42 and 43 the award names and counts, and 44 the row count.
    void olderLayoutRestoresItsFields()
    {
        QStringList fields(45);
        fields[0] = QStringLiteral("旧工程");
        fields[2] = QStringLiteral("高级>>");
        fields[3] = QStringLiteral("False");
        fields[4] = QStringLiteral("True");
        fields[5] = QStringLiteral("False");
        fields[6] = QStringLiteral("0");
        fields[7] = QStringLiteral("1");
        fields[8] = QStringLiteral("0");
        fields[9] = QStringLiteral("True");
        fields[10] = QStringLiteral("False");
        fields[13] = QStringLiteral("5");
        fields[14] = QStringLiteral("0.5");
        fields[21] = QStringLiteral("1");
        fields[22] = QStringLiteral("50");
        fields[23] = QStringLiteral("False");
        fields[24] = QStringLiteral("False");
        fields[25] = QStringLiteral("True");
        fields[26] = QStringLiteral("False");
        fields[27] = QStringLiteral("False");
        fields[28] = QStringLiteral("15.75");
        fields[30] = QStringLiteral("True");
        fields[31] = QStringLiteral("张三\\李四\\王五\\");
        fields[32] = QStringLiteral("赵六\\");
        fields[33] = QString();
        fields[40] = QStringLiteral("1");
        // There is no trailing backslash, yet both award names are read, so in this layout the
        // last piece is kept.
        fields[42] = QStringLiteral("一等奖\\二等奖");
        fields[43] = QStringLiteral("1\\2");
        fields[44] = QStringLiteral(" 3 \r\n"); // spaces removed; the file's last line end too

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.vmprj"));
        QVERIFY(writeBytes(path, QStringEncoder("GBK").encode(fields.join(u','))));
        const ProjectFile::AnyLayout any = ProjectFile::loadAnyLayout(path);
        QVERIFY(any.readable);
        QVERIFY(!any.current);
        const OlderProject &p = any.older;
        QCOMPARE(p.name, QStringLiteral("旧工程"));
        QCOMPARE(p.layoutCaption, QStringLiteral("高级>>"));
        QCOMPARE(p.kinds[0], false);
        QCOMPARE(p.kinds[1], true);
        QCOMPARE(p.kinds[3], false);
        QCOMPARE(p.autoShield, true);
        QCOMPARE(p.autoHide, false);
        QCOMPARE(p.batchSwitch, true);
        QCOMPARE(p.winningListSwitch, false);
        QCOMPARE(p.batchCount, QStringLiteral("5"));
        QCOMPARE(p.rollingTime, QStringLiteral("0.5"));
        QCOMPARE(p.rangeStart, QStringLiteral("1"));
        QCOMPARE(p.rangeEnd, QStringLiteral("50"));
        QCOMPARE(p.intervals[2], true);
        QCOMPARE(p.intervals[0], false);
        QCOMPARE(p.resultFontSize, 15.75);
        QCOMPARE(p.centreMark, true);
        QCOMPARE(p.candidates, QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
        QCOMPARE(p.shields, QStringList({QStringLiteral("赵六")}));
        QCOMPARE(p.questionRecords, QStringList());
        QCOMPARE(p.privacyProtection, true);
        QCOMPARE(p.awardRowCount, 3);
        // The stored names and counts replace the given rows, and the result has two rows.
        const AwardRows before{{QStringLiteral("旧"), QStringLiteral("9")},
                               {QStringLiteral("x"), QStringLiteral("y")},
                               {QStringLiteral("z"), QStringLiteral("w")}};
        QCOMPARE(p.awardRows(before),
                 AwardRows({{QStringLiteral("一等奖"), QStringLiteral("1")},
                            {QStringLiteral("二等奖"), QStringLiteral("2")}}));
    }

    // Text without commas is one field, so only the name is set and it holds the whole text, line
    // breaks included. Every other optional stays empty.
    void olderLayoutKeepsWhatItCannotRead()
    {
        // A dropped name file: one field, so only the project name changes; the lists stay.
        const OlderProject names = OlderProject::parse(QStringLiteral("张三\r\n李四\r\n"));
        QCOMPARE(names.name, QStringLiteral("张三\r\n李四\r\n"));
        QVERIFY(!names.layoutCaption && !names.candidates && !names.shields && !names.questionRecords
                && !names.awardRowCount);
        QVERIFY(!names.awardRows({{QStringLiteral("一等奖"), QStringLiteral("1")}}));

        // Bad values leave their fields unset: "x" for the tick, "-3" as the font size and "5" for
        // privacy. An empty candidates field still gives an empty list.
        QStringList fields(45);
        fields[7] = QStringLiteral("x");
        fields[28] = QStringLiteral("-3");
        fields[40] = QStringLiteral("5");
        fields[44] = QStringLiteral("4");
        fields[42] = QStringLiteral("一等奖");
        const OlderProject bad = OlderProject::parse(fields.join(u','));
        QVERIFY(!bad.autoShield && !bad.resultFontSize && !bad.privacyProtection && !bad.kinds[0]);
        QCOMPARE(bad.candidates, QStringList());
        // Rows beyond the stored pieces keep what they held; added rows start empty.
        QCOMPARE(
            bad.awardRows({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}}),
            AwardRows({{QStringLiteral("一等奖"), QString()}, {QStringLiteral("b"), QStringLiteral("2")}, {}}));
    }

    // A file counts as the current layout when its first non-blank line, trimmed and in any case,
    // starts with the section name. The closing bracket is not required, and another section first
    // or an empty text rules it out.
    void currentLayoutIsNeverSplitAtCommas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("current");
        QTest::addRow("header first") << "[PRJinformation]\r\nprjname=a,b,c\r\n" << true;
        QTest::addRow("blank lines, other case, blanks") << "\r\n  \r\n [prjinformation] \r\nprjname=a,b,c\r\n" << true;
        QTest::addRow("header without its bracket") << "[PRJinformation\r\nprjname=a,b,c\r\n" << true;
        QTest::addRow("older layout") << "a,b,高级>>,False,True\r\n" << false;
        QTest::addRow("another section first") << "[Other]\r\n[PRJinformation]\r\nprjname=a,b,c\r\n" << false;
        QTest::addRow("empty") << "" << false;
    }

    void currentLayoutIsNeverSplitAtCommas()
    {
        QFETCH(QString, text);
        QFETCH(bool, current);
        QCOMPARE(ProjectFile::isCurrentLayout(text), current);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.vmprj"));
        QVERIFY(TextCodec::writeFile(path, text));
        const ProjectFile::AnyLayout any = ProjectFile::loadAnyLayout(path);
        QCOMPARE(any.current, current);
        // A current file is read by keys, so commas in the name stay inside it.
        if (current)
            QCOMPARE(any.main.name, QStringLiteral("a,b,c"));
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
