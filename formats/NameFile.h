#pragma once

#include "FileUtil.h"

#include <QString>
#include <QStringList>

// Name files of the library: text files with one name per line, ".csv" tables whose first column
// holds the names, and ".xls" and ".xlsx" workbooks.
namespace NameFile {

enum class Kind
{
    Text,
    Workbook
};

// Only these exact, lower-case extensions belong to the library: "txt", "csv", "xls" and "xlsx"
// ("a.TXT" does not).
bool isLibraryFile(const QString &fileName);
// Decided by the last extension, so "2024.1班.xls" is read as the workbook it is.
Kind kindOf(const QString &fileName);
// The library's file names (without folder) in ascending order.
QStringList libraryFiles(const QString &folder);

// True when nothing of the text would show: empty, or only white space of any kind (tabs,
// full-width and no-break spaces among them) and the zero-width marks. Such a line is no name:
// drawing it would put nobody on the display.
bool isBlankName(QStringView text);
// A line is a name unless it is blank as above. Names are kept exactly as written: no trimming,
// a tab or full-width space beside visible characters stays, duplicates stay.
QStringList namesFromText(const QString &text);
// The first field of every record of a comma-separated table (RFC 4180: fields in double quotes
// may hold commas, line breaks and doubled quotes), under the same rule: a blank field is no
// name, any other is kept exactly as written.
QStringList namesFromCsv(const QString &text);

struct ReadResult
{
    bool ok = false;
    QStringList names;
    QString error;
};

// Reads a text name file (UTF-8 or GBK), a ".csv" one by its first column; on failure names stay
// empty and error says why.
ReadResult readText(const QString &path);

// Saves edited names as a text name file: the text and one CR LF, in GB18030, atomically, so a
// failed save leaves the earlier file whole.
FileUtil::Result saveText(const QString &path, const QString &text);
// The warning for a failed save, with the error number and the cause.
QString saveFailedText(const FileUtil::Result &result);

} // namespace NameFile
