#pragma once

#include "MultiFileRun.h"

class DrawSession;

// The several-files run on the main window's draw: its pool, auto-shield, display and flash.
// While the run goes it owns the draw as the batch runs do (the session's unattended flag), so
// the operator's Start, Confirm, imports, kind switches and list edits wait for it.
class SessionMultiFileHost : public MultiFileHost
{
public:
    explicit SessionMultiFileHost(DrawSession &session);

    DrawPool &pool() override;
    bool autoShield() const override;
    void setDisplay(const QString &text) override;
    void stopFlash() override;
    void startFlash() override;
    void setUnattendedRun(bool running) override;

private:
    DrawSession &m_session;
};
