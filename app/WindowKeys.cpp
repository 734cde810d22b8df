/*
 * Gives the listed secondary windows shared Esc and Enter keys and a first placement, using one
 * event filter on the application. Each key press or show event aimed at a top-level window is
 * matched to a table entry by the window's object name. Show centres the window once over the main
 * window, kept inside its screen. Key presses close the window or click the entry's main button.
 */
#include "WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

namespace {

// Linear search by object name; a window not in the table gets null, and the filter then leaves
// its events alone.
const WindowKeys::Window *entryOf(const QWidget *window)
{
    const QString name = window->objectName();
    for (const WindowKeys::Window &entry : WindowKeys::windows()) {
        if (name == QLatin1String(entry.objectName))
            return &entry;
    }
    return nullptr;
}

// The first child in findChildren order whose object name or caption equals `wanted` wins, so
// "cmdSave" matches by name and "保存设置" by caption.
QAbstractButton *mainButtonOf(QWidget *window, const char *wanted)
{
    const QString name = QString::fromUtf8(wanted);
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->objectName() == name || button->text() == name)
            return button;
    }
    return nullptr;
}

// Set once the window was placed over the main window; later the operator's own place stays.
constexpr char kPlaced[] = "velmoraPlaced";

} // namespace

const QList<WindowKeys::Window> &WindowKeys::windows()
{
    // Built once on the first call and shared afterwards; every entry points at string literals,
    // so no entry can dangle.
    static const QList<Window> table = {
        {"Frmdao", "导入已读取的姓名"},  {"Frmdao1", "导入已读取的题目"},
        {"Frmdao2", "导入已读取的姓名"}, {"Form10", "保存设置"},
        {"form11", "Command2"},          {"frmoutset", nullptr},
        {"FrmSetFull", "cmdSave"},       {"Form6", "cmdSubmit"},
        {"frmlogin", "cmdLogin"},        {"Form3", nullptr},
        {"frmFairness", "cmdCount"},     {"VerifyDraw", nullptr},
        {"Frmtextedit", nullptr},
    };
    return table;
}

WindowKeys::WindowKeys(QWidget *mainWindow, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Show)
        return false;
    auto *window = qobject_cast<QWidget *>(watched);
    // Only the window itself: a key reaches it when the control with the focus left it alone
    // (a text box keeps its Enter, an open list its Esc).
    if (!window || !window->isWindow())
        return false;
    const Window *entry = entryOf(window);
    if (!entry)
        return false;

    if (type == QEvent::Show) {
        // The property stays set for the window's whole life, so a window shown again keeps the
        // place the operator gave it. While the main window is hidden nothing is set, and placing
        // waits for a later show.
        if (!window->property(kPlaced).toBool() && m_mainWindow && m_mainWindow->isVisible()) {
            window->setProperty(kPlaced, true);
            QScreen *screen = m_mainWindow->screen();
            QRect place = window->frameGeometry();
            place.moveCenter(m_mainWindow->frameGeometry().center());
            if (screen) {
                const QRect area = screen->availableGeometry();
                // qMax stops the upper bound from falling below the lower one when the window is
                // wider than the area: with area 0..1919 and width 2000 the bound is max(0, -81) =
                // 0, so the window's left edge is pinned to 0.
                place.moveLeft(qBound(area.left(), place.left(), qMax(area.left(), area.right() - place.width())));
                place.moveTop(qBound(area.top(), place.top(), qMax(area.top(), area.bottom() - place.height())));
            }
            window->move(place.topLeft());
        }
        // Show is never consumed, so the window still handles it itself.
        return false;
    }

    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad flag, as in Ctrl+Enter or Shift+Esc, lets the key
    // through; keypad Enter carries KeypadModifier and still counts.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (key->key() == Qt::Key_Escape) {
        window->close();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && entry->mainButton) {
        // Enter in a box of several lines starts a new line there, never the window's action.
        QWidget *focus = window->focusWidget();
        if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
            return false;
        QAbstractButton *button = mainButtonOf(window, entry->mainButton);
        // A disabled or hidden main button leaves Enter unconsumed, so the window's normal
        // handling gets it.
        if (button && button->isEnabled() && button->isVisible()) {
            button->click();
            return true;
        }
    }
    return false;
}
