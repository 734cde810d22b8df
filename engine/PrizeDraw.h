#pragma once

#include "DrawPool.h"
#include "PrizeFolder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class HistoryLog;
class RandomSource;

// What the prize window shows: the name label, the photo (a regular file inside the prize folder)
// and whether the not-found label "找不到相应的照片！" stands over the empty picture box.
struct PrizeShown
{
    QString entry;
    QString name;
    std::optional<QString> photo;
    bool notFoundVisible = false;

    bool operator==(const PrizeShown &) const = default;
};

// The prize draw: a list of prize entries rolled on a timer whose interval the speed slider sets,
// stopped by the operator; the entry the last tick showed is the result. Results stay in the
// list. The window and the full-screen window are views of this object.
class PrizeDraw : public QObject
{
    Q_OBJECT

public:
    enum class Error
    {
        None,
        EmptyList,
        FileMissing,
        FileUnreadable
    };
    static QString warningText(Error error);
    static QString warningText(PrizeFolder::Error error);

    static constexpr int MinInterval = 10;
    static constexpr int MaxInterval = 250;
    static QString notFoundText();

    PrizeDraw(const PrizeFolder &folder, RandomSource &random, const HistoryLog &history, QObject *parent = nullptr);

    const PrizeFolder &folder() const { return m_folder; }

    // The prize list (`List1`).
    EntryListModel &prizes() { return m_prizes; }
    const EntryListModel &prizes() const { return m_prizes; }
    void setEntries(const QStringList &entries);

    // The prize-file field's text as it stands (chosen, typed or restored); the history quotes it.
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    // Choosing a file in the field: the list is replaced by the file's lines.
    Error load();
    // "重新加载文件": as load(), but an empty field does nothing.
    Error reload();

    int interval() const { return m_interval; }
    // The slider: clamped to 10..250 ms, in force at once, also on a running roll.
    void setInterval(int milliseconds);
    // The speed panel's caption.
    const QString &speedCaption() const { return m_speedCaption; }
    static QString speedCaptionFor(int milliseconds);

    bool isRolling() const { return m_roll->isActive(); }
    // "开始": nothing is picked before the first tick.
    Error start();
    // "结束": the last shown prize is the result (in a verifiable run, a pick from the keystream);
    // one history line.
    void stop();
    // Ends a roll without a result, as closing the program does: no history line.
    void cancel();
    // The space bar.
    Error toggle();
    // One roll tick: a uniform pick of an entry and what it shows.
    void tick();

    const PrizeShown &shown() const { return m_shown; }
    // A restored project sets the name label only; the picture stays as it was.
    void setShownName(const QString &name);

    // What an entry shows.
    PrizeShown show(const QString &entry) const;
    // The photos of the list, each once, in list order, looked up for at most `lookups` entries
    // (a view decodes them ahead of the roll).
    QStringList photoPaths(int lookups) const;
    // A uniform pick that changes nothing here and writes no history (the golden eggs);
    // nothing when the list is empty.
    std::optional<PrizeShown> pickOne();

signals:
    void shownChanged();
    void rollingChanged(bool rolling);
    // A stopped roll and its result, as written to the history.
    void drawn(const QString &name);
    void intervalChanged(int milliseconds);
    void fileNameChanged(const QString &name);

private:
    void setShown(const PrizeShown &shown);

    PrizeFolder m_folder;
    RandomSource &m_random;
    const HistoryLog &m_history;
    EntryListModel m_prizes;
    QTimer *m_roll = nullptr;
    PrizeShown m_shown;
    QString m_fileName;
    QString m_speedCaption;
    int m_interval = MinInterval;
};
