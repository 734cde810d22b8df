/*
 * Checks that WordDocument::readFirstTable returns only the first table of a binary word-processor
 * file or of RTF text, and that DocxDocument::readDocumentPart does the same for the XML of a
 * document part. Every table is compared through flatten, so one string per row covers cells, the
 * paragraphs inside cells, line breaks and tabs. Other cases check three things: a document
 * without a table gives neither an error nor a table; an unreadable file gives a coded error with
 * a description; and text written by tableRtf reads back unchanged.
 */
#include "WordDocument.h"

#include "DocxDocument.h"

#include <QFile>
#include <QTest>

using WordDocument::ErrorCode;

namespace {
QString fixture(const char *name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromUtf8(name);
}

// A table as one text per row: cells separated by " | ", paragraphs inside a cell by "¶".
QStringList flatten(const WordDocument::Table &table)
{
    // Example: cells {"2"} and {"Q", "A. 4"} give "2 | Q¶A. 4". An empty cell joins to an empty
    // text, so trailing empty cells end a row in " |  | ", as in kBank's row for question 3.
    QStringList rows;
    for (const WordDocument::Row &row : table.rows) {
        QStringList cells;
        for (const WordDocument::Cell &cell : row)
            cells.append(cell.join(u'¶'));
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// Expected from every fixture that holds the six-column sample. Row 2 has a question of two
// paragraphs and row 3 has three empty cells. Values such as "10分" come back as written text.
const QStringList kBank{
    QStringLiteral("题号 | 题目内容 | 答案 | 解析 | 分值 | 限时"),
    QStringLiteral("1 | 中国的首都是哪里? | 北京 | 常识题 | 10分 | 60"),
    QStringLiteral("2 | 下列哪个数是质数?¶A. 4 B. 7 | B | 7只能被1和它本身整除 | 2.5 | 30秒"),
    QStringLiteral("3 | What is 6 x 7? | 42 |  |  | "),
    QStringLiteral("4 | 最后一题 | 对 | 无 | 5 | 20"),
};
} // namespace

class TestWordDocument : public QObject
{
    Q_OBJECT

private slots:
    void readsFirstTable_data();
    void readsFirstTable();
    void documentsWithoutTable_data();
    void documentsWithoutTable();
    void unreadableDocuments_data();
    void unreadableDocuments();
    void rtfText_data();
    void rtfText();
    void writtenTableReadsBack();
    void docxRows_data();
    void docxRows();
};

// The binary file and the RTF file under a .doc name must both give kBank, so the format is judged
// from the content and not from the extension. The 5- and 7-column files show that the column
// count comes from the table. A header alone is still a table of one row.
void TestWordDocument::readsFirstTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addRow("Word 97 from LibreOffice, second table ignored") << fixture("bank.doc") << kBank;
    QTest::addRow("RTF from LibreOffice under a .doc name") << fixture("bank-rtf.doc") << kBank;
    QTest::addRow("8-bit text pieces") << fixture("bank-compressed.doc")
                                       << QStringList{
                                              QStringLiteral("No. | Question | Answer | Notes | Score | Time"),
                                              QStringLiteral("Q1 | Name a prime.¶Any will do. | 7 |  | 5 points | 30"),
                                              QStringLiteral("Q2 | Café or tea? | Tea | Either | 1 | 10")};
    QTest::addRow("5 columns") << fixture("bank-5cols.doc")
                               << QStringList{QStringLiteral("题号 | 题目内容 | 答案 | 解析 | 分值"),
                                              QStringLiteral("1 | 题 | 答 | 析 | 5")};
    QTest::addRow("7 columns") << fixture("bank-7cols.doc")
                               << QStringList{QStringLiteral("题号 | 题目内容 | 答案 | 解析 | 分值 | 限时 | 备注"),
                                              QStringLiteral("1 | 题 | 答 | 析 | 5 | 10 | 无")};
    QTest::addRow("header only") << fixture("bank-headeronly.doc")
                                 << QStringList{QStringLiteral("题号 | 题目内容 | 答案 | 解析 | 分值 | 限时")};
}

// The table is dereferenced only after both checks pass. On failure, QVERIFY2 prints the reader's
// own error description.
void TestWordDocument::readsFirstTable()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    const WordDocument::ReadResult result = WordDocument::readFirstTable(file);
    QVERIFY2(!result.error, qPrintable(result.error ? result.error->description : QString()));
    QVERIFY(result.table);
    QCOMPARE(flatten(*result.table), rows);
}

// Byte arrays exercise the QByteArray overload of readFirstTable. If the fixture cannot be opened,
// the QVERIFY fails the whole test function.
void TestWordDocument::documentsWithoutTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QFile notable(fixture("bank-notable.doc"));
    QVERIFY(notable.open(QIODevice::ReadOnly));
    QTest::addRow("Word 97 paragraphs") << notable.readAll();
    QTest::addRow("RTF paragraphs") << QByteArray("{\\rtf1\\ansi 没有表格\\par 第二段\\par}");
    // Cell marks in text that is not in a table make no table.
    QTest::addRow("RTF cell words outside a row") << QByteArray("{\\rtf1\\ansi a\\par}");
    QTest::addRow("empty RTF") << QByteArray("{\\rtf1}");
}

// Having no table is not an error: the error and the table must both be empty.
void TestWordDocument::documentsWithoutTable()
{
    QFETCH(QByteArray, bytes);
    const WordDocument::ReadResult result = WordDocument::readFirstTable(bytes);
    QVERIFY(!result.error);
    QVERIFY(!result.table);
}

// A workbook and a plain text file both count as NotDocument, while a missing path gives
// CannotOpen. Each case must also carry a non-empty description and no table.
void TestWordDocument::unreadableDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addRow("encrypted") << fixture("bank-encrypted.doc") << int(ErrorCode::Encrypted);
    QTest::addRow("corrupt") << fixture("bank-corrupt.doc") << int(ErrorCode::Corrupt);
    QTest::addRow("workbook") << fixture("names.xls") << int(ErrorCode::NotDocument);
    QTest::addRow("text file") << fixture("names-utf8.txt") << int(ErrorCode::NotDocument);
    QTest::addRow("missing") << fixture("missing.doc") << int(ErrorCode::CannotOpen);
}

void TestWordDocument::unreadableDocuments()
{
    QFETCH(QString, file);
    QFETCH(int, code);
    const WordDocument::ReadResult result = WordDocument::readFirstTable(file);
    QVERIFY(result.error);
    QCOMPARE(result.error->code, code);
    QVERIFY(!result.error->description.isEmpty());
    QVERIFY(!result.table);
}

void TestWordDocument::rtfText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("rows");

    // Word's Chinese RTF: text as GBK bytes in the document's code page.
    QTest::addRow("GBK bytes (ansicpg936)")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl \\'cc\\'e2\\'ba\\'c5\\cell\\pard\\intbl "
                      "\\'b4\\'f0\\'b0\\'b8\\cell\\row\\pard\\par}")
        << QStringList{QStringLiteral("题号 | 答案")};
    // The font's character set decides when the document's code page is Western.
    QTest::addRow("GBK bytes by font character set")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}"
                      "\\trowd\\cellx1000\\pard\\intbl \\f1\\'cc\\'e2\\f0 caf\\'e9\\cell\\row}")
        << QStringList{QStringLiteral("题café")};
    QTest::addRow("unicode escapes skip their fallback")
        << QByteArray("{\\rtf1\\ansi\\trowd\\cellx1000\\pard\\intbl \\u39064\\'3f\\uc2\\u21495\\'cc\\'e2 "
                      "{\\uc0\\u-26860}x\\cell\\row}")
        << QStringList{QStringLiteral("题号 霔x")};
    // Inside a cell, \par gives ¶, \line gives '\r' and \tab gives '\t'. The empty second cell
    // stays an empty text, and "after" lies outside the table.
    QTest::addRow("paragraphs in a cell, line break, tab")
        << QByteArray("{\\rtf1\\trowd\\cellx1\\cellx2\\pard\\intbl one\\par\\pard\\intbl two\\line three\\tab x"
                      "\\cell\\pard\\intbl \\cell\\row\\pard after\\par}")
        << QStringList{QStringLiteral("one¶two\rthree\tx | ")};
    // Here the \trowd and \cellx words come in a group after each row's cells, yet \row still
    // closes each row. The plain \par after the second row ends the table, so the row holding
    // "second table" is not read.
    QTest::addRow("row properties after the cells, as Word 2002 writes them")
        << QByteArray("{\\rtf1\\pard\\intbl a\\cell b\\cell\\pard\\intbl{\\trowd\\cellx1\\cellx2\\row}"
                      "\\pard\\intbl c\\cell d\\cell\\pard\\intbl{\\trowd\\cellx1\\cellx2\\row}\\pard\\par"
                      "\\trowd\\cellx1\\pard\\intbl second table\\cell\\row}")
        << QStringList{QStringLiteral("a | b"), QStringLiteral("c | d")};
    QTest::addRow("fields show their result, hidden groups nothing")
        << QByteArray("{\\rtf1{\\header head\\par}{\\*\\generator x;}\\trowd\\cellx1\\pard\\intbl "
                      "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}{\\pict\\bin4 }}}}}\\}a\\{\\\\"
                      "{\\*\\bkmkstart q}\\cell\\row}")
        << QStringList{QStringLiteral("7}a{\\")};
    // The text of the \itap2 table, whose cells end at \nestcell, is added to the outer cell as
    // paragraphs. The first outer cell therefore holds outer, in1, in2 and a trailing empty
    // paragraph. The nested table properties group adds no text.
    QTest::addRow("nested table flattened into its cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1\\cellx2\\pard\\intbl\\itap1 outer\\par"
                      "\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\nestrow}"
                      "\\pard\\intbl\\itap1 \\cell\\pard\\intbl\\itap1 z\\cell\\row}")
        << QStringList{QStringLiteral("outer¶in1¶in2¶ | z")};
    // Differing \cellx positions, a left offset, centring, a header-row mark and vertical merges
    // all stay in one table. The cell that continues a merge (\clvmrg) reads as empty, not as a
    // copy of the cell above.
    QTest::addRow("rows of other widths, a repeated header and merged cells are one table")
        << QByteArray("{\\rtf1\\trowd\\trhdr\\trrh400\\cellx900\\cellx1800\\pard\\intbl h1\\cell h2\\cell\\row"
                      "\\trowd\\trleft-100\\clvmgf\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\trqc\\clvmrg\\clbrdrt\\brdrs\\cellx1000\\cellx2500\\pard\\intbl \\cell c\\cell\\row}")
        << QStringList{QStringLiteral("h1 | h2"), QStringLiteral("a | b"), QStringLiteral(" | c")};
    // The empty \par after r1 ends the table, so r2 is never returned.
    QTest::addRow("table ends at the first paragraph after it")
        << QByteArray("{\\rtf1\\pard before\\par\\trowd\\cellx1\\pard\\intbl r1\\cell\\row\\pard\\par"
                      "\\trowd\\cellx1\\pard\\intbl r2\\cell\\row}")
        << QStringList{QStringLiteral("r1")};
}

void TestWordDocument::rtfText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, rows);
    const WordDocument::ReadResult result = WordDocument::readFirstTable(rtf);
    QVERIFY(!result.error);
    QVERIFY(result.table);
    QCOMPARE(flatten(*result.table), rows);
}

// The braces, backslash and tilde must come back unchanged. A '\r' inside a written cell reads
// back as a paragraph break (¶), unlike an RTF \line, which reads as '\r'. The empty second cell
// of row 2 survives as an empty cell.
void TestWordDocument::writtenTableReadsBack()
{
    const QList<QStringList> rows{{QStringLiteral("题号"), QStringLiteral("a{b}\\c~")},
                                  {QStringLiteral("第一段\r第二段"), QString()}};
    const WordDocument::ReadResult result = WordDocument::readFirstTable(WordDocument::tableRtf(rows));
    QVERIFY(!result.error);
    QVERIFY(result.table);
    QCOMPARE(flatten(*result.table),
             (QStringList{QStringLiteral("题号 | a{b}\\c~"), QStringLiteral("第一段¶第二段 | ")}));
}

void TestWordDocument::docxRows_data()
{
    QTest::addColumn<QByteArray>("body");
    // In the first row, a w:tab inside w:tabs is a tab-stop definition and gives nothing, while
    // the w:tab in the run gives '\t'. In the second case, w:gridSpan adds no cells and the
    // continuing w:vMerge cell reads empty. The nested table's paragraph plus the empty w:p after
    // it make cell b read "b¶in¶".
    QTest::addColumn<QStringList>("rows");
    // LibreOffice writes a cleared tab stop into every paragraph it saves from RTF.
    QTest::addRow("tab stops are no tabs")
        << QByteArray("<w:tr><w:tc><w:p><w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/></w:tabs></w:pPr>"
                      "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p></w:tc></w:tr>")
        << QStringList{QStringLiteral("a\tb")};
    // Rows of other widths span other columns of the table's grid; each cell is still one cell.
    QTest::addRow("cells spanning grid columns, merged rows, a nested table")
        << QByteArray(
               "<w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
               "<w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>"
               "<w:p><w:r><w:t>h1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>h2</w:t></w:r></w:p></w:tc></w:tr>"
               "<w:tr><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc>"
               "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>b</w:t></w:r></w:p>"
               "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>in</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc></w:tr>"
               "<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>"
               "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr>")
        << QStringList{QStringLiteral("h1 | h2"), QStringLiteral("a | b¶in¶"), QStringLiteral(" | c")};
}

void TestWordDocument::docxRows()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, rows);
    // Binds the w: prefix to the WordprocessingML main namespace. "before" sits outside the table,
    // and the second table holding "second" must be ignored.
    const QByteArray document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t>before</w:t></w:r></w:p><w:tbl>"
        + body
        + "</w:tbl><w:p/><w:tbl><w:tr><w:tc><w:p><w:r><w:t>second</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
          "</w:body></w:document>";
    const WordDocument::ReadResult result = DocxDocument::readDocumentPart(document);
    QVERIFY(!result.error);
    QVERIFY(result.table);
    QCOMPARE(flatten(*result.table), rows);
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include supplies the meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestWordDocument)
#include "tst_worddocument.moc"
