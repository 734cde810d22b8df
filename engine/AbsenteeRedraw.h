#pragma once

#include "DrawSession.h"

#include <QObject>
#include <QString>

#include <optional>

class Clock;
class VerifiableRun;

// "本次缺席,重抽": the last fixed result of the main window's draw is voided (a history line with
// the word 缺席, and the reason when one was given) and a new result is drawn at once. An entry
// that auto-shield had taken out stays out during the redraw, so the absentee cannot win it, and
// then returns to the end of the candidate list. A verifiable run records the void, the redraw
// and the return.
class AbsenteeRedraw : public QObject
{
    Q_OBJECT

public:
    AbsenteeRedraw(DrawSession &session, const Clock &clock, const QString &historyFolder, QObject *parent = nullptr);

    void setVerifiableRun(VerifiableRun *run) { m_run = run; }

    // A result is fixed, it is still on the display and the operator's Start may be pressed.
    bool canVoid() const;
    const std::optional<DrawSession::Result> &lastResult() const { return m_last; }
    // False (nothing done) when canVoid() is false.
    bool voidLast(const QString &reason = QString());

    static QString historyLine(const QString &display, const QString &reason);

signals:
    void voided(const QString &display);

private:
    DrawSession &m_session;
    const Clock &m_clock;
    QString m_historyFolder;
    VerifiableRun *m_run = nullptr;
    std::optional<DrawSession::Result> m_last;
};
