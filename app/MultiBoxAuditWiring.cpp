/*
 * Keeps one VerifiableRun and VerifyWindow for the multi-box window it was last asked about, made
 * by attach whenever run or verifyWindow is called. The verification request from DrawWindows
 * shows and raises that window's VerifyWindow.
 */
#include "MultiBoxAuditWiring.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawWindows.h"
#include "MultiWindow.h"
#include "VerifiableRun.h"
#include "VerifyWindow.h"

MultiBoxAuditWiring::MultiBoxAuditWiring(AppContext &context, DrawWindows &windows, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(&windows, &DrawWindows::multiBoxVerificationRequested, this, [this](MultiWindow &window) {
        VerifyWindow &verify = verifyWindow(window);
        verify.show();
        verify.raise();
        verify.activateWindow();
    });
}

void MultiBoxAuditWiring::attach(MultiWindow &window)
{
    // The pair is reused for the same window while its run still lives. A different window, or a
    // run deleted with its window, gets a new pair; the old pair stays behind as children of its
    // own window.
    if (m_window == &window && m_run)
        return;
    m_window = &window;
    // Children of the window: they go when its draw goes.
    m_run = new VerifiableRun(window.draw(), m_context.random, m_context.clock, m_context.paths.historyFolder(),
                              &window);
    m_verifyWindow = new VerifyWindow(m_context, *m_run, &window);
    m_verifyWindow->setObjectName(QStringLiteral("VerifyMultiDraw"));
    m_verifyWindow->setWindowTitle(QStringLiteral("可验证抽取 - 多文本同时抽取"));
}

VerifiableRun &MultiBoxAuditWiring::run(MultiWindow &window)
{
    attach(window);
    return *m_run;
}

VerifyWindow &MultiBoxAuditWiring::verifyWindow(MultiWindow &window)
{
    attach(window);
    return *m_verifyWindow;
}
