/*
 * Turns the first table of a word-processor document into question records and draw numbers, and
 * writes the empty template document. read() hands the table that WordDocument reads to
 * fromDocument(). fromDocument() checks, in order, for a read error, a table, and exactly kColumns
 * columns with at least one row under the header. It then skips blank rows, refuses the whole
 * document at the first short row, and only after that builds one record per question, calling the
 * progress callback before each. field() keeps the "~" separator out of cell text, and scoreText()
 * reduces the score cell to its number.
 */
#include "QuestionBank.h"

#include "TypedNumber.h"

#include <QSaveFile>

#include <algorithm>

namespace QuestionBank {

namespace {
// Word reports a cell it cannot find under this number; a row shorter than the header (merged
// cells) is reported the same way.
constexpr int kMissingCell = 5941;

// "~" separates the record's fields and has no escape, so a "~" typed in a cell becomes the
// full-width tilde, which reads the same.
QString field(const QString &text)
{
    QString result = text;
    result.replace(u'~', QChar(0xFF5E));
    return result;
}

// The score is read by its leading number and printed with up to 15 significant digits: "2.50分"
// gives "2.5", "" or "abc" gives "0". The `value == 0` test turns a negative zero into 0.0, so
// "-0" never reaches a record.
QString scoreText(const QString &cell)
{
    const double value = TypedNumber::value(cell);
    return QString::number(value == 0 ? 0.0 : value, 'g', 15);
}

// A row counts as blank when every paragraph of every cell is whitespace only. A row with no cells
// is also blank, because all_of over an empty range is true.
bool isBlank(const WordDocument::Row &row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const WordDocument::Cell &cell) {
        return std::all_of(cell.cbegin(), cell.cend(), [](const QString &p) { return p.trimmed().isEmpty(); });
    });
}

ReadResult failure(Outcome outcome)
{
    ReadResult result;
    result.outcome = outcome;
    return result;
}
} // namespace

QStringList templateHeaders()
{
    return {QStringLiteral("题号"), QStringLiteral("题目内容"), QStringLiteral("答案"),
            QStringLiteral("解析"), QStringLiteral("分值"),     QStringLiteral("限时")};
}

// Only Failed carries details: the code and description come from the document reader, or from
// kMissingCell and the row text for a short row.
QString ReadResult::message() const
{
    switch (outcome) {
    case Outcome::Read:
        return QString();
    case Outcome::NoTable:
        return QStringLiteral("文档内不含有表格！");
    case Outcome::NotTemplate:
        return QStringLiteral("文档表格样式不符合模板！");
    case Outcome::Failed:
        return QStringLiteral("打开文档时发生错误(") + QString::number(errorCode) + QStringLiteral("):")
            + errorDescription + QStringLiteral(",请与我们联系");
    }
    // Reached only for a value outside the four enumerators; it keeps every path returning a
    // string.
    return QString();
}

QString cellText(const WordDocument::Cell &cell)
{
    // A cell of the two paragraphs "A" and "B" gives "A\rB".
    return cell.join(u'\r');
}

QString record(const WordDocument::Row &row)
{
    // A row shorter than kColumns reads its missing cells as empty, so any Row can be passed in.
    auto column = [&](int index) { return index < row.size() ? cellText(row.at(index)) : QString(); };
    // Columns are taken in the order 0, 1, 4, 5, 2, 3 (number, text, score, limit, answer,
    // explanation). The score is the only field not passed through field(), because scoreText()
    // leaves no "~" in it.
    const QStringList fields{field(column(0)), field(column(1)), scoreText(column(4)),
                             field(column(5)), field(column(2)), field(column(3))};
    return fields.join(u'~');
}

ReadResult fromDocument(const WordDocument::ReadResult &document, const Progress &progress)
{
    // The reader's error wins over every table check, and its code and description are passed
    // through unchanged.
    if (document.error) {
        ReadResult result = failure(Outcome::Failed);
        result.errorCode = document.error->code;
        result.errorDescription = document.error->description;
        return result;
    }
    if (!document.table)
        return failure(Outcome::NoTable);
    const WordDocument::Table &table = *document.table;
    // A table of only a header row is refused. A header followed by blank rows passes and is read
    // as a bank with no questions.
    if (table.columnCount() != kColumns || table.rows.size() < 2)
        return failure(Outcome::NotTemplate);

    // Rows left empty (as a new template's second row is) hold no question.
    QList<const WordDocument::Row *> questions;
    // r starts at 1 to skip the header row, whose texts are never compared with templateHeaders().
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const WordDocument::Row &row = table.rows.at(r);
        if (isBlank(row))
            continue;
        // The blank check comes first, so a short row that is empty is skipped instead of failing.
        // The reported row is 1-based: the third table row (r = 2) is reported as row 3.
        if (row.size() < kColumns) {
            ReadResult result = failure(Outcome::Failed);
            result.errorCode = kMissingCell;
            result.errorDescription =
                QStringLiteral("表格第%1行的单元格不足%2个(有合并的单元格)").arg(r + 1).arg(kColumns);
            return result;
        }
        questions.append(&row);
    }

    // Records are built only after every row passed the checks, so a failure never returns a
    // partial list. total counts only the non-blank rows: with 10 questions, progress runs (1, 10)
    // to (10, 10).
    ReadResult result;
    result.outcome = Outcome::Read;
    result.records.reserve(questions.size());
    result.numbers.reserve(questions.size());
    const int total = int(questions.size());
    for (int i = 0; i < total; ++i) {
        if (progress)
            progress(i + 1, total);
        result.records.append(record(*questions.at(i)));
        // The number is escaped exactly as the record's first field is, so it equals what
        // splitting that record on "~" gives back as field 0.
        result.numbers.append(field(cellText(questions.at(i)->at(0))));
    }
    return result;
}

ReadResult read(const QString &path, const Progress &progress)
{
    return fromDocument(WordDocument::readFirstTable(path), progress);
}

QString progressText(int counter, int total)
{
    return QStringLiteral("正在读取题目,请稍候... ") + QString::number(counter) + u'/' + QString::number(total);
}

QString fileInUseMessage()
{
    return QStringLiteral("没有足够的权限!请检查是否打开了doc文件!");
}

bool writeTemplate(const QString &path, QString *error)
{
    // The template is the header row followed by one row of kColumns empty cells, rendered as RTF.
    const QByteArray rtf = WordDocument::tableRtf({templateHeaders(), QStringList(kColumns, QString())});
    // QSaveFile writes to a temporary file and replaces `path` only on commit(). Without a commit
    // the temporary file is discarded, which is why a failure leaves nothing at `path`.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // A short write counts as a failure. Each later step runs only while every earlier one
    // succeeded.
    ok = ok && file.write(rtf) == rtf.size();
    ok = ok && file.flush();
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace QuestionBank
