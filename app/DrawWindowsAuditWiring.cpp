/*
 * Listens for the verification requests of the multi-box and prize windows and shows one verify
 * window per draw, keeping the run, window and owner of each in an Audit record of guarded
 * pointers.
 */
#include "DrawWindowsAuditWiring.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawWindows.h"
#include "MultiWindow.h"
#include "PrizeDraw.h"
#include "PrizeWindow.h"
#include "VerifiableRun.h"
#include "VerifyWindow.h"

DrawWindowsAuditWiring::DrawWindowsAuditWiring(AppContext &context, DrawWindows &windows, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(&windows, &DrawWindows::multiBoxVerificationRequested, this, [this](MultiWindow &window) {
        show(m_multiBox, window, window.draw(), QStringLiteral("VerifyMultiDraw"),
             QStringLiteral("可验证抽取 - 多文本同时抽取"));
    });
    connect(&windows, &DrawWindows::prizeVerificationRequested, this, [this, &windows](PrizeWindow &window) {
        show(m_prize, window, windows.draw(), QStringLiteral("VerifyPrizeDraw"), QStringLiteral("可验证抽取 - 抽礼品"));
    });
}

template<typename Draw>
void DrawWindowsAuditWiring::show(Audit &audit, QWidget &owner, Draw &draw, const QString &name, const QString &title)
{
    // Guarded pointers turn null when their object is destroyed, so a new owner or a lost run or
    // window makes a fresh pair; otherwise the existing window is reused.
    if (audit.owner != &owner || !audit.run || !audit.window) {
        audit.owner = &owner;
        // Children of the draw's window, which goes before the draw does.
        audit.run = new VerifiableRun(draw, m_context.random, m_context.clock, m_context.paths.historyFolder(), &owner);
        audit.window = new VerifyWindow(m_context, *audit.run, &owner);
        audit.window->setObjectName(name);
        audit.window->setWindowTitle(title);
    }
    audit.window->show();
    audit.window->raise();
    audit.window->activateWindow();
}
