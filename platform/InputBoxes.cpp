/*
 * Asks with QInputDialog; an accepted box gives its text even when empty, so only cancelling gives
 * nothing.
 */
#include "InputBoxes.h"

#include <QInputDialog>

std::optional<QString> DesktopInputBoxes::askText(QWidget *parent, const QString &title, const QString &prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}
