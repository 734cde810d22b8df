#pragma once

#include "DrawSession.h"

#include <QObject>

struct AppContext;
class AbsenteeRedraw;
class AbsenteeWindow;
class CommitmentBadge;
class MainWindow;
class QAction;
class QMenu;
class VerifiableRun;
class VerifyWindow;

// The draw's audit features on the main window: verifiable runs ("可验证抽取" in the operate
// menu), voiding an absentee's result from the display's context menu ("本次缺席,重抽"), and
// reading fixed results aloud ("朗读抽取结果" in the settings menu, off by default), and the
// record checker page anyone can run in a browser ("验证网页" in the operate menu).
class DrawAuditWiring : public QObject
{
    Q_OBJECT

public:
    DrawAuditWiring(AppContext &context, DrawSession &session, MainWindow &mainWindow, QObject *parent = nullptr);
    ~DrawAuditWiring() override;

    VerifiableRun &run() { return *m_run; }
    AbsenteeRedraw &absentee() { return *m_absentee; }
    VerifyWindow &verifyWindow();
    AbsenteeWindow &absenteeWindow();
    // The display's context menu (built once; its item is "mnuAbsentee").
    QMenu &displayMenu() { return *m_displayMenu; }

    // "本次缺席,重抽": at once, or through the password prompt while the list is locked.
    void requestVoid();
    bool readAloud() const { return m_readAloud; }
    // The audience's displays: the commitment until the first pick, the seed and salt once the
    // run is over.
    void showProofOn(const QList<CommitmentBadge *> &badges);
    // The page beside the program (build tree) or in its shared data folder (installed); empty
    // when neither has it.
    static QString checkerPagePath();
    void setReadAloud(bool on);

private:
    void voidWithPassword(const QString &password, const QString &reason);
    void announce(const DrawSession::Result &result);
    void showProof();
    void openCheckerPage();

    AppContext &m_context;
    DrawSession &m_session;
    MainWindow &m_mainWindow;
    VerifiableRun *m_run = nullptr;
    AbsenteeRedraw *m_absentee = nullptr;
    VerifyWindow *m_verifyWindow = nullptr;
    AbsenteeWindow *m_absenteeWindow = nullptr;
    QMenu *m_displayMenu = nullptr;
    QAction *m_voidAction = nullptr;
    QAction *m_readAloudAction = nullptr;
    bool m_readAloud = false;
    QList<CommitmentBadge *> m_badges;
};
