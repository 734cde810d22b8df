#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class Clock;
class DrawPool;
class RandomSource;

// What the several-files run uses of the main window's draw: the pool of tagged entries
// (file name + "|" + name), the auto-shield tick, the rolling display and its flash, and the
// buttons the run holds while it goes.
class MultiFileHost
{
public:
    virtual ~MultiFileHost() = default;

    virtual DrawPool &pool() = 0;
    // "自动屏蔽已抽", read for every result.
    virtual bool autoShield() const = 0;
    virtual void setDisplay(const QString &text) = 0;
    virtual void stopFlash() = 0;
    virtual void startFlash() = 0;
    // true: "开始抽取", "开始" and "确定" disabled. false: "开始抽取" and "开始" enabled, "确定" disabled.
    virtual void setUnattendedRun(bool running) = 0;
};

// One row of the multi-file table: the file name and the count as typed.
struct MultiFileRow
{
    QString file;
    QString count;
};

// The several-files run: for every file of the table in turn, `count` results, each a timed roll
// over that file's entries on the main window's display, collected per file in the result text.
// Every roll is two timers (the 1 ms pick and the end of the roll); nothing waits in a loop.
class MultiFileRun : public QObject
{
    Q_OBJECT

public:
    enum class Error
    {
        None,
        NoFiles,
        PerLineNotPositive,
        NothingToDraw,
        MoreThanCandidates
    };
    static QString warningText(Error error);

    // A rolling time of 0 (or one that rounds to no time) rolls for this long.
    static constexpr int ShortestRoll = 50;

    MultiFileRun(MultiFileHost &host, RandomSource &random, const Clock &clock, QObject *parent = nullptr);
    ~MultiFileRun() override;

    // "开始抽取": the checks in order; on Error::NoFiles the window opens the several-files import.
    Error start(const QList<MultiFileRow> &rows, const QString &perLineText, const QString &rollingTimeText);
    bool isRunning() const { return m_running; }

    const QString &text() const { return m_text; }
    int progress() const { return m_progress; }
    int drawn() const { return m_drawn; }

    // "yyyy-mm-dd hh:mm:ss".
    static QString timeText(const QDateTime &when);
    // The rolling time box → the roll length in milliseconds.
    static int rollMilliseconds(const QString &rollingTimeText);
    // What the display shows of an entry: the text before its first ",".
    static QString displayOf(const QString &entry);
    // The name a display holds: the text between its first and second "|".
    static QString nameOf(const QString &display);
    // The file an entry belongs to: the text before its first "|".
    static QString fileOf(const QString &entry);

signals:
    void textChanged();
    void progressChanged(int progress);
    void runningChanged(bool running);

private:
    struct Block
    {
        QString file;
        int count = 0;
    };

    void nextFile();
    void nextResult();
    void pick();
    void endRoll();
    void finish();
    void append(const QString &text);
    void setProgress(int progress);

    MultiFileHost &m_host;
    RandomSource &m_random;
    const Clock &m_clock;
    QTimer *m_gundong = nullptr;
    QTimer *m_end = nullptr;
    QList<Block> m_blocks;
    QStringList m_current;
    QString m_display;
    QString m_text;
    double m_perLine = 1;
    qint64 m_sum = 0;
    int m_block = -1;
    int m_left = 0;
    int m_pick = -1;
    int m_linePosition = 0;
    int m_drawn = 0;
    int m_progress = 0;
    bool m_running = false;
};
