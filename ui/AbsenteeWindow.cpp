/*
 * Builds a small, non-modal tool dialog that asks for the unlock password and a reason. ask()
 * names the draw being voided, empties both fields, brings the window forward and puts the focus
 * on the password. The void-and-redraw button emits confirmed with the password as typed and the
 * reason trimmed. It does not hide the window itself; Cancel only hides it.
 */
#include "AbsenteeWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AbsenteeWindow::AbsenteeWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("AbsenteeVoid"));
    setWindowTitle(QStringLiteral("本次缺席,重抽"));
    setModal(false);

    m_what = new QLabel(this);
    m_what->setObjectName(QStringLiteral("lblAbsentee"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtAbsenteePassword"));
    m_password->setAccessibleName(QStringLiteral("解锁密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("txtAbsenteeReason"));
    m_reason->setAccessibleName(QStringLiteral("缺席原因"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("解锁密码:"), m_password);
    form->addRow(QStringLiteral("缺席原因:"), m_reason);

    auto *ok = new QPushButton(QStringLiteral("作废并重抽"), this);
    ok->setObjectName(QStringLiteral("cmdAbsenteeVoid"));
    // As the default button, it is triggered by Return in either field.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdAbsenteeCancel"));
    connect(ok, &QPushButton::clicked, this,
            [this] { emit confirmed(m_password->text(), m_reason->text().trimmed()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_what);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // A fixed size constraint sizes the window to its contents, so a longer label set by ask()
    // resizes the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AbsenteeWindow::ask(const QString &display)
{
    m_what->setText(QStringLiteral("作废“%1”这次抽取并立即重抽。候选列表已锁定,需要解锁密码。").arg(display));
    m_password->clear();
    m_reason->clear();
    show();
    raise();
    activateWindow();
    // The focus is set after show() and activateWindow(), so the operator can type the password
    // straight away.
    m_password->setFocus();
}
