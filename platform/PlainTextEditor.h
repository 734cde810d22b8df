#pragma once

#include <QString>
#include <QStringList>

// The system's plain-text editor for one file: Notepad on Windows, the desktop's default
// application for the file elsewhere. The program is empty when none can be found.
struct PlainTextEditorCommand
{
    QString program;
    QStringList arguments;
};

PlainTextEditorCommand plainTextEditorFor(const QString &file);
