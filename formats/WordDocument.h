#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The first table of a word-processor document, read directly: Word 97-2003 binary documents
// (".doc"), RTF documents, which Word and others also save under a ".doc" name, and Office Open
// XML documents (".docx", see DocxDocument). Tables are
// found from the paragraph properties Word stores (in-table, row end), never guessed from the
// text. Only the main text counts: headers, footnotes and text boxes are not read.
namespace WordDocument {

using Cell = QStringList; // the cell's paragraphs, without their paragraph and end-of-cell marks
using Row = QList<Cell>;

struct Table
{
    QList<Row> rows;
    // The most cells in any row (rows of a well-formed table all have the same count).
    int columnCount() const;
};

enum class ErrorCode
{
    CannotOpen = 1, // the file cannot be read
    NotDocument = 2, // neither a Word 97-2003 document nor RTF
    Encrypted = 3, // password-protected (encrypted or obfuscated)
    Corrupt = 4, // damaged or truncated
    OldVersion = 5, // Word 6.0/95 or older
    TooLarge = 6, // over maxFileSize()
};

struct Error
{
    int code = 0; // an ErrorCode value
    QString description; // for the operator
};

struct ReadResult
{
    std::optional<Table> table; // none: the document has no table
    std::optional<Error> error;
};

// Larger documents are refused rather than read into memory.
constexpr qint64 maxFileSize()
{
    return qint64(256) * 1024 * 1024;
}

ReadResult readFirstTable(const QString &path);
ReadResult readFirstTable(const QByteArray &bytes);

Error errorFor(ErrorCode code);

// An RTF document holding one table with single borders and equal, fixed column widths; a
// CR inside a cell text starts a new paragraph. Word and LibreOffice open it under a ".doc" name.
QByteArray tableRtf(const QList<QStringList> &rows);

} // namespace WordDocument
