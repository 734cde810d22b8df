/*
 * Makes one genuine draw record from a committed, verifiable session that uses awkward names, a
 * voided pick and draws until the pool is empty. Altered copies and stored records whose header
 * says version 1 are then added, each with its expected verdict and first failing pick. The same
 * table is checked by the program's DrawCheck, by the Python checker taken from the markdown
 * document, and by the HTML check page in a headless browser, and all three must agree.
 * initTestCase must run first, because the data functions read m_cases and every tampered copy
 * starts from m_text.
 */
#include "AbsenteeRedraw.h"
#include "Clock.h"
#include "DrawAppearance.h"
#include "DrawRecord.h"
#include "DrawSession.h"
#include "RandomSource.h"
#include "TextCodec.h"
#include "VerifiableRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The program's checker, the Python checker printed in docs/draw-record.md and the browser page
// docs/draw-check.html against one table of program-made records, genuine and tampered: all three
// must give the same verdict.
namespace {

// Returns one fixed moment, so the times written into the record do not depend on when the test
// runs.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 9), QTime(10, 4, 5)); }
};

// Names holding every character that some line splitter takes for a line end.
QStringList awkwardNames()
{
    QStringList names;
    for (int i = 1; i <= 6; ++i)
        names.append(QStringLiteral("学生%1").arg(i));
    // Each break character goes between two fixed characters, with its hex code appended, so all
    // eight names differ.
    const char16_t breaks[] = {0x2028, 0x2029, 0x0085, 0x000B, 0x000C, 0x001C, 0x001D, 0x001E};
    for (char16_t c : breaks)
        names.append(QStringLiteral("甲") + QChar(c) + QStringLiteral("乙%1").arg(int(c), 0, 16));
    // A backslash name tests that DrawRecord::escape output reads back correctly.
    names.append(QStringLiteral("反斜杠\\名"));
    return names;
}

// One table row holds the record path, the commitment text announced to the checker (empty for
// none), the expected verdict and the first failing pick. That pick is 0 for none, or
// someFailedPick when any pick from 1 on is acceptable.
struct Case
{
    QString record; // a file in the records folder
    QString announced;
    bool matches = false;
    int failedPick = 0;
};

// Resolves a path inside the source tree from the directory macro supplied at build time.
QString sourceFile(const QString &relative)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/") + relative;
}

} // namespace

class TestDrawRecordCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Both data functions replay the same m_cases, so program and documentChecker see identical
    // rows.
    void program_data() { table(); }
    void program();
    void documentChecker_data() { table(); }
    void documentChecker();
    void browserPage();
    void commitmentIsInEveryAnswer();

private:
    void table();
    QString write(const QString &name, const QByteArray &bytes);
    // The genuine record with one textual change, written back as the program writes (GB18030).
    QString tampered(const QString &name, const std::function<QString(QString)> &change);

    // Holds the history folder, every written copy and the extracted script, and is removed along
    // with the test object.
    QTemporaryDir m_dir;
    // Path of the record the verifiable run wrote.
    QString m_genuine;
    QString m_text; // the genuine record as text, CR LF
    // The commitment exactly as stored in the run's record, used to build the announced-commitment
    // rows.
    QString m_commitment;
    // Name and case pairs in insertion order. The browser's verdict lines are matched to them by
    // position alone.
    QList<std::pair<QString, Case>> m_cases;
};

// Another salt gives other picks from the first on, but the run's seed is the operating system's:
// which pick first lands elsewhere is chance (the first may agree by luck, one in the pool's size).
constexpr int someFailedPick = -1;

void TestDrawRecordCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString history = m_dir.filePath(QStringLiteral("历史记录"));
    PinnedClock clock;
    DrawAppearance appearance;
    RandomSource random(7);
    // Session, run and absentee redraw share the random source, clock and history folder. The run
    // is attached to the absentee redraw before any pick is made.
    DrawSession session(random, appearance, clock, history);
    VerifiableRun run(session, random, clock, history);
    AbsenteeRedraw absentee(session, clock, history);
    absentee.setVerifiableRun(&run);
    const QStringList names = awkwardNames();
    // The list's file name also carries a line-separator character.
    session.loadNames(names, QStringLiteral("三班\u2028名单.txt"));
    // commit and then open must both succeed before the first start. The opening text, which
    // contains a paragraph separator, later shows up on the salt line that the salt row edits.
    QVERIFY(run.commit());
    QVERIFY(run.open(QStringLiteral("观众报的数\u2029 4711")));
    // Three picks are made, then voidLast voids the third, which is why the record is expected to
    // hold void 3. The loop then draws until no candidates remain.
    for (int i = 0; i < 3; ++i) {
        session.start();
        session.confirm();
    }
    QVERIFY(absentee.voidLast(QStringLiteral("病假")));
    while (!session.pool().candidates().isEmpty()) {
        session.start();
        session.confirm();
    }
    // close finishes the record, and only then is its path and commitment read.
    run.close();
    m_genuine = run.recordPath();
    m_commitment = run.record().commitment;
    // The genuine record must pass the program's own checker before any copy is derived from it.
    const DrawCheck genuine = DrawCheck::runFile(m_genuine);
    QVERIFY2(genuine.matches, qPrintable(genuine.message));
    m_text = TextCodec::readFile(m_genuine).text;
    // Every awkward name was picked, so each sits on a pick line as well as in the list.
    for (const QString &name : names)
        QVERIFY(m_text.count(DrawRecord::escape(name)) >= 2);
    // Every tampered row below edits one of these lines, so each must exist in CR LF form with the
    // version 2 header.
    QVERIFY(m_text.contains(QStringLiteral("\r\nvoid 3 ")));
    QVERIFY(m_text.contains(QStringLiteral("\r\nreturn ")));
    QVERIFY(m_text.startsWith(QStringLiteral("velmora-draw-record 2\r\n")));

    // failedPick defaults to 0 and the announced commitment to empty, meaning none is given.
    auto add = [&](const QString &name, const QString &record, bool matches, int failedPick = 0,
                   const QString &announced = QString()) {
        m_cases.append({name, Case{record, announced, matches, failedPick}});
    };
    const QString readable = DrawRecord::readable(m_commitment, true);
    QString other = m_commitment;
    // Character 10 becomes 0, or 1 if it already was 0, so the string keeps its form but no longer
    // equals the record's commitment.
    other[10] = other[10] == u'0' ? u'1' : u'0';
    add(QStringLiteral("genuine"), m_genuine, true);
    add(QStringLiteral("genuine, announced commitment given"), m_genuine, true, 0, readable);
    add(QStringLiteral("genuine, another commitment announced"), m_genuine, false, 0, other);
    // This short text cannot be a full commitment, so the row expects a failed verdict.
    add(QStringLiteral("genuine, announced commitment malformed"), m_genuine, false, 0, QStringLiteral("3f2a 91c0"));

    const QStringList lines = m_text.split(QStringLiteral("\r\n"));
    // Finds the fifth pick line. The gap row removes it, so the checker must name pick 5 as the
    // first failure.
    const qsizetype fifth = lines.indexOf(QRegularExpression(QStringLiteral("pick 5 .*")));
    QVERIFY(fifth > 0);
    // Stored with LF, which the gap row turns back into CR LF before removing the line from the
    // text.
    const QString fifthPick = lines.at(fifth) + u'\n';
    add(QStringLiteral("a pick appended after end"),
        tampered(QStringLiteral("after-end"),
                 [&](QString t) { return t + QStringLiteral("pick 13 1 0 out 学生1\r\n"); }),
        false);
    // Anything after the end line, even one empty line, must make the record fail.
    add(QStringLiteral("an empty line after end"),
        tampered(QStringLiteral("blank-after-end"), [](QString t) { return t + QStringLiteral("\r\n"); }), false);
    add(QStringLiteral("end missing"),
        tampered(QStringLiteral("no-end"),
                 [](QString t) { return t.remove(QRegularExpression(QStringLiteral("end\r\n$"))); }),
        false);
    // Removing only the final CR LF leaves an unterminated end line, and that is still accepted.
    add(QStringLiteral("end without its line end"),
        tampered(QStringLiteral("end-unterminated"), [](QString t) { return t.chopped(2); }), true);
    // Turning every CR LF into a bare LF is accepted.
    add(QStringLiteral("LF line ends"),
        tampered(QStringLiteral("lf"),
                 [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }),
        true);
    // A lone CR inside the salt line does not count as a line end and must break the match.
    add(QStringLiteral("a stray CR inside a line"),
        tampered(QStringLiteral("stray-cr"),
                 [](QString t) { return t.replace(QStringLiteral("salt "), QStringLiteral("salt \r")); }),
        false);
    // Re-encoding as UTF-8, with or without a byte-order mark, must still match.
    add(QStringLiteral("saved again as UTF-8"), write(QStringLiteral("utf8"), m_text.toUtf8()), true);
    add(QStringLiteral("saved again as UTF-8 with BOM"),
        write(QStringLiteral("utf8-bom"), "\xEF\xBB\xBF" + m_text.toUtf8()), true);
    // In a version 2 record a plus sign or a leading zero in a number fails. The version 1 row
    // below puts both into a record with header 1 and expects a match.
    add(QStringLiteral("a signed number in a version 2 record"),
        tampered(QStringLiteral("plus"),
                 [](QString t) { return t.replace(QStringLiteral("\r\npick 2 "), QStringLiteral("\r\npick +2 ")); }),
        false);
    add(QStringLiteral("a leading zero in a version 2 record"),
        tampered(QStringLiteral("zero"),
                 [](QString t) { return t.replace(QStringLiteral("\r\npick 2 "), QStringLiteral("\r\npick 02 ")); }),
        false);
    add(QStringLiteral("both in a version 1 record"),
        tampered(QStringLiteral("version-1"),
                 [](QString t) {
                     return t.replace(QStringLiteral("velmora-draw-record 2"), QStringLiteral("velmora-draw-record 1"))
                         .replace(QStringLiteral("\r\npick 2 "), QStringLiteral("\r\npick +2 "))
                         .replace(QStringLiteral("\r\npick 3 "), QStringLiteral("\r\npick 03 "));
                 }),
        true);
    // A minus sign is rejected even under the version 1 header.
    add(QStringLiteral("a negative number"),
        tampered(QStringLiteral("negative"),
                 [](QString t) {
                     return t.replace(QStringLiteral("velmora-draw-record 2"), QStringLiteral("velmora-draw-record 1"))
                         .replace(QStringLiteral("\r\nvoid 3 "), QStringLiteral("\r\nvoid -3 "));
                 }),
        false);
    // The failing pick must be the removed one, 5, rather than a later count or end check.
    add(QStringLiteral("a pick left out"),
        tampered(QStringLiteral("gap"),
                 [&](QString t) { return t.remove(QString(fifthPick).replace(u'\n', QStringLiteral("\r\n"))); }),
        false, 5);
    add(QStringLiteral("an unknown kind"),
        tampered(QStringLiteral("kind"),
                 [](QString t) {
                     return t.replace(QStringLiteral("\r\nkind text\r\n"), QStringLiteral("\r\nkind lottery\r\n"));
                 }),
        false);
    add(QStringLiteral("a changed candidate"),
        tampered(
            QStringLiteral("candidate"),
            [](QString t) { return t.replace(QStringLiteral("\r\n学生6\r\n"), QStringLiteral("\r\n学生七\r\n")); }),
        false);
    add(QStringLiteral("a changed salt"),
        tampered(QStringLiteral("salt"),
                 [](QString t) { return t.replace(QStringLiteral(" 4711\r\n"), QStringLiteral(" 4712\r\n")); }),
        false, someFailedPick);
    // A candidate count far beyond the names actually listed must fail.
    add(QStringLiteral("an impossible candidate count"),
        tampered(QStringLiteral("count"),
                 [](QString t) {
                     return t.replace(QRegularExpression(QStringLiteral("\r\ncandidates \\d+\r\n")),
                                      QStringLiteral("\r\ncandidates 99999\r\n"));
                 }),
        false);
    // Changing a void's reason text still matches, while pointing the void at pick 30, which was
    // never made, does not.
    add(QStringLiteral("another absence reason (not committed)"),
        tampered(QStringLiteral("reason"),
                 [](QString t) { return t.replace(QStringLiteral("void 3 病假"), QStringLiteral("void 3 事假")); }),
        true);
    add(QStringLiteral("a void of a pick not yet made"),
        tampered(QStringLiteral("void-ahead"),
                 [](QString t) { return t.replace(QStringLiteral("void 3 病假"), QStringLiteral("void 30 病假")); }),
        false);
    // Records an earlier version of the program wrote (version 1), kept with the fuzz corpus.
    const QString corpus = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fuzz/drawrecord/");
    // Records stored with the fuzz corpus must keep matching, including one in UTF-8 with LF line
    // ends.
    add(QStringLiteral("version 1 record, kept picks"), corpus + QStringLiteral("kept.txt"), true);
    add(QStringLiteral("version 1 multi-box record"), corpus + QStringLiteral("multi-box.txt"), true);
    add(QStringLiteral("version 1 record, UTF-8 with LF"), corpus + QStringLiteral("utf8-lf.txt"), true);
    const QString multiBox = TextCodec::readFile(corpus + QStringLiteral("multi-box.txt")).text;
    // Replaces the first occurrence of from in the multi-box record and writes it in the program's
    // encoding. qFatal stops everything if from is absent, so no row runs on an unaltered file.
    auto multiBoxWith = [&](const QString &name, const QString &from, const QString &to) {
        QString text = multiBox;
        const qsizetype at = text.indexOf(from);
        if (at < 0)
            qFatal("%s not in the multi-box record", qPrintable(from));
        return write(name, TextCodec::encode(text.replace(at, from.size(), to)));
    };
    add(QStringLiteral("leave -1"),
        multiBoxWith(QStringLiteral("leave-negative"), QStringLiteral("\r\nleave "), QStringLiteral("\r\nleave -1 x")),
        false);
    add(QStringLiteral("multi-box: a stop appended after end"),
        multiBoxWith(QStringLiteral("multi-box-after-end"), QStringLiteral("\r\nend\r\n"),
                     QStringLiteral("\r\nend\r\nstop 6\r\n")),
        false);
    // Replacing the seed's hex digits with a dash must fail the record.
    add(QStringLiteral("a seed not revealed"),
        tampered(QStringLiteral("no-seed"),
                 [](QString t) {
                     return t.replace(QRegularExpression(QStringLiteral("\r\nseed [0-9a-f]+\r\n")),
                                      QStringLiteral("\r\nseed -\r\n"));
                 }),
        false);
}

// Writes the bytes as name.txt in the temporary folder and returns its path. A failed or short
// write aborts the whole test.
QString TestDrawRecordCheck::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestDrawRecordCheck::tampered(const QString &name, const std::function<QString(QString)> &change)
{
    const QString text = change(m_text);
    // An unchanged copy would pass or fail for the wrong reason, so an edit that finds nothing
    // stops the test.
    if (text == m_text)
        qFatal("the change of %s changed nothing", qPrintable(name));
    return write(name, TextCodec::encode(text));
}

// Column order and types must match the QFETCH calls in program and documentChecker.
void TestDrawRecordCheck::table()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<int>("failedPick");
    for (const auto &[name, c] : m_cases)
        QTest::addRow("%s", qPrintable(name)) << c.record << c.announced << c.matches << c.failedPick;
}

void TestDrawRecordCheck::program()
{
    QFETCH(QString, record);
    QFETCH(QString, announced);
    QFETCH(bool, matches);
    QFETCH(int, failedPick);
    // The returned check carries the verdict, a message shown on failure, the first failing pick
    // and the commitment it read.
    const DrawCheck check = DrawCheck::runFile(record, announced);
    QVERIFY2(check.matches == matches, qPrintable(check.message));
    // For the salt row any pick from 1 on is accepted, since which pick first differs depends on
    // the run's seed.
    if (failedPick == someFailedPick)
        QVERIFY2(check.failedPick >= 1, qPrintable(check.message));
    else
        QCOMPARE(check.failedPick, failedPick);
}

void TestDrawRecordCheck::documentChecker()
{
    QFETCH(QString, record);
    QFETCH(QString, announced);
    QFETCH(bool, matches);
    // Without python3 on the path the row fails rather than being skipped.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 is not on the path");
    QFile document(sourceFile(QStringLiteral("docs/draw-record.md")));
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QString markdown = QString::fromUtf8(document.readAll());
    // The script is the first python fenced block. The opening fence is 10 characters long, and
    // the length end − start − 9 keeps the newline before the closing fence, so the script ends
    // with a line end.
    const qsizetype start = markdown.indexOf(QStringLiteral("```python\n"));
    QVERIFY(start >= 0);
    const qsizetype end = markdown.indexOf(QStringLiteral("\n```"), start + 10);
    const QString script = m_dir.filePath(QStringLiteral("check.py"));
    QFile out(script);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(markdown.mid(start + 10, end - start - 9).toUtf8());
    out.close();

    QProcess process;
    QStringList arguments{script, record};
    // The announced commitment, when there is one, becomes the script's optional second argument.
    if (!announced.isEmpty())
        arguments << announced;
    process.start(python, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // Exit code 0 means a match and 1 a mismatch. Any other code or a crash fails the row, with
    // the script's output shown.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() <= 1, qPrintable(said));
    QVERIFY2((process.exitCode() == 0) == matches, qPrintable(said));
}

void TestDrawRecordCheck::browserPage()
{
    // Sends every record to the page at once in the URL fragment. Each is a record parameter in
    // URL-safe base64 without padding, followed by a percent-encoded commitment parameter when one
    // was announced.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    QVERIFY2(!chromium.isEmpty(), "chromium is not installed (tools/deps.sh installs it)");
    QString fragment;
    for (const auto &[name, c] : m_cases) {
        QFile file(c.record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        fragment += QStringLiteral("&record=")
            + QString::fromLatin1(
                        file.readAll().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (!c.announced.isEmpty())
            fragment += QStringLiteral("&commitment=") + QString::fromLatin1(QUrl::toPercentEncoding(c.announced));
    }
    // A fresh profile folder keeps the browser from reading or writing any existing user profile.
    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    QUrl page = QUrl::fromLocalFile(sourceFile(QStringLiteral("docs/draw-check.html")));
    // mid(1) drops the ampersand in front of the first parameter.
    page.setFragment(fragment.mid(1), QUrl::StrictMode);
    QProcess process;
    process.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                   page.toString(QUrl::FullyEncoded)});
    QVERIFY(process.waitForFinished(180000));
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    // --dump-dom prints the final page. The page is expected to list one verdict per record, in
    // table order, between a line reading verdicts and a line reading end.
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("verdicts\\n([\\s\\S]*?)\\nend")).match(dom);
    QVERIFY2(found.hasMatch(), qPrintable(dom.left(2000) + QString::fromUtf8(process.readAllStandardError())));
    const QStringList verdicts = found.captured(1).split(u'\n');
    QCOMPARE(verdicts.size(), m_cases.size());
    for (qsizetype i = 0; i < m_cases.size(); ++i) {
        const auto &[name, c] = m_cases.at(i);
        const DrawCheck check = DrawCheck::runFile(c.record, c.announced);
        // Each page line reads as the verdict followed by the failing pick, for example 0 5 for
        // the gap row. It is compared with the program's own check of the same record, not with
        // the table's expectation.
        const QString expected = QStringLiteral("%1 %2").arg(check.matches ? 1 : 0).arg(check.failedPick);
        QVERIFY2(verdicts.at(i) == expected,
                 qPrintable(name + QStringLiteral(": page says ") + verdicts.at(i) + QStringLiteral(", program ")
                            + expected));
    }
}

// Any check that yields a commitment must show it in readable form in its report. The genuine
// record checked without an announced value, and again with the commitment in upper case, which
// must still match, must each contain a fixed sentence.
void TestDrawRecordCheck::commitmentIsInEveryAnswer()
{
    for (const auto &[name, c] : m_cases) {
        const DrawCheck check = DrawCheck::runFile(c.record, c.announced);
        if (!check.commitment.isEmpty())
            QVERIFY2(check.report().contains(DrawRecord::readable(check.commitment)), qPrintable(name));
    }
    const DrawCheck plain = DrawCheck::runFile(m_genuine);
    QVERIFY(plain.report().contains(QStringLiteral("必须与第一次抽取之前公布的承诺值完全相同")));
    const DrawCheck compared = DrawCheck::runFile(m_genuine, m_commitment.toUpper());
    QVERIFY(compared.matches);
    QVERIFY(compared.report().contains(QStringLiteral("与公布的承诺值相同")));
}

QTEST_GUILESS_MAIN(TestDrawRecordCheck)
#include "tst_drawrecordcheck.moc"
