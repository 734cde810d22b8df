#pragma once

#include "WordDocument.h"

#include <QString>
#include <QStringList>

#include <functional>

// Question documents of the bank folder "题目文件": the first table of a word-processor document,
// a header row and then one question per row in the columns 题号, 题目内容, 答案, 解析, 分值, 限时.
// Each question becomes one record, its six fields joined by "~":
//   number ~ question text ~ score ~ time limit ~ answer ~ explanation
// (the score as the plain decimal value of its leading number, the time limit as written).
namespace QuestionBank {

constexpr int kColumns = 6;

// The header texts "新建文件" writes into row 1. Reading does not compare them.
QStringList templateHeaders();

enum class Outcome
{
    Read,
    NoTable, // "文档内不含有表格！"
    NotTemplate, // "文档表格样式不符合模板！": not exactly 6 columns, or no row below the header
    Failed, // the document could not be read: message() names the error
};

struct ReadResult
{
    Outcome outcome = Outcome::Failed;
    QStringList records; // in table order
    QStringList numbers; // field 1 of every record: the draw candidates
    int errorCode = 0; // Failed only
    QString errorDescription;

    // The warning for the operator; empty when the bank was read.
    QString message() const;
};

// Called before each question is built, with counter running from 1 to total.
using Progress = std::function<void(int counter, int total)>;

ReadResult read(const QString &path, const Progress &progress = {});
// The same rules over a document already read.
ReadResult fromDocument(const WordDocument::ReadResult &document, const Progress &progress = {});

// A cell's text: its paragraphs joined by CR.
QString cellText(const WordDocument::Cell &cell);
// The record of one table row of kColumns cells.
QString record(const WordDocument::Row &row);

// The busy tip while questions are read: "正在读取题目,请稍候... 4/10".
QString progressText(int counter, int total);
// The warning shown when another program holds the document open.
QString fileInUseMessage();

// A new, empty question document: the 2 × 6 table with the template's headers in row 1, saved
// atomically as RTF (which Word and LibreOffice open under the ".doc" name). On failure nothing
// is left at `path` and *error says why.
bool writeTemplate(const QString &path, QString *error = nullptr);

} // namespace QuestionBank
