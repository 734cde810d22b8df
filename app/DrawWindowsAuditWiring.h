#pragma once

#include <QObject>
#include <QPointer>

struct AppContext;
class DrawWindows;
class QWidget;
class VerifiableRun;
class VerifyWindow;

// "可验证抽取" in the multi-box window and in the prize window: each draw's own verifiable run and
// the window that drives it, made on the first press and owned by the draw's window.
class DrawWindowsAuditWiring : public QObject
{
    Q_OBJECT

public:
    DrawWindowsAuditWiring(AppContext &context, DrawWindows &windows, QObject *parent = nullptr);

private:
    struct Audit
    {
        QPointer<QWidget> owner;
        QPointer<VerifiableRun> run;
        QPointer<VerifyWindow> window;
    };
    // Shows the audit's window, making it (and the run) for `owner` first when needed.
    template<typename Draw>
    void show(Audit &audit, QWidget &owner, Draw &draw, const QString &name, const QString &title);

    AppContext &m_context;
    Audit m_multiBox;
    Audit m_prize;
};
