/*
 * Builds a login window that runs LoginCheck on its two fields and reports the result. A click on
 * the button calls logIn. If checkLogin refuses, the refusal notice is shown and the button stays
 * enabled. If it accepts, the button shows the busy caption until LoginCheck emits finished.
 * finished restores the button, emits loggedIn and hides the window on success, and shows the
 * outcome's notice in every case. Closing the window only hides it.
 */
#include "LoginWindow.h"

#include "AppContext.h"
#include "OnlineNoticeView.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// logIn swaps this caption for kBusyCaption, and finished swaps it back.
const QString kLoginCaption = QStringLiteral("登录");
const QString kBusyCaption = QStringLiteral("正在登录中...");
} // namespace

LoginWindow::LoginWindow(AppContext &context, LoginCheck &login, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_login(login)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("登录空间"));

    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("txtUserName"));
    m_userName->setAccessibleName(QStringLiteral("用户名:"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setAccessibleName(QStringLiteral("密码:"));
    m_password->setEchoMode(QLineEdit::Password);
    m_button = new QPushButton(kLoginCaption, this);
    m_button->setObjectName(QStringLiteral("cmdLogin"));
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, [this] { logIn(LoginCheck::Kind::Normal); });
    // Every login ends in finished, including one started outside this window with another Kind.
    connect(&m_login, &LoginCheck::finished, this, &LoginWindow::finished);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名:"), m_userName);
    fields->addRow(QStringLiteral("密码:"), m_password);
    auto *links = new QHBoxLayout;
    links->addWidget(link(QStringLiteral("lblSignUp"), QStringLiteral("注册新用户"), kSignUpPage));
    links->addStretch();
    links->addWidget(link(QStringLiteral("lblForgotPassword"), QStringLiteral("忘记密码"), kPasswordPage));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_button);
    layout->addLayout(links);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (const QScreen *screen = this->screen()) {
        // Runs before rect() is read, so the centring uses the final size.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

QLabel *LoginWindow::link(const QString &name, const QString &caption, const QString &page)
{
    // The caption is escaped so it shows as text. The href is never used; the click emits the page
    // captured below.
    auto *label = new QLabel(
        QStringLiteral("<a href=\"#\" style=\"color:red\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"), this);
    label->setObjectName(name);
    label->setAccessibleName(caption);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, this, [this, page] { emit pageRequested(page); });
    return label;
}

void LoginWindow::setCredentials(const LoginCheck::Credentials &credentials)
{
    m_userName->setText(credentials.userName);
    m_password->setText(credentials.password);
}

QString LoginWindow::userName() const
{
    return m_userName->text();
}

QString LoginWindow::password() const
{
    return m_password->text();
}

void LoginWindow::logIn(LoginCheck::Kind kind)
{
    OnlineNotice refusal;
    // A false return means the login never started, so the button is left enabled.
    if (!m_login.checkLogin(kind, m_userName->text(), m_password->text(), &refusal)) {
        showOnlineNotice(m_context.messages, refusal);
        return;
    }
    // Disabling the button blocks a second login until finished re-enables it.
    m_button->setEnabled(false);
    m_button->setText(kBusyCaption);
}

void LoginWindow::finished(const LoginCheck::Outcome &outcome)
{
    m_button->setText(kLoginCaption);
    m_button->setEnabled(true);
    if (outcome.loggedIn) {
        emit loggedIn(outcome.showUserWindow);
        hide();
    }
    showOnlineNotice(m_context.messages, outcome.notice);
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    // The close is refused and the window hidden, so the same window can be shown again later.
    event->ignore();
    hide();
}
