/*
 * Builds the main draw's verifiable run and absentee redraw on the history folder and wires them
 * to main-window menu items, the display's context menu and the audience's commitment badges. The
 * absentee redraw is given the run. Voiding goes straight through while the session is unlocked
 * and through a password-and-reason prompt while it is locked. Both run signals repaint every
 * registered badge through showProof(), and each fixed result may be spoken after a zero-delay
 * timer.
 */
#include "DrawAuditWiring.h"

#include "AbsenteeRedraw.h"
#include "AbsenteeWindow.h"
#include "AppContext.h"
#include "CommitmentBadge.h"
#include "DataPaths.h"
#include "DisplayPanel.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "PasswordHash.h"
#include "Platform.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "VerifiableRun.h"
#include "VerifyWindow.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

using SettingsSchema::Key;

DrawAuditWiring::DrawAuditWiring(AppContext &context, DrawSession &session, MainWindow &mainWindow, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_session(session)
    , m_mainWindow(mainWindow)
{
    // One history folder is shared by the run and the absentee redraw.
    const QString history = context.paths.historyFolder();
    m_run = new VerifiableRun(session, context.random, context.clock, history, this);
    m_absentee = new AbsenteeRedraw(session, context.clock, history, this);
    m_absentee->setVerifiableRun(m_run);

    attachMenuItem(mainWindow, QStringLiteral("mnuVerifiableDraw"), this, [this] {
        VerifyWindow &window = verifyWindow();
        window.show();
        window.raise();
        window.activateWindow();
    });

    attachMenuItem(mainWindow, QStringLiteral("mnuDrawChecker"), this, [this] { openCheckerPage(); });
    connect(m_run, &VerifiableRun::stateChanged, this, &DrawAuditWiring::showProof);
    connect(m_run, &VerifiableRun::recordChanged, this, &DrawAuditWiring::showProof);

    // The display's own context menu; popup() keeps the event loop the program's only one.
    QWidget *display = mainWindow.displayPanel().display();
    m_displayMenu = new QMenu(display);
    m_displayMenu->setObjectName(QStringLiteral("mnuDisplay"));
    m_voidAction = m_displayMenu->addAction(QStringLiteral("本次缺席,重抽"));
    m_voidAction->setObjectName(QStringLiteral("mnuAbsentee"));
    connect(m_voidAction, &QAction::triggered, this, &DrawAuditWiring::requestVoid);
    display->setContextMenuPolicy(Qt::CustomContextMenu);
    // canVoid is checked on each opening, so the item's enabled state matches the moment of the
    // right-click.
    connect(display, &QWidget::customContextMenuRequested, this, [this, display](const QPoint &at) {
        m_voidAction->setEnabled(m_absentee->canVoid());
        m_displayMenu->popup(display->mapToGlobal(at));
    });

    // Reading aloud: the voice is loaded on the first result read, never before.
    if (!context.platform.speaker)
        context.platform.speaker = createDesktopSpeaker();
    // Only the stored text "1", after trimming, turns reading on; any other value, empty included,
    // leaves it off.
    m_readAloud = context.settings.read(Key::ReadAloud).trimmed() == u"1";
    // The lambda reads the pointer being assigned by this call; it only runs on a later trigger,
    // after the assignment.
    m_readAloudAction = attachMenuItem(mainWindow, QStringLiteral("mnuReadAloud"), this,
                                       [this] { setReadAloud(m_readAloudAction->isChecked()); });
    if (m_readAloudAction)
        m_readAloudAction->setChecked(m_readAloud);
    connect(&session, &DrawSession::resultFixed, this, &DrawAuditWiring::announce);
}

// Only the parentless windows are deleted; the run, absentee redraw and display menu have parents
// that free them.
DrawAuditWiring::~DrawAuditWiring()
{
    delete m_verifyWindow;
    delete m_absenteeWindow;
}

VerifyWindow &DrawAuditWiring::verifyWindow()
{
    if (!m_verifyWindow)
        m_verifyWindow = new VerifyWindow(m_context, *m_run);
    return *m_verifyWindow;
}

AbsenteeWindow &DrawAuditWiring::absenteeWindow()
{
    if (!m_absenteeWindow) {
        // Built without a parent, so the destructor deletes it.
        m_absenteeWindow = new AbsenteeWindow;
        connect(m_absenteeWindow, &AbsenteeWindow::confirmed, this, &DrawAuditWiring::voidWithPassword);
    }
    return *m_absenteeWindow;
}

void DrawAuditWiring::requestVoid()
{
    // Checked again because the state may have changed since the menu was opened.
    if (!m_absentee->canVoid()) {
        m_context.messages.warning(QStringLiteral("现在没有可以作废的抽取结果"));
        return;
    }
    // While the list is locked the prompt shows the result's text and the void waits for its
    // confirmed signal.
    if (m_session.locked())
        absenteeWindow().ask(m_absentee->lastResult()->display);
    else
        m_absentee->voidLast();
}

void DrawAuditWiring::voidWithPassword(const QString &password, const QString &reason)
{
    // Password first, then reason; each failure only warns and leaves the prompt open for another
    // try, and the window hides only when both pass.
    if (!PasswordHash::verify(password, m_context.settings.read(Key::LockPassword))) {
        m_context.messages.warning(QStringLiteral("密码错误"));
        return;
    }
    if (reason.isEmpty()) {
        m_context.messages.warning(QStringLiteral("请填写缺席原因"));
        return;
    }
    absenteeWindow().hide();
    // The void can still find nothing to void by the time the prompt is confirmed, so its result
    // is checked.
    if (!m_absentee->voidLast(reason))
        m_context.messages.warning(QStringLiteral("现在没有可以作废的抽取结果"));
}

void DrawAuditWiring::setReadAloud(bool on)
{
    m_readAloud = on;
    if (m_readAloudAction)
        m_readAloudAction->setChecked(on);
    // Flag, menu check and stored setting change together, so a call from outside keeps the menu
    // in step; setChecked does not emit triggered, so this does not call itself back.
    m_context.settings.write(Key::ReadAloud, SettingValue::fromCheck(on));
}

void DrawAuditWiring::announce(const DrawSession::Result &result)
{
    // A batch fixes a result every few milliseconds: each would cut off the one before.
    if (!m_readAloud || m_session.unattended() || result.display.isEmpty())
        return;
    // After the result's own handlers: the voice never holds up the draw.
    QTimer::singleShot(0, this, [this, text = result.display] { m_context.platform.speaker->say(text); });
}

void DrawAuditWiring::showProofOn(const QList<CommitmentBadge *> &badges)
{
    m_badges = badges;
    showProof();
}

void DrawAuditWiring::showProof()
{
    const DrawRecord &record = m_run->record();
    const VerifiableRun::State state = m_run->state();
    for (CommitmentBadge *badge : std::as_const(m_badges)) {
        // Commitment while Committed, or while Open with no pick yet; seed and salt only when Idle
        // with a full-size seed; otherwise cleared. For example Open with two picks clears, and
        // Idle with a short or empty seed clears.
        if (state == VerifiableRun::State::Committed
            || (state == VerifiableRun::State::Open && record.pickCount() == 0))
            badge->showCommitment(record.commitment);
        else if (state == VerifiableRun::State::Idle && record.seed.size() == DrawRecord::SeedSize)
            badge->showReveal(record.seed, record.salt);
        else
            badge->clear();
    }
}

QString DrawAuditWiring::checkerPagePath()
{
    // Tries the program's folder, then the shared-data path, and returns the first existing file's
    // canonical path.
    const QDir program(QCoreApplication::applicationDirPath());
    for (const QString &relative :
         {QStringLiteral("draw-check.html"), QStringLiteral("../share/velmora/draw-check.html")}) {
        const QFileInfo page(program.filePath(relative));
        if (page.isFile())
            return page.canonicalFilePath();
    }
    return {};
}

void DrawAuditWiring::openCheckerPage()
{
    const QString page = checkerPagePath();
    if (page.isEmpty()) {
        m_context.messages.warning(QStringLiteral("找不到验证网页 draw-check.html,请重新安装本软件"));
        return;
    }
    // A page that exists but cannot be opened gets its own warning with the native path.
    if (!m_context.platform.processes->openDocument(page))
        m_context.messages.warning(QStringLiteral("无法打开验证网页:") + QDir::toNativeSeparators(page));
}
