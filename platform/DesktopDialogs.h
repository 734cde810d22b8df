/*
 * Desktop implementation of Dialogs on Qt's standard dialogs; a cancelled dialog becomes an empty
 * string or nothing, and printing is handed to a module loaded on first use.
 */
#pragma once

#include "Dialogs.h"

class DesktopDialogs : public Dialogs
{
public:
    QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    /* Adds the filter's ending to a name typed without one. */
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    std::optional<quint32> chooseColor(QWidget *parent, quint32 initial) override;
    PrintOutcome printText(QWidget *parent, const QString &text) override;
    QString inputText(QWidget *parent, const QString &title, const QString &prompt) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) override;
};
