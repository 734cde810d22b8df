#include "UnlockWindow.h"

#include "AppContext.h"
#include "MessageMeans.h"
#include "PasswordHash.h"
#include "Settings.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kLock = QStringLiteral("SystemLock");
}

UnlockWindow::UnlockWindow(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Unlockpass"));
    setWindowTitle(QStringLiteral("输入解锁密码"));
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
    const QString stored = m_context.settings.read(kLock, QStringLiteral("Password"));
    const QString typed = m_field->text();
    if (!PasswordHash::verify(typed, stored)) {
        m_context.messages.warning(QStringLiteral("密码错误"));
        return;
    }
    // An older password kept as typed is replaced by its hash now that it is known to be right.
    if (!PasswordHash::isHashed(stored))
        m_context.settings.write(kLock, QStringLiteral("Password"), PasswordHash::hash(typed));
    m_context.settings.write(kLock, QStringLiteral("State"), QStringLiteral("False"));
    emit unlocked();
    hide();
}
