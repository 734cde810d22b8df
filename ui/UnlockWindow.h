#pragma once

#include <QDialog>

struct AppContext;
class CandidateLock;
class QLineEdit;

// The unlock prompt `Unlockpass` ("输入解锁密码"). Closing it hides it and keeps the typed text.
class UnlockWindow : public QDialog
{
    Q_OBJECT

public:
    UnlockWindow(AppContext &context, CandidateLock &lock, QWidget *parent = nullptr);

    // "解锁": unlocks with the typed password, or warns that it is wrong.
    void tryUnlock();

signals:
    // The password was right: the candidate list is unlocked.
    void unlocked();

private:
    AppContext &m_context;
    CandidateLock &m_lock;
    QLineEdit *m_field = nullptr;
};
