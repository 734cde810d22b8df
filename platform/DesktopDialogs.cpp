#include "DesktopDialogs.h"

#include "BgrColor.h"
#include "ProgramModule.h"
#include "SaveName.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QPlainTextEdit>

QString DesktopDialogs::openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString DesktopDialogs::saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // The dialog itself adds the kind's ending to a name typed without one, so that its question
    // about replacing a file asks about the file that will be written.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(SaveName::suffixOf(filter));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return SaveName::completed(dialog.selectedFiles().value(0), filter);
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
    // Printing lives in a module of its own: its libraries load with the first print.
    using PrintText = int (*)(QWidget *, const QString &);
    const auto print =
        reinterpret_cast<PrintText>(ProgramModule::resolve(QStringLiteral("velmora_print"), "velmoraPrintText"));
    if (!print)
        return PrintOutcome::Failed;
    return PrintOutcome(print(parent, text));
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
