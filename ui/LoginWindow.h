#pragma once

#include "LoginCheck.h"

#include <QWidget>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window `frmlogin` ("登录空间"): user name, password (shown as "*"), "登录", and the
// links to the service's sign-up and password pages. A view over LoginCheck: it runs
// the login with its two fields and shows what the login reported.
class LoginWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSignUpPage = QStringLiteral("index.php/member/member/register.html");
    static inline const QString kPasswordPage = QStringLiteral("index.php/member/member/resetpwd.html");

    LoginWindow(AppContext &context, LoginCheck &login, QWidget *parent = nullptr);

    void setCredentials(const LoginCheck::Credentials &credentials);
    QString userName() const;
    QString password() const;

    // Interactive ("normal") from the button, or at start-up ("Special").
    void logIn(LoginCheck::Kind kind);

signals:
    // Success: `showUserWindow` only for the interactive login.
    void loggedIn(bool showUserWindow);
    // "注册新用户" or "忘记密码": the page path on the service's host.
    void pageRequested(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void finished(const LoginCheck::Outcome &outcome);
    QLabel *link(const QString &name, const QString &caption, const QString &page);

    AppContext &m_context;
    LoginCheck &m_login;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_button = nullptr;
};
