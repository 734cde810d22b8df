/*
 * Builds the window for a verifiable draw and keeps it in step with the VerifiableRun it is given.
 * The buttons only forward to the run: commit, open with the salt typed in, and close or cancel.
 * Failures show the run's last error as a warning. Whenever the run emits stateChanged or
 * recordChanged, refresh re-reads its state and record, rewrites the labels and enables only the
 * controls that state allows. Record checking works apart from the run: checkFile picks a path,
 * and checkPath runs DrawCheck against the announced commitment and appends the report to a log.
 */
#include "VerifyWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawRecord.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "VerifiableRun.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

VerifyWindow::VerifyWindow(AppContext &context, VerifiableRun &run, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_run(run)
{
    setObjectName(QStringLiteral("VerifyDraw"));
    setWindowTitle(QStringLiteral("可验证抽取"));

    auto *help = new QLabel(QStringLiteral("抽取前公布承诺值,结束后公开种子,任何人都可以用记录文件重演每一次抽取。"
                                           "抽取进行中请不要手工修改候选名单。"),
                            this);
    help->setWordWrap(true);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblVerifyState"));

    // Uses the system fixed-width font, 8 points larger and bold, so every character of the
    // commitment can be read from a photo or a posted copy.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(mono.pointSize() + 8);
    mono.setBold(true);
    m_commitment = new QLabel(this);
    m_commitment->setObjectName(QStringLiteral("lblCommitment"));
    m_commitment->setAccessibleName(QStringLiteral("承诺值"));
    m_commitment->setFont(mono);
    m_commitment->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_salt = new QLineEdit(this);
    m_salt->setObjectName(QStringLiteral("txtSalt"));
    m_salt->setAccessibleName(QStringLiteral("公开盐值(由观众提供,可不填)"));
    m_seed = new QLabel(this);
    m_seed->setObjectName(QStringLiteral("lblSeed"));
    m_seed->setAccessibleName(QStringLiteral("种子"));
    m_seed->setWordWrap(true);
    m_seed->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_announced = new QLineEdit(this);
    m_announced->setObjectName(QStringLiteral("txtAnnouncedCommitment"));
    m_announced->setAccessibleName(QStringLiteral("公布的承诺值"));
    m_announced->setPlaceholderText(QStringLiteral("核对记录文件前,粘贴抽取前公布的承诺值"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("承诺值:"), m_commitment);
    form->addRow(QStringLiteral("公开盐值(由观众提供,可不填):"), m_salt);
    form->addRow(QStringLiteral("种子:"), m_seed);

    m_commit = new QPushButton(QStringLiteral("生成承诺值"), this);
    m_commit->setObjectName(QStringLiteral("cmdCommit"));
    m_open = new QPushButton(QStringLiteral("开始可验证抽取"), this);
    m_open->setObjectName(QStringLiteral("cmdOpenRun"));
    m_close = new QPushButton(QStringLiteral("结束并公开种子"), this);
    m_close->setObjectName(QStringLiteral("cmdCloseRun"));
    auto *check = new QPushButton(QStringLiteral("验证记录文件..."), this);
    check->setObjectName(QStringLiteral("cmdCheckRecord"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_commit, m_open, m_close, check})
        buttons->addWidget(button);

    m_check = new QPlainTextEdit(this);
    m_check->setObjectName(QStringLiteral("txtCheckResult"));
    m_check->setAccessibleName(QStringLiteral("验证结果"));
    m_check->setReadOnly(true);
    // The result log keeps only the newest 200 blocks, so old check reports drop off the top.
    m_check->setMaximumBlockCount(200);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addWidget(m_state);
    layout->addLayout(form);
    layout->addLayout(buttons);
    auto *checkForm = new QFormLayout;
    checkForm->addRow(QStringLiteral("公布的承诺值:"), m_announced);
    layout->addLayout(checkForm);
    layout->addWidget(m_check);

    connect(m_commit, &QPushButton::clicked, this, [this] {
        // A warning appears only when the failed call left error text; a failure with an empty
        // lastError passes silently.
        if (!m_run.commit() && !m_run.lastError().isEmpty())
            m_context.messages.warning(m_run.lastError());
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (!m_run.open(m_salt->text()) && !m_run.lastError().isEmpty())
            m_context.messages.warning(m_run.lastError());
    });
    // One button serves two states. In Open it closes the run, which reveals the seed. Otherwise
    // it cancels, which in practice means Committed, because refresh disables the button while
    // Idle.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_run.state() == VerifiableRun::State::Open)
            m_run.close();
        else
            m_run.cancel();
    });
    connect(check, &QPushButton::clicked, this, &VerifyWindow::checkFile);
    connect(&m_run, &VerifiableRun::stateChanged, this, &VerifyWindow::refresh);
    connect(&m_run, &VerifiableRun::recordChanged, this, &VerifyWindow::refresh);
    // Refreshes once at construction, so a window opened during a run already shows that run's
    // state, commitment and seed.
    refresh();
}

void VerifyWindow::refresh()
{
    const DrawRecord &record = m_run.record();
    const VerifiableRun::State state = m_run.state();
    switch (state) {
    case VerifiableRun::State::Idle:
        // In Idle, an empty commitment means no run has been made. A non-empty one means a run has
        // finished, and the pick count and record file name describe it.
        m_state->setText(record.commitment.isEmpty() ? QStringLiteral("未开始。先导入名单,再生成承诺值。")
                                                     : QStringLiteral("已结束,共 %1 次抽取,记录文件: %2")
                                                           .arg(record.pickCount())
                                                           .arg(QFileInfo(m_run.recordPath()).fileName()));
        break;
    case VerifiableRun::State::Committed:
        m_state->setText(QStringLiteral("已生成承诺值,请公布(拍照或张贴)后填写盐值并开始。"));
        break;
    case VerifiableRun::State::Open:
        m_state->setText(QStringLiteral("可验证抽取进行中,已抽 %1 次。").arg(record.pickCount()));
        break;
    }
    m_commitment->setText(DrawRecord::readable(record.commitment, true));
    // The seed stays blank until the record holds one; it is then shown as hex text of its bytes.
    m_seed->setText(record.seed.isEmpty() ? QString() : QString::fromLatin1(record.seed.toHex()));
    // Idle enables only commit. Committed enables open, the salt field and the end button, which
    // cancels. Open enables only the end button, so the salt can no longer change once the run
    // starts.
    m_commit->setEnabled(state == VerifiableRun::State::Idle);
    m_open->setEnabled(state == VerifiableRun::State::Committed);
    m_salt->setEnabled(state == VerifiableRun::State::Committed);
    m_close->setEnabled(state != VerifiableRun::State::Idle);
}

void VerifyWindow::checkFile()
{
    const QString path =
        m_context.platform.dialogs->openFile(this, QStringLiteral("选择抽取记录文件"), m_context.paths.historyFolder(),
                                             QStringLiteral("抽取记录 (*.txt);;所有文件 (*)"));
    // An empty path skips the check and leaves the log unchanged.
    if (!path.isEmpty())
        checkPath(path);
}

void VerifyWindow::checkPath(const QString &path)
{
    // The announced commitment is passed exactly as typed. Each report is appended with the file's
    // name in front, so results from several files stay apart in the log.
    const DrawCheck check = DrawCheck::runFile(path, m_announced->text());
    m_check->appendPlainText(QFileInfo(path).fileName() + QStringLiteral(": ") + check.report());
}
