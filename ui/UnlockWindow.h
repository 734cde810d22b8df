#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;

// The unlock prompt `Unlockpass` ("输入解锁密码"). Closing it hides it and keeps the typed text.
class UnlockWindow : public QDialog
{
    Q_OBJECT

public:
    explicit UnlockWindow(AppContext &context, QWidget *parent = nullptr);

    // "解锁": checks the text against the saved lock password.
    void tryUnlock();

signals:
    // The password was right and the unlocked state is written.
    void unlocked();

private:
    AppContext &m_context;
    QLineEdit *m_field = nullptr;
};
