#pragma once

#include <QString>

// Taking a result text out of the program: the text copied, saved or printed, and the result
// file (plain text in GB18030 whatever its ending).
namespace ResultExport {

enum class Ending
{
    Txt,
    Doc
};

// The winning-list text framed by its "从 … 中抽出:" header and the "复制时间:" line.
QString winningListText(const QString &nameSource, const QString &resultText, const QString &timeText);

QString fileFilter(Ending ending);
// The chosen name with the ending appended only when it does not already end in it, so that
// "结果.txt" stays "结果.txt" and the overwrite question of the dialog named the file written.
QString fileNameFor(const QString &chosenName, Ending ending);

// Writes the text and one CR LF, atomically: a failed write leaves any earlier file untouched.
bool save(const QString &path, const QString &text, QString *error = nullptr);
// The warning shown when save() fails.
QString saveFailedText(const QString &path, const QString &error);

} // namespace ResultExport
