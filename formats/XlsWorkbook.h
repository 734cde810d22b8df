#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// ".xls" (BIFF) workbooks read directly, for name files: worksheet names and the texts of
// column A. Each call opens and closes the workbook; nothing stays open in between.
namespace XlsWorkbook {

struct Error
{
    QString source; // the reader that failed
    int code = 0; // the reader's error number
    QString description; // for the operator
};

struct SheetsResult
{
    QStringList sheets; // in workbook order
    std::optional<Error> error;
};

struct NamesResult
{
    QStringList names; // on error: the names read before it
    std::optional<Error> error;
};

SheetsResult sheetNames(const QString &path);

struct BookResult
{
    QStringList sheets; // in workbook order
    NamesResult firstSheet; // the names of the first worksheet, when there is one
    std::optional<Error> error; // the workbook itself could not be read
};

// The worksheet names and the names of the first worksheet, from one reading of the file: what
// selecting a workbook shows.
BookResult readBook(const QString &path);

// Column A of rows 1 to the used row count of the named worksheet. Cells that are empty once
// leading and trailing ASCII spaces are gone are skipped; other texts are kept untrimmed;
// numbers come in their usual text form ("42", "3.5"); formula cells give their saved result.
NamesResult readNames(const QString &path, const QString &sheetName);

// The text form of a numeric cell.
QString numberText(double value);

} // namespace XlsWorkbook
