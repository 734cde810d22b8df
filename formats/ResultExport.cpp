/*
 * Builds the texts, dialog filters and file names used when a result leaves the program, and
 * writes the result file through TextCodec::writeFile. Every line end these functions produce is
 * CR LF, so copied, saved and printed texts share one line ending.
 */
#include "ResultExport.h"

#include "TextCodec.h"

#include <QDir>

namespace ResultExport {

namespace {
const QString crlf = QStringLiteral("\r\n");

QString suffixOf(Ending ending)
{
    return ending == Ending::Txt ? QStringLiteral(".txt") : QStringLiteral(".doc");
}
} // namespace

// Two CR LF pairs leave a blank line on each side of the result text; the time line has no line
// end of its own, and save() adds one when the text goes to a file.
QString winningListText(const QString &nameSource, const QString &resultText, const QString &timeText)
{
    return QStringLiteral("从 ") + nameSource + QStringLiteral(" 中抽出:") + crlf + crlf + resultText + crlf + crlf
        + QStringLiteral("复制时间:") + timeText;
}

QString fileFilter(Ending ending)
{
    return ending == Ending::Txt ? QStringLiteral("文本文件(*.txt)") : QStringLiteral("Word文档(*.doc)");
}

QString fileNameFor(const QString &chosenName, Ending ending)
{
    const QString suffix = suffixOf(ending);
    // Endings are compared without letter case, as the file systems the program runs on do.
    if (chosenName.endsWith(suffix, Qt::CaseInsensitive))
        return chosenName;
    return chosenName + suffix;
}

bool save(const QString &path, const QString &text, QString *error)
{
    return TextCodec::writeFile(path, text + crlf, error);
}

QString saveFailedText(const QString &path, const QString &error)
{
    QString message =
        QStringLiteral("保存抽取结果时出现错误,文件没有保存:") + QStringLiteral("\n") + QDir::toNativeSeparators(path);
    if (!error.isEmpty())
        message += QStringLiteral("\n") + error;
    return message;
}

} // namespace ResultExport
