/*
 * Builds a tool dialog holding a password field and a default button; tryUnlock hands the typed
 * text to the CandidateLock and then either warns or emits unlocked and hides.
 */
#include "UnlockWindow.h"

#include "AppContext.h"
#include "CandidateLock.h"
#include "MessageMeans.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

UnlockWindow::UnlockWindow(AppContext &context, CandidateLock &lock, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_lock(lock)
{
    setObjectName(QStringLiteral("Unlockpass"));
    setWindowTitle(QStringLiteral("输入解锁密码"));
    // Not modal, so the other windows stay usable while the prompt is open.
    setModal(false);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Text1"));
    m_field->setAccessibleName(QStringLiteral("解锁密码"));
    auto *button = new QPushButton(QStringLiteral("解锁"), this);
    // Enter in the field reaches this default button; a second handler for it would check the
    // password twice and show "密码错误" twice.
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &UnlockWindow::tryUnlock);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_field);
    layout->addWidget(button);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UnlockWindow::tryUnlock()
{
    if (!m_lock.unlock(m_field->text())) {
        m_context.messages.warning(CandidateLock::wrongPasswordMessage());
        return;
    }
    emit unlocked();
    // The field is not cleared on success, so the password is still in it when the dialog is shown
    // again.
    hide();
}
