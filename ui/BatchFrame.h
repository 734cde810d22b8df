#pragma once

#include "BatchPanel.h"

#include <QGroupBox>

#include <optional>
#include <utility>

struct AppContext;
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

// The frame "批量抽取" (`Frame1`) of the main window: a view of the batch panel, its batch draw
// and winning-list draw, and the export of their result texts.
class BatchFrame : public QGroupBox
{
    Q_OBJECT

public:
    using Function = BatchPanel::Function;

    BatchFrame(AppContext &context, BatchPanel &panel, QWidget *parent = nullptr);
    ~BatchFrame() override;

    BatchPanel &panel() const { return m_panel; }

    // The frame is built as its title alone; its controls are built here, when the frame first
    // comes into view or a caller needs them. Until then the panel holds what they will show.
    void ensureContent();
    bool hasContent() const { return m_content != nullptr; }
    // The point sizes of the two result boxes (the layout routine's), kept for when they exist.
    void setResultPoints(double batchPoints, double winningPoints);

private:
    void buildControls();
    void showFunction(Function function);
    void applyResultPoints();
    void updateControls();
    void startBatch();
    void addAward();
    void deleteSelectedAward();
    void refreshAwardTable();
    void refreshRemainingTable();
    void copyResult();
    void openSaveMenu();
    void saveResult(bool asDoc);
    void printResult();
    void warnIf(const QString &text);

    AppContext &m_context;
    BatchPanel &m_panel;
    std::optional<std::pair<double, double>> m_resultPoints;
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
    QLabel *m_awardNameLabel = nullptr;
    QLabel *m_awardCountLabel = nullptr;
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
