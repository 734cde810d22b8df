/*
 * Builds the command that opens one file in the system's plain-text editor, without starting it.
 */
#include "PlainTextEditor.h"

#include <QDir>
#include <QStandardPaths>

PlainTextEditorCommand plainTextEditorFor(const QString &file)
{
    PlainTextEditorCommand command;
#ifdef Q_OS_WIN
    // findExecutable returns an empty string when the program is not on the search path.
    command.program = QStandardPaths::findExecutable(QStringLiteral("notepad"));
#else
    command.program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#endif
    // The file goes as one argument, whatever spaces it holds.
    command.arguments = {QDir::toNativeSeparators(file)};
    return command;
}
