#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// The common dialogs, behind an interface so tests can answer them.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Empty text when cancelled. Filters use Qt's "Text (*.txt);;All (*)" form.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) = 0;
    // Colours are 0x00BBGGRR; nothing when cancelled.
    virtual std::optional<quint32> chooseColor(QWidget *parent, quint32 initial) = 0;
    enum class PrintOutcome
    {
        Printed,
        Cancelled,
        Failed
    };
    // Prints plain text as one job through the print dialog.
    virtual PrintOutcome printText(QWidget *parent, const QString &text) = 0;
    // A line of text asked for in a small box; empty when cancelled.
    virtual QString inputText(QWidget *parent, const QString &title, const QString &prompt) = 0;
    // Nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) = 0;
};
