#pragma once

#include "AwardTable.h"
#include "BatchRun.h"
#include "WinningListRun.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class Clock;
class DrawSession;

// Step times of the runs. The defaults are the program's; tests shorten them.
struct BatchTimings
{
    int stepDelay = 10; // `piliang`
    std::array<int, 5> stepTimes{25, 1000, 3000, 4000, 5000}; // `sj` for "瞬间", "1秒" … "5秒"
    int winnerPause = WinningListRun::DefaultPause;
};

// What the batch panel "批量抽取" holds: the function switch, the step option, the count, rolling
// time and per-line texts as typed, the award table and both runs with their result texts. The
// panel drives the draw session as its unattended draw; the frame that shows it only calls the
// commands below and follows the signals.
class BatchPanel : public QObject
{
    Q_OBJECT

public:
    enum class Function
    {
        Batch,
        WinningList
    };
    Q_ENUM(Function)

    // The first texts of the count and rolling-time boxes.
    static QString firstCount() { return QStringLiteral("0"); }
    static QString firstRollingTime() { return QStringLiteral("1"); }

    BatchPanel(DrawSession &session, const Clock &clock, QObject *parent = nullptr);
    ~BatchPanel() override;

    BatchRun &batchRun() { return *m_batch; }
    const BatchRun &batchRun() const { return *m_batch; }
    WinningListRun &winningListRun() { return *m_winning; }
    const WinningListRun &winningListRun() const { return *m_winning; }
    const AwardTable &awardTable() const { return m_awards; }

    void setTimings(const BatchTimings &timings);
    const BatchTimings &timings() const { return m_timings; }

    // The function switch "功能".
    Function function() const { return m_function; }
    void setFunction(Function function);
    // 0 to 4: "瞬间", "1秒", "3秒", "4秒", "5秒"; anything else is ignored.
    int intervalOption() const { return m_interval; }
    void setIntervalOption(int option);

    const QString &countText() const { return m_count; }
    void setCountText(const QString &text);
    const QString &rollingTimeText() const { return m_rollingTime; }
    void setRollingTimeText(const QString &text);
    const QString &perLineText() const { return m_perLine; }
    void setPerLineText(const QString &text);

    // "开始抽取" (`Command3`): allowed by the name import and "确定范围", withdrawn by a kind
    // switch, allowed again when a batch ends.
    bool batchStartAllowed() const { return m_batchStartAllowed; }
    void setBatchStartAllowed(bool allowed);
    // True while a batch or winning-list run owns the draw.
    bool runInProgress() const;

    QString batchText() const { return m_batch->text(); }
    void setBatchText(const QString &text) { m_batch->setText(text); }
    QString winningText() const { return m_winning->text(); }
    void setWinningText(const QString &text) { m_winning->setText(text); }
    int drawnCounter() const { return m_batch->drawn(); }
    // The drawn counter `Text3`; equal to the requested count it allows "开始抽取" again.
    void setDrawnCounter(int drawn);

    // --- Commands ---
    BatchRun::StartError startBatch();
    AwardTable::AddError addAward(const QString &name, const QString &count);
    void removeAward(int row);
    void clearAwards();
    void setAwardRows(const QList<Award> &rows);
    QList<Award> remainingAwardRows() const { return m_winning->remaining().asAwards(); }
    void setRemainingAwardRows(const QList<Award> &rows) { m_winning->setRemainingRows(rows); }
    // "开始抽取中奖名单" / "停止抽取中奖名单", following the run's state.
    WinningListRun::Error winningListButton();
    WinningListRun::Error chooseAutomatic();
    void chooseManual();
    void cancelChoice();

    // What copy, save and print take: the batch text, or the winning-list text with its header
    // and the time line of `now`, following the function switch.
    QString exportText(const QDateTime &now) const;
    QString shownText() const;

    // What a project keeps of the panel. The per-line count and a winning-list run in progress
    // are not kept.
    struct ProjectState
    {
        QString count; // "抽取个数："
        QString rollingTime; // "姓名滚动时间:"
        QString drawnCounter; // `Text3`; empty counts as 0
        std::optional<int> interval; // 0 to 4; none selects nothing
        std::optional<Function> function;
        QString batchText;
        QString winningText;
        QList<Award> awards;
        QList<Award> remainingAwards;
    };
    ProjectState projectState() const;
    // In the order a load needs: the count before the counter, so that a finished batch
    // allows "开始抽取" again; the function switch before the texts it shows.
    void applyProjectState(const ProjectState &state);

signals:
    void functionChanged(BatchPanel::Function function);
    void intervalOptionChanged(int option);
    void countTextChanged(const QString &text);
    void rollingTimeTextChanged(const QString &text);
    void perLineTextChanged(const QString &text);
    void awardsChanged();
    // Whether "开始抽取" may be pressed, or a run's state, changed.
    void controlsChanged();

private:
    DrawSession &m_session;
    AwardTable m_awards;
    BatchRun *m_batch = nullptr;
    WinningListRun *m_winning = nullptr;
    BatchTimings m_timings;
    Function m_function = Function::Batch;
    int m_interval = 0;
    QString m_count = firstCount();
    QString m_rollingTime = firstRollingTime();
    QString m_perLine = QStringLiteral("1");
    bool m_batchStartAllowed = false;
};
