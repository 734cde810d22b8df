/*
 * Takes the ending out of a file dialog filter and adds it to a chosen name that lacks one.
 */
#include "SaveName.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace SaveName {

QString suffixOf(const QString &filter)
{
    // Captures what follows the first "*." up to a blank, ";", ")", "*", "?" or "[": "Text
    // (*.txt);;All (*)" gives "txt".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)*?\\[]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString completed(const QString &path, const QString &filter)
{
    const QString suffix = suffixOf(filter);
    // "notes" with "Text (*.txt)" becomes "notes.txt"; "notes.md" stays as it is.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + suffix;
}

} // namespace SaveName
