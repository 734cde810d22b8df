#pragma once

#include "DrawDriver.h"
#include "NameReceiver.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

struct AppContext;
class BatchFrame;
class DrawCycle;
class DrawPool;
class HistoryWindow;
class ProtectWindow;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;
class TunePlayer;

// The main window `Form1`: the draw pool, the single draw cycle and its menus.
class MainWindow : public QMainWindow, public DrawDriver, public NameReceiver
{
    Q_OBJECT

public:
    // The draw kinds that stay in the main window.
    enum class DrawKind
    {
        Number,   // "抽数字"
        Text,     // "抽文本"
        Question, // "抽题目"
    };

    explicit MainWindow(AppContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // DrawDriver
    void pressStart() override;
    void pressConfirm() override;
    bool startEnabled() const override;
    bool confirmEnabled() const override;
    QString displayText() const override;
    int candidateCount() const override;
    QString nameSource() const override;
    bool autoShield() const override;
    void stopFlash() override;
    void startTimedRoll(int milliseconds) override;
    bool timedRollRunning() const override;
    void setPrivacyBoxVisible(bool visible) override;
    void setUnattendedRun(bool running) override;

    // NameReceiver
    void receiveNames(const QStringList &names, const QString &source) override;

    // The candidate-list lock: disables exactly the six pool-editing controls.
    void setPoolLocked(bool locked);
    void setAccountMenuVisible(bool visible);
    void setLogo(const QImage &image);
    TunePlayer &rollingTune();
    TunePlayer &finishTune();

    // Presses "开始" when it is enabled, otherwise "确定" when that is; nothing while neither is
    // (the floating window's double-click).
    void toggle();
    DrawKind drawKind() const { return m_kind; }
    DrawPool &pool() { return *m_pool; }
    const DrawCycle &cycle() const { return *m_cycle; }
    const DrawPool &pool() const { return *m_pool; }
    // The colour of the rolling display, 0x00BBGGRR.
    quint32 displayColor() const { return m_displayColor; }
    bool keyboardHandling() const { return m_keyboardHandling; }

signals:
    void nameImportRequested();
    void systemSettingsRequested();
    void lockMenuTriggered();
    void noticeRequested();
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();

    void start();
    void confirm();
    void spacePressed();
    void switchKind(DrawKind kind);
    void confirmRange();
    void importQuestionsClicked();
    void candidateDoubleClicked(int row);
    void shieldDoubleClicked(int row);
    void restoreAllShielded();
    void privacyToggled(bool checked);
    void protectConfirmed(const QString &positions);
    void autoHideToggled(bool checked);
    void autoHideStep();
    void flashStep();
    void refreshDisplay();
    void refreshCounters();
    void refreshClockTitle();
    void updateControls();
    void updateMask();
    void setDisplayColor(quint32 color);
    void setKeyboardHandling(bool on);
    void resetQuestionPanel();
    void writeHistory(const QString &display);
    void showHistoryWindow();
    void endRoll();
    void rollingTuneFinished();

    AppContext &m_context;
    std::unique_ptr<DrawPool> m_pool;
    std::unique_ptr<DrawCycle> m_cycle;
    TunePlayer *m_rollingTune = nullptr;
    TunePlayer *m_finishTune = nullptr;

    DrawKind m_kind = DrawKind::Text;
    quint32 m_displayColor = 255;
    quint64 m_shownSerial = 0;
    bool m_keyboardHandling = false;
    bool m_unattended = false;
    bool m_locked = false;
    bool m_exiting = false;

    QTimer m_displayTimer;
    QTimer m_flashTimer;
    QTimer m_clockTimer;
    QTimer m_autoHideTimer;
    QObject *m_keyPreview = nullptr;

    // Kinds
    QRadioButton *m_optNumber = nullptr;
    QRadioButton *m_optText = nullptr;
    QRadioButton *m_optQuestion = nullptr;
    QRadioButton *m_optPrize = nullptr;
    QRadioButton *m_optMultiText = nullptr;
    // Options
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QCheckBox *m_check3 = nullptr;
    // Display and buttons
    QWidget *m_displayBox = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_logo = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_importNames = nullptr;
    QPushButton *m_importQuestions = nullptr;
    // Range inputs
    QWidget *m_rangeInputs = nullptr;
    QLineEdit *m_txtsz = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text10 = nullptr;
    QPushButton *m_szfw = nullptr;
    // Lists
    QRadioButton *m_option4 = nullptr;
    QRadioButton *m_option3 = nullptr;
    QToolButton *m_command1 = nullptr;
    QListView *m_list1 = nullptr;
    QListView *m_list2 = nullptr;
    QMenu *m_shieldMenu = nullptr;
    // Hidden values
    QLineEdit *m_text14 = nullptr;
    QLineEdit *m_text15 = nullptr;
    QLineEdit *m_text16 = nullptr;
    QLineEdit *m_text17 = nullptr;
    QLineEdit *m_text18 = nullptr;
    QLabel *m_lblWhichLine = nullptr;
    // Question frame
    QGroupBox *m_frame2 = nullptr;
    QLineEdit *m_text4 = nullptr;
    QLineEdit *m_text5 = nullptr;
    QLineEdit *m_text6 = nullptr;
    QLineEdit *m_text7 = nullptr;
    QPushButton *m_command8 = nullptr;
    QPushButton *m_command9 = nullptr;
    QPushButton *m_command11 = nullptr;
    QTextEdit *m_richTextBox1 = nullptr;
    QTextEdit *m_richTextBox2 = nullptr;
    QTextEdit *m_richTextBox3 = nullptr;
    QStringList m_questionRecords;

    BatchFrame *m_batchFrame = nullptr;
    ProtectWindow *m_protect = nullptr;
    HistoryWindow *m_historyWindow = nullptr;

    // Menus
    QAction *m_startAction = nullptr;
    QAction *m_confirmAction = nullptr;
    QAction *m_lockAction = nullptr;
    QAction *m_accountAction = nullptr;
};
