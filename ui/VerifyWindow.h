#pragma once

#include <QWidget>

struct AppContext;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VerifiableRun;

// "可验证抽取": a thin view of the verifiable run. It shows the commitment before the first pick
// (large, in groups of four, to be photographed or posted), takes the audience's salt, starts and
// ends the run, shows the seed once revealed, and checks a record file.
class VerifyWindow : public QWidget
{
    Q_OBJECT

public:
    VerifyWindow(AppContext &context, VerifiableRun &run, QWidget *parent = nullptr);

    // "验证记录文件...": asks for a record file and shows whether it matches, with its commitment;
    // when an announced commitment is filled in, a record that carries another one fails.
    void checkFile();
    void checkPath(const QString &path);

private:
    void refresh();

    AppContext &m_context;
    VerifiableRun &m_run;
    QLabel *m_state = nullptr;
    QLabel *m_commitment = nullptr;
    QLineEdit *m_salt = nullptr;
    QLabel *m_seed = nullptr;
    QPushButton *m_commit = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_close = nullptr;
    QLineEdit *m_announced = nullptr;
    QPlainTextEdit *m_check = nullptr;
};
