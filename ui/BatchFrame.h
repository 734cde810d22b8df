#pragma once

#include "AwardTable.h"
#include "WinningListRun.h"

#include <QGroupBox>

#include <array>
#include <optional>
#include <utility>

struct AppContext;
class BatchRun;
class DrawSession;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// Step times of the runs. The defaults are the program's; tests shorten them.
struct BatchTimings
{
    int stepDelay = 10; // `piliang`
    std::array<int, 5> stepTimes{25, 1000, 3000, 4000, 5000}; // `sj` for "瞬间", "1秒" … "5秒"
    int winnerPause = WinningListRun::DefaultPause;
};

// The frame "批量抽取" (`Frame1`) of the main window: the batch draw and the winning-list draw,
// both driving the draw session as their unattended draw, and the export of their result texts.
class BatchFrame : public QGroupBox
{
    Q_OBJECT

public:
    enum class Function
    {
        Batch,
        WinningList
    };

    BatchFrame(AppContext &context, DrawSession &session, QWidget *parent = nullptr);
    ~BatchFrame() override;

    // The frame is built as its title alone; its controls are built here, when the frame first
    // comes into view or a caller needs them. Until then the runs and the members below hold
    // what the controls will show.
    void ensureContent();
    bool hasContent() const { return m_content != nullptr; }
    // The point sizes of the two result boxes (the layout routine's), kept for when they exist.
    void setResultPoints(double batchPoints, double winningPoints);

    // "开始抽取" (`Command3`): enabled by the name import and "确定范围", disabled by a kind switch.
    void setBatchStartEnabled(bool enabled);
    // True while a batch or winning-list run owns the draw.
    bool runInProgress() const;

    void setTimings(const BatchTimings &timings);

    // The function switch "功能"; setting it runs the switch as a click does.
    Function function() const;
    void setFunction(Function function);
    // 0 to 4: "瞬间", "1秒", "3秒", "4秒", "5秒".
    int intervalOption() const;
    void setIntervalOption(int option);

    QString batchResultText() const;
    void setBatchResultText(const QString &text);
    QString winningResultText() const;
    void setWinningResultText(const QString &text);
    // The drawn counter `Text3`; equal to the requested count it re-enables "开始抽取".
    int drawnCounter() const;
    void setDrawnCounter(int drawn);
    const AwardTable &awardTable() const { return m_awards; }
    void setAwardRows(const QList<Award> &rows);
    QList<Award> remainingAwardRows() const;
    void setRemainingAwardRows(const QList<Award> &rows);
    WinningListRun::State winningListState() const;

    // What a project keeps of the frame. The per-line count and a winning-list run in progress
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
    // re-enables "开始抽取"; the function switch before the texts it shows.
    void applyProjectState(const ProjectState &state);
    QString countText() const;
    void setCountText(const QString &text);
    QString rollingTimeText() const;
    void setRollingTimeText(const QString &text);

    // What copy and save take: the batch text, or the winning-list text with its header and
    // copy-time line, following the function switch.
    QString exportText() const;

signals:
    // The function switch was set, by a click or by setFunction().
    void functionChosen(BatchFrame::Function function);

private:
    void buildControls();
    void applyFunction(Function function);
    void showFunction(Function function);
    void applyResultPoints();
    void updateControls();
    void startBatch();
    void addAward();
    void deleteSelectedAward();
    void clearAwards();
    void refreshAwardTable();
    void refreshRemainingTable();
    void winningListButtonClicked();
    void chooseAutomatic();
    void copyResult();
    void openSaveMenu();
    void saveResult(bool asDoc);
    void printResult();
    void warnIf(const QString &text);

    AppContext &m_context;
    DrawSession &m_session;
    AwardTable m_awards;
    BatchRun *m_batch = nullptr;
    WinningListRun *m_winning = nullptr;
    BatchTimings m_timings;
    Function m_function = Function::Batch;
    int m_interval = 0;
    std::optional<std::pair<double, double>> m_resultPoints;
    bool m_batchStartAllowed = false;
    QString m_shownBatchText;
    QString m_shownWinningText;

    QWidget *m_content = nullptr;
    QRadioButton *m_batchFunction = nullptr;
    QRadioButton *m_winningFunction = nullptr;
    QButtonGroup *m_intervals = nullptr;
    QLabel *m_countLabel = nullptr;
    QLineEdit *m_count = nullptr;
    QLineEdit *m_perLine = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QWidget *m_intervalBox = nullptr;
    QPushButton *m_startBatch = nullptr;
    QPlainTextEdit *m_batchResult = nullptr;
    QProgressBar *m_progress = nullptr;
    QLineEdit *m_drawnCounter = nullptr;
    QTableWidget *m_awardGrid = nullptr;
    QTableWidget *m_remainingGrid = nullptr;
    QLineEdit *m_awardName = nullptr;
    QLineEdit *m_awardCount = nullptr;
    QPushButton *m_addAward = nullptr;
    QWidget *m_awardInputs = nullptr;
    QMenu *m_awardMenu = nullptr;
    QLabel *m_rollLabel = nullptr;
    QLineEdit *m_rollingTime = nullptr;
    QLabel *m_secondsLabel = nullptr;
    QPushButton *m_winningButton = nullptr;
    QGroupBox *m_modeChoice = nullptr;
    QPushButton *m_automatic = nullptr;
    QPushButton *m_manual = nullptr;
    QPushButton *m_cancelMode = nullptr;
    QPlainTextEdit *m_winningResult = nullptr;
    QToolButton *m_saveResults = nullptr;
    QToolButton *m_copyResults = nullptr;
    QToolButton *m_printResults = nullptr;
    QMenu *m_saveMenu = nullptr;
};
