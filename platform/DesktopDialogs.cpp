#include "DesktopDialogs.h"

#include "BgrColor.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

QString DesktopDialogs::openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString DesktopDialogs::saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

std::optional<quint32> DesktopDialogs::chooseColor(QWidget *parent, quint32 initial)
{
    const QColor chosen = QColorDialog::getColor(BgrColor::toColor(initial), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return BgrColor::fromColor(chosen);
}

Dialogs::PrintOutcome DesktopDialogs::printText(QWidget *parent, const QString &text)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    if (!printer.isValid())
        return PrintOutcome::Failed;
    QTextDocument document;
    document.setPlainText(text);
    document.print(&printer);
    return printer.printerState() == QPrinter::Error ? PrintOutcome::Failed : PrintOutcome::Printed;
}

QString DesktopDialogs::inputText(QWidget *parent, const QString &title, const QString &prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

std::optional<QFont> DesktopDialogs::chooseFont(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return font;
}
