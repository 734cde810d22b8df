#pragma once

#include <QDialog>

class QLineEdit;

// "本次缺席,重抽" while the candidate list is locked: the lock password and the reason the void
// is recorded with. Closing it hides it; the fields are emptied each time it is shown.
class AbsenteeWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AbsenteeWindow(QWidget *parent = nullptr);

    // Empty fields, the display's text named, and the window brought up.
    void ask(const QString &display);

signals:
    void confirmed(const QString &password, const QString &reason);

private:
    QLineEdit *m_password = nullptr;
    QLineEdit *m_reason = nullptr;
    class QLabel *m_what = nullptr;
};
