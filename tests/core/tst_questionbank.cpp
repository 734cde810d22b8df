/*
 * Tests reading question banks from Word-style documents into six-field tilde-separated records.
 * It covers documents from many producers, 8-bit text, refusals with their exact outcome and
 * message, score normalization, tilde escaping and short rows. It also covers progress callbacks
 * and a written template that reads back as an empty bank. Most tests go through
 * QuestionBank::read on fixture files. The rest build WordDocument rows in memory and call record
 * or fromDocument directly.
 */
#include "QuestionBank.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using QuestionBank::Outcome;

namespace {
QString fixture(const char *name)
{
    // Adjacent string literals join the compile-time data folder and a slash, and the fixture name
    // is then appended as UTF-8.
    return QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromUtf8(name);
}

WordDocument::Row row(const QList<QStringList> &cells)
{
    // Each QStringList is one cell's paragraphs, and the row is built from the range of those
    // cells in column order.
    return WordDocument::Row(cells.cbegin(), cells.cend());
}

// Record fields are number, question, score, time limit, answer and explanation. A question's
// paragraphs are joined with \r, as in record 2. A blank score reads as "0" while a blank time
// limit stays empty, as in record 3.
const QStringList kBankRecords{
    QStringLiteral("1~中国的首都是哪里?~10~60~北京~常识题"),
    QStringLiteral("2~下列哪个数是质数?\rA. 4 B. 7~2.5~30秒~B~7只能被1和它本身整除"),
    QStringLiteral("3~What is 6 x 7?~0~~42~"),
    QStringLiteral("4~最后一题~5~20~对~无"),
};
// The bank of make_banks.sh: questions 3 and 4 share one merged time-limit cell.
const QStringList kMadeElsewhereRecords{
    QStringLiteral("1~中国的首都是哪里?~10~60~北京~常识题"),
    QStringLiteral("2~下列哪个数是质数?\rA. 4 B. 7~2.5~30秒~B~7只能被1和它本身整除"),
    QStringLiteral("3~What is 6 x 7?~0~20~42~"),
    QStringLiteral("4~最后一题~5~~对~无"),
};
} // namespace

class TestQuestionBank : public QObject
{
    Q_OBJECT

private slots:
    void readsDocuments_data();
    void readsDocuments();
    void refusedDocuments_data();
    void refusedDocuments();
    void scoreField_data();
    void scoreField();
    void tildeInCellKeepsSixFields();
    void shortRowIsAnError();
    void progressCountsQuestions();
    void templateReadsBackAsEmptyBank();
    void templateFailureLeavesNothing();
};

void TestQuestionBank::readsDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("records");
    QTest::addRow("Word 97") << fixture("bank.doc") << kBankRecords;
    QTest::addRow("RTF under a .doc name") << fixture("bank-rtf.doc") << kBankRecords;
    // Header texts other than the template's are still accepted, and the number "A1" is kept as
    // text.
    QTest::addRow("other header texts") << fixture("bank-otherheaders.doc")
                                        << QStringList{QStringLiteral("A1~问题一~3~15~答案一~说明一")};
    // Rows that differ in widths, heights, borders or header repetition are one table all the same.
    for (const char *name : {"bank-html.doc", "bank-html.docx", "bank-odt.doc", "bank-odt.docx", "bank-pydocx.doc",
                             "bank-pydocx.docx", "bank-rtfrows.doc", "bank-rtfrows.docx"})
        QTest::addRow("%s", name) << fixture(name) << kMadeElsewhereRecords;
    QTest::addRow("8-bit text") << fixture("bank-compressed.doc")
                                << QStringList{QStringLiteral("Q1~Name a prime.\rAny will do.~5~30~7~"),
                                               QStringLiteral("Q2~Café or tea?~1~10~Tea~Either")};
}

void TestQuestionBank::readsDocuments()
{
    QFETCH(QString, file);
    QFETCH(QStringList, records);
    const QuestionBank::ReadResult result = QuestionBank::read(file);
    QCOMPARE(result.outcome, Outcome::Read);
    QVERIFY(result.message().isEmpty());
    QCOMPARE(result.records, records);
    QStringList numbers;
    for (const QString &record : records)
        numbers.append(record.section(u'~', 0, 0));
    QCOMPARE(result.numbers, numbers);
}

void TestQuestionBank::refusedDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addRow("no table") << fixture("bank-notable.doc") << Outcome::NoTable
                              << QStringLiteral("文档内不含有表格！");
    // The table must have exactly six columns; five and seven are both refused as not matching the
    // template.
    QTest::addRow("5 columns") << fixture("bank-5cols.doc") << Outcome::NotTemplate
                               << QStringLiteral("文档表格样式不符合模板！");
    QTest::addRow("7 columns") << fixture("bank-7cols.doc") << Outcome::NotTemplate
                               << QStringLiteral("文档表格样式不符合模板！");
    // A header row with no further rows is refused, unlike the template, whose empty second row
    // reads as a bank with no records.
    QTest::addRow("header only") << fixture("bank-headeronly.doc") << Outcome::NotTemplate
                                 << QStringLiteral("文档表格样式不符合模板！");
    QTest::addRow("encrypted") << fixture("bank-encrypted.doc") << Outcome::Failed
                               << QStringLiteral("打开文档时发生错误(3):文档受密码保护,无法读取,请与我们联系");
    QTest::addRow("corrupt") << fixture("bank-corrupt.doc") << Outcome::Failed
                             << QStringLiteral("打开文档时发生错误(4):文档已损坏,请与我们联系");
}

void TestQuestionBank::refusedDocuments()
{
    QFETCH(QString, file);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    const QuestionBank::ReadResult result = QuestionBank::read(file);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.message(), message);
    // A refusal returns no partial records or numbers.
    QVERIFY(result.records.isEmpty());
    QVERIFY(result.numbers.isEmpty());
}

void TestQuestionBank::scoreField_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("score");
    // The leading number is kept and the unit dropped. No leading number gives "0", " 05 " gives
    // "5", a minus sign is kept, and only the first paragraph counts.
    QTest::addRow("unit after the number") << QStringLiteral("10分") << QStringLiteral("10");
    QTest::addRow("empty") << QString() << QStringLiteral("0");
    QTest::addRow("no number") << QStringLiteral("十分") << QStringLiteral("0");
    QTest::addRow("fraction") << QStringLiteral("2.5") << QStringLiteral("2.5");
    QTest::addRow("leading zero and spaces") << QStringLiteral(" 05 ") << QStringLiteral("5");
    QTest::addRow("negative") << QStringLiteral("-3分") << QStringLiteral("-3");
    QTest::addRow("two paragraphs") << QStringLiteral("8\r分") << QStringLiteral("8");
}

void TestQuestionBank::scoreField()
{
    QFETCH(QString, cell);
    QFETCH(QString, score);
    // The fifth cell is the score and the sixth the time limit, yet the record puts the score at
    // index 2 and the time at index 3.
    const QString record = QuestionBank::record(
        row({{QStringLiteral("1")}, {QStringLiteral("q")}, {}, {}, cell.split(u'\r'), {QStringLiteral(" 30 ")}}));
    QCOMPARE(record.split(u'~').value(2), score);
    // The time limit is kept as written.
    QCOMPARE(record.split(u'~').value(3), QStringLiteral(" 30 "));
}

void TestQuestionBank::tildeInCellKeepsSixFields()
{
    // A tilde inside a cell becomes a full-width tilde, so splitting on "~" still gives six fields
    // even with two cells holding one.
    const QString record = QuestionBank::record(
        row({{QStringLiteral("1~2")}, {QStringLiteral("a~b")}, {QStringLiteral("c")}, {}, {QStringLiteral("1")}, {}}));
    QCOMPARE(record.split(u'~').size(), 6);
    QCOMPARE(record.split(u'~').value(1), QStringLiteral("a～b"));
}

void TestQuestionBank::shortRowIsAnError()
{
    // A header row followed by a two-cell row is a read failure with the error prefix; the short
    // row is not padded.
    WordDocument::ReadResult document;
    document.table = WordDocument::Table{
        {row({{QStringLiteral("题号")}, {}, {}, {}, {}, {}}), row({{QStringLiteral("1")}, {QStringLiteral("合并")}})}};
    const QuestionBank::ReadResult result = QuestionBank::fromDocument(document);
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY(result.message().startsWith(QStringLiteral("打开文档时发生错误(")));
    QVERIFY(result.records.isEmpty());
}

void TestQuestionBank::progressCountsQuestions()
{
    QStringList tips;
    // The callback gets a counter and a total once per question, so four questions give four tips,
    // from 1/4 through 4/4.
    const QuestionBank::ReadResult result = QuestionBank::read(
        fixture("bank.doc"), [&](int counter, int total) { tips.append(QuestionBank::progressText(counter, total)); });
    QCOMPARE(result.records.size(), 4);
    QCOMPARE(tips.size(), 4);
    QCOMPARE(tips.first(), QStringLiteral("正在读取题目,请稍候... 1/4"));
    QCOMPARE(tips.last(), QStringLiteral("正在读取题目,请稍候... 4/4"));
}

void TestQuestionBank::templateReadsBackAsEmptyBank()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("新题库.doc"));
    QString error;
    // QVERIFY2 prints writeTemplate's error text if writing fails.
    QVERIFY2(QuestionBank::writeTemplate(path, &error), qPrintable(error));

    // Reading the table directly checks the template's shape: a header row of templateHeaders and
    // one empty row, six columns wide.
    const WordDocument::ReadResult document = WordDocument::readFirstTable(path);
    QVERIFY(document.table);
    QCOMPARE(document.table->rows.size(), 2);
    QCOMPARE(document.table->columnCount(), 6);
    QStringList headers;
    for (const WordDocument::Cell &cell : document.table->rows.first())
        headers.append(QuestionBank::cellText(cell));
    QCOMPARE(headers, QuestionBank::templateHeaders());

    // The empty second row, left for the first question, is not a question.
    const QuestionBank::ReadResult bank = QuestionBank::read(path);
    QCOMPARE(bank.outcome, Outcome::Read);
    QVERIFY(bank.records.isEmpty());
}

void TestQuestionBank::templateFailureLeavesNothing()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so writing fails. It must report a non-empty error and
    // leave no file at the path.
    const QString path = dir.filePath(QStringLiteral("missing-folder/新题库.doc"));
    QString error;
    QVERIFY(!QuestionBank::writeTemplate(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// No GUI is needed to read or write documents.
QTEST_GUILESS_MAIN(TestQuestionBank)
#include "tst_questionbank.moc"
