/*
 * A selectable label whose shown value is also its accessible description, with the caption as its
 * accessible name.
 */
#include "ValueLabel.h"

ValueLabel::ValueLabel(const QString &objectName, const QString &caption, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setAccessibleName(caption);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ValueLabel::setValue(const QString &value)
{
    setText(value);
    setAccessibleDescription(value);
}
