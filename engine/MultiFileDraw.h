#pragma once

#include "MultiFileRun.h"
#include "MultiFileTable.h"
#include "SessionMultiFileHost.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Clock;
class DrawSession;
class RandomSource;

// The several-files draw of the main window: the multi-file table, the per-line and rolling-time
// boxes, whether "开始抽取" may be pressed, and the run over the draw session. The frame that
// shows it keeps nothing of its own.
class MultiFileDraw : public QObject
{
    Q_OBJECT

public:
    MultiFileDraw(DrawSession &session, RandomSource &random, const Clock &clock, QObject *parent = nullptr);
    ~MultiFileDraw() override;

    MultiFileTable &table() { return m_table; }
    const MultiFileTable &table() const { return m_table; }
    const MultiFileRun &run() const { return *m_run; }

    // "每行个数:" and "姓名滚动时间(秒):", as typed.
    const QString &perLineText() const { return m_perLine; }
    void setPerLineText(const QString &text);
    const QString &rollingTimeText() const { return m_rollingTime; }
    void setRollingTimeText(const QString &text);

    // The several-files import's hand-over: the pool becomes the tagged entries, the table one
    // row per file, the name source `source`; "开始抽取" may be pressed from now on. Refused
    // while a run owns the draw.
    bool handOver(const QStringList &entries, const QList<MultiFileRow> &rows, const QString &source);

    // "开始抽取" enabled: after an import, and neither a run nor the operator's own roll going
    // (two rolls would fight over the display).
    bool canStart() const;
    // "开始抽取": the run's checks, then the run; refused (Error::None, nothing done) while it
    // may not be pressed.
    MultiFileRun::Error start();

signals:
    void canStartChanged(bool enabled);
    void inputsChanged();

private:
    void updateCanStart();

    DrawSession &m_session;
    MultiFileTable m_table;
    SessionMultiFileHost m_host;
    MultiFileRun *m_run = nullptr;
    QString m_perLine = QStringLiteral("1");
    QString m_rollingTime = QStringLiteral("1");
    bool m_allowed = false;
    bool m_canStart = false;
};
