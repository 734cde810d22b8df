#pragma once

#include "DrawRecord.h"
#include "RandomSource.h"

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class DrawSession;
class MultiBoxDraw;
class PrizeDraw;

// A verifiable run of the main window's draw (single draws, batch runs and winning-list runs
// alike), of the multi-box draw or of the prize draw. commit() fixes a secret seed and shows the commitment to the
// seed, the candidate list and the settings; open() mixes in the audience's salt and keys the
// random source for that draw, so every decided pick from then on comes from the replayable
// keystream; close() reveals the seed. The record is rewritten after every event (the seed only
// once revealed) in the history folder, so a run cut short still leaves its picks behind. One run
// at a time holds the keystream: another cannot open until it ends.
class VerifiableRun : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        Committed,
        Open
    };

    VerifiableRun(DrawSession &session, RandomSource &random, const Clock &clock, const QString &historyFolder,
                  QObject *parent = nullptr);
    // The multi-box draw: every stop's distinct picks, and the entries that leave its candidates.
    VerifiableRun(MultiBoxDraw &draw, RandomSource &random, const Clock &clock, const QString &historyFolder,
                  QObject *parent = nullptr);
    // The prize draw: one pick a stop, the prize staying in the list.
    VerifiableRun(PrizeDraw &draw, RandomSource &random, const Clock &clock, const QString &historyFolder,
                  QObject *parent = nullptr);
    ~VerifiableRun() override;

    State state() const { return m_state; }
    const DrawRecord &record() const { return m_record; }
    const QString &recordPath() const { return m_path; }

    // Idle -> Committed. False (with the reason in lastError()) when the candidate list is empty
    // or a draw is in progress.
    bool commit();
    // Committed -> Open. False when the candidate list changed since the commitment, or another
    // run holds the keystream.
    bool open(const QString &salt);
    // Open -> Idle: the seed is revealed and the record written.
    void close();
    // Committed -> Idle without a draw: the seed is revealed all the same.
    void cancel();
    // The void of the last pick (an absentee); the redraw that follows is recorded as an
    // ordinary pick, and the entry's return to the candidates as it happens.
    void noteVoid(const QString &reason);

    const QString &lastError() const { return m_error; }
    // False when the record could not be written (the draw goes on).
    bool recordWritten() const { return m_written; }

    static QString kindName(int kind);

signals:
    void stateChanged();
    void recordChanged();

public:
    // What the run needs of the draw it records.
    class Target;

private:
    VerifiableRun(std::unique_ptr<Target> target, RandomSource &random, const Clock &clock,
                  const QString &historyFolder, QObject *parent);
    void endOnNewList();
    void takePicks();
    void takeStop();
    void takeLeaves(int first, int last);
    void takeReturns(int first, int last);
    DrawRecord::Event pickEvent(const RandomSource::KeyedPick &pick, const QStringList &from) const;
    void finish();
    void write();
    void log(const QString &line) const;
    QString nowText() const;

    std::unique_ptr<Target> m_target;
    RandomSource &m_random;
    const Clock &m_clock;
    QString m_historyFolder;
    State m_state = State::Idle;
    DrawRecord m_record;
    QByteArray m_seed;
    QStringList m_list; // the candidates as the replay sees them
    QStringList m_taken; // entries picks took out, which may come back
    QList<DrawRecord::Event> m_pendingLeaves; // a stop's auto-shield, recorded after its picks
    int m_stops = 0;
    QString m_path;
    QString m_error;
    qsizetype m_seenPicks = 0;
    bool m_written = true;
};
