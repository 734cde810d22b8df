/*
 * Gives every NamedComboBox its own accessibility interface. The constructor installs a factory
 * that Qt asks whenever it needs an accessible object, and the factory answers only for
 * NamedComboBox objects. The interface keeps the widget's own name and reports the current item
 * twice: as the Value and as read-only text through the text interface. It lists the popup view
 * and, when the box is editable, its line edit as children, and both of its actions open or close
 * the popup.
 */
#include "NamedComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// The chosen item is also the drop-down's text: the AT-SPI bridge carries no text value for a
// drop-down, and a screen reader reads a control's text as what it shows.
class NamedComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit NamedComboBoxAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        const QComboBox *box = comboBox();
        switch (t) {
        case QAccessible::Value:
            // An editable box reports what is typed in its line edit, even if it matches no item;
            // otherwise the value is the current item's text.
            return box->lineEdit() ? box->lineEdit()->text() : box->currentText();
        case QAccessible::Description: {
            const QString description = QAccessibleWidget::text(t);
            // The placeholder stands in only when no description has been set and nothing is
            // chosen, which is when currentIndex is -1.
            if (description.isEmpty() && box->currentIndex() < 0)
                return box->placeholderText();
            return description;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Taken from the popup view's visibility, so it follows the popup as it opens and closes.
        s.expanded = comboBox()->view()->isVisible();
        s.editable = comboBox()->isEditable();
        return s;
    }

    // The popup list (and the edit field of an editable list), as Qt's own drop-down has them.
    int childCount() const override { return comboBox()->lineEdit() ? 2 : 1; }

    // Index 0 is the popup view and index 1 the line edit, matching childCount; any other index
    // gives null.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(comboBox()->view());
        if (index == 1 && comboBox()->lineEdit())
            return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
        return nullptr;
    }

    // The inverse of child(): a null or unknown child gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == comboBox()->view())
            return 0;
        if (comboBox()->lineEdit() && child->object() == comboBox()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override
    {
        // The show-menu and press actions come first, ahead of the base widget's own actions.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // Both actions toggle the popup; any other action name goes to the base class.
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (comboBox()->view()->isVisible())
            comboBox()->hidePopup();
        else
            comboBox()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Without this cast Qt would not find the text interface, and the value would not be readable
    // as text.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // --- the chosen item as read-only text ---
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    // Offsets outside the value give an empty string. With the value "Apple", text(1, 3) gives
    // "pp", and an end past the last character is cut off by mid.
    QString text(int startOffset, int endOffset) const override
    {
        const QString value = text(QAccessible::Value);
        if (startOffset < 0 || endOffset < startOffset || startOffset > value.size())
            return QString();
        return value.mid(startOffset, endOffset - startOffset);
    }
    // Read from the value on every call, so the count follows the current item.
    int characterCount() const override { return int(text(QAccessible::Value).size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    // The whole text is reported as one run that carries no attributes.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    // The cast holds because the factory builds this interface only for NamedComboBox objects, and
    // NamedComboBox derives from QComboBox.
    QComboBox *comboBox() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *namedComboBoxAccessible(const QString &className, QObject *object)
{
    // Returning null lets Qt fall back to its other factories and its built-in interfaces.
    if (className == QLatin1String("NamedComboBox") && object && object->isWidgetType())
        return new NamedComboBoxAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

NamedComboBox::NamedComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Installing twice is harmless: Qt keeps each factory once.
    QAccessible::installFactory(namedComboBoxAccessible);
}
