#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

struct AppContext;
class DrawSession;
class MainWindow;
class QLabel;
class QTextEdit;

// The full-screen question window `frmquestion`: presents the question draw to an audience. It
// mirrors the draw's display, drives the draw with Space, lays out the fixed question with its
// score and time limit, counts the time down and reveals answer and explanation with Enter or
// when the time is up. A view of the session: the draw, the question fields and the running
// total are the session's; only the countdown belongs to this window. Hidden, never destroyed.
class QuestionFullScreenWindow : public QWidget
{
    Q_OBJECT

public:
    // What the window shows of the drawn question.
    enum class Stage
    {
        Hidden, // no question laid out: idle or rolling
        Asking, // question shown, answer not yet revealed
        Revealed, // answer and explanation shown
    };

    QuestionFullScreenWindow(AppContext &context, DrawSession &session, MainWindow &mainWindow,
                             QWidget *parent = nullptr);

    // The main window hides and this window covers the screen.
    void open();
    // The custom background of the system settings, when it is switched on.
    void applyCustomBackground();

    // Space: start, or fix the rolling question and lay it out.
    void pressSpace();
    // Enter: reveal answer and explanation while the question is being asked.
    void pressEnter();
    // Esc: back to the main window.
    void leave();
    // "8" and "9": the question's score onto or off the running total.
    void addScore();
    void subtractScore();
    // Ctrl+L, Ctrl+M: the mirror display's font two points larger or smaller.
    void growMirror();
    void shrinkMirror();
    // Ctrl+T: a font size for the question and answer boxes.
    void chooseFont();

    Stage stage() const { return m_stage; }
    // Seconds left; meaningful while a question with a usable time limit is asked.
    int remaining() const { return m_remaining; }
    bool countdownRunning() const { return m_countdown.isActive(); }
    // One countdown step; a second unless a test says otherwise.
    void setCountdownInterval(int milliseconds);

    // The text the answer and explanation boxes hold while the answer is hidden.
    static QString answerPrompt();
    // The remaining box of a question whose time limit is not a positive number.
    static QString noLimitText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLayout();
    void setLayoutVisible(bool visible);
    void mirrorTick();
    void titleTick();
    void countdownTick();
    void reveal();
    void showTotal();
    void placeFixed();
    void centreMirror();
    void setMirrorPointSize(qreal size);

    AppContext &m_context;
    DrawSession &m_session;
    MainWindow &m_mainWindow;

    QTimer m_mirrorTimer{this};
    QTimer m_titleTimer{this};
    QTimer m_countdown{this};
    Stage m_stage = Stage::Hidden;
    int m_remaining = 0;
    QString m_shownNumber; // the question laid out, to tell whether the draw moved on meanwhile
    QPixmap m_background;

    QLabel *m_title = nullptr;
    QLabel *m_mirror = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_candidates = nullptr;
    QLabel *m_numberCaption = nullptr;
    QList<QWidget *> m_layoutWidgets; // the ten captions and the seven boxes
    QTextEdit *m_question = nullptr;
    QTextEdit *m_answer = nullptr;
    QTextEdit *m_explanation = nullptr;
    QLabel *m_score = nullptr;
    QLabel *m_timeLimit = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_remainingBox = nullptr;
};
