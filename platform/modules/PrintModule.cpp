// The module "velmora_print": plain text through the print dialog, on QtPrintSupport.

#include "Dialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

// Returns a Dialogs::PrintOutcome as an int, so the C-linkage export passes a plain value.
// Cancelling the dialog prints nothing.
extern "C" Q_DECL_EXPORT int velmoraPrintText(QWidget *parent, const QString &text)
{
    using PrintOutcome = Dialogs::PrintOutcome;
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return int(PrintOutcome::Cancelled);
    // An accepted dialog can still leave a printer that cannot be used, and that is reported as
    // Failed.
    if (!printer.isValid())
        return int(PrintOutcome::Failed);
    QTextDocument document;
    document.setPlainText(text);
    document.print(&printer);
    // The printer's state after printing tells an error apart from a finished job.
    return int(printer.printerState() == QPrinter::Error ? PrintOutcome::Failed : PrintOutcome::Printed);
}
