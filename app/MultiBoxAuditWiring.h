#pragma once

#include <QObject>
#include <QPointer>

struct AppContext;
class DrawWindows;
class MultiWindow;
class VerifiableRun;
class VerifyWindow;

// "可验证抽取" in the multi-box window: that draw's own verifiable run and the window that drives
// it, made on the first press and owned by the multi-box window, whose draw they record.
class MultiBoxAuditWiring : public QObject
{
    Q_OBJECT

public:
    MultiBoxAuditWiring(AppContext &context, DrawWindows &windows, QObject *parent = nullptr);

    VerifiableRun &run(MultiWindow &window);
    VerifyWindow &verifyWindow(MultiWindow &window);

private:
    void attach(MultiWindow &window);

    AppContext &m_context;
    QPointer<MultiWindow> m_window;
    QPointer<VerifiableRun> m_run;
    QPointer<VerifyWindow> m_verifyWindow;
};
