/*
 * A small dialog holding one line of masked character positions. Every way of leaving it hides the
 * window rather than destroying it and emits positionsConfirmed with the current text: "确定"
 * through finish(), Esc through the rejected signal, and the window manager's close through
 * closeEvent(). Every edit to the text, typed or made through setPositions(), emits
 * positionsChanged.
 */
#include "ProtectWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProtectWindow::ProtectWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Protect"));
    setWindowTitle(QStringLiteral("隐私保护设置"));
    // Blocks input to the other windows while shown, but open() returns at once without running a
    // local loop.
    setWindowModality(Qt::ApplicationModal);

    auto *prompt = new QLabel(QStringLiteral("请输入要屏蔽的字符位置(数字),用\".\"间隔:"), this);
    m_positions = new QLineEdit(this);
    m_positions->setObjectName(QStringLiteral("txtPositions"));
    m_positions->setAccessibleName(prompt->text());
    prompt->setBuddy(m_positions);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, Enter in the line edit clicks "确定".
    ok->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_positions);
    layout->addWidget(ok, 0, Qt::AlignRight);

    connect(ok, &QPushButton::clicked, this, &ProtectWindow::finish);
    // Forwarded straight from textChanged, so setPositions() also emits positionsChanged.
    connect(m_positions, &QLineEdit::textChanged, this, &ProtectWindow::positionsChanged);
    // Esc and the window manager's close both end up here; the window only ever hides.
    connect(this, &QDialog::rejected, this, [this] { emit positionsConfirmed(positions()); });
}

QString ProtectWindow::positions() const
{
    return m_positions->text();
}

void ProtectWindow::setPositions(const QString &positions)
{
    m_positions->setText(positions);
}

void ProtectWindow::open()
{
    show();
    raise();
    activateWindow();
    // Focus goes to the field so typing starts there without a click.
    m_positions->setFocus();
}

void ProtectWindow::closeEvent(QCloseEvent *event)
{
    // QDialog's own close handling is not called; the window hides and reports its text itself.
    event->accept();
    hide();
    emit positionsConfirmed(positions());
}

void ProtectWindow::finish()
{
    hide();
    emit positionsConfirmed(positions());
}
