/*
 * A frameless window that takes the place of the main window for the question draw: open() hides
 * the main window and fills the primary screen, and leave() brings it back. A 10 ms timer copies
 * the session's rolling display, its colour and the candidate count into the large centre label,
 * and a one-second timer refreshes the clock title; both stop whenever the window hides. A
 * separate countdown timer runs the answer time. Keys drive the stages: Space starts a roll or
 * confirms it (Hidden to Asking, with the question layout shown), and Enter or the end of the time
 * reveals the answer (Revealed).
 */
#include "QuestionFullScreenWindow.h"

#include "AppContext.h"
#include "BgrColor.h"
#include "Clock.h"
#include "DataPaths.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "TypedNumber.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace {
// The session's display is polled this often while the window is shown.
constexpr int kMirrorMilliseconds = 10;
constexpr int kTitleMilliseconds = 1000;
constexpr int kSecond = 1000;
// Placeholder shown in the question boxes until a question is confirmed.
const QString kUndecided = QStringLiteral("待定");

// Positions of the layout are given in twips, 15 to a pixel on a 96 dpi screen.
constexpr int px(int twips)
{
    // Integer division truncates, for example 2175 twips become 145 px and 200 twips become 13 px.
    return twips / 15;
}

QString plainNumber(double value)
{
    // Up to 15 significant digits with no trailing zeros: 2.5 gives "2.5", 10 gives "10", and 1e20
    // gives "1e+20".
    return QString::number(value, 'g', 15);
}

QFont songFont(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont xinweiFont(qreal points)
{
    QFont font(QStringLiteral("华文新魏"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // Sets both roles, WindowText for labels and Text for the text boxes, so one helper colours
    // either kind.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}
} // namespace

QuestionFullScreenWindow::QuestionFullScreenWindow(AppContext &context, DrawSession &session, MainWindow &mainWindow,
                                                   QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , m_context(context)
    , m_session(session)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmquestion"));
    setWindowTitle(MessageMeans::titleText());
    // Strong focus lets keyPressEvent receive Space, Enter and the shortcuts; the text boxes below
    // refuse focus so they never take the keys.
    setFocusPolicy(Qt::StrongFocus);
    buildLayout();

    m_mirrorTimer.setTimerType(Qt::PreciseTimer);
    m_mirrorTimer.setInterval(kMirrorMilliseconds);
    connect(&m_mirrorTimer, &QTimer::timeout, this, &QuestionFullScreenWindow::mirrorTick);
    m_titleTimer.setTimerType(Qt::PreciseTimer);
    m_titleTimer.setInterval(kTitleMilliseconds);
    connect(&m_titleTimer, &QTimer::timeout, this, &QuestionFullScreenWindow::titleTick);
    // One tick is one second of answer time; setCountdownInterval() can change the tick length,
    // while m_remaining still counts ticks.
    m_countdown.setInterval(kSecond);
    m_countdown.setTimerType(Qt::PreciseTimer);
    connect(&m_countdown, &QTimer::timeout, this, &QuestionFullScreenWindow::countdownTick);
    // Only the total follows the session's signal; the question itself is copied in when Space
    // confirms it.
    connect(&m_session, &DrawSession::questionChanged, this, &QuestionFullScreenWindow::showTotal);
}

QString QuestionFullScreenWindow::answerPrompt()
{
    return QStringLiteral("按回车来显示答案和解析");
}

QString QuestionFullScreenWindow::noLimitText()
{
    return QStringLiteral("不限时");
}

// All positions are in twips converted by px(). Each caption, text box and number box goes into
// m_layoutWidgets and stays hidden until a question is confirmed. The title, mirror, hint and
// candidate labels stay outside that list; placeFixed() positions the mirror, hint and candidates
// against the window size.
void QuestionFullScreenWindow::buildLayout()
{
    const QColor blue(0, 0, 255);
    const QColor darkGreen(0, 64, 0);

    m_title = new QLabel(MessageMeans::titleText(), this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setFont(songFont(14.25));
    setTextColor(m_title, blue);
    // Fixed at 8 px from the top left (120 twips).
    m_title->move(px(120), px(120));
    m_title->adjustSize();

    m_mirror = new QLabel(QStringLiteral("------"), this);
    m_mirror->setObjectName(QStringLiteral("lblMirror"));
    m_mirror->setAccessibleName(QStringLiteral("抽取结果"));
    m_mirror->setFont(songFont(72));
    // A translucent background lets the painted background show around the rolling text.
    m_mirror->setAttribute(Qt::WA_TranslucentBackground);
    setTextColor(m_mirror, Qt::red);
    m_mirror->adjustSize();

    m_hint = new QLabel(
        QStringLiteral("提示：空格-开始/确定  Esc-退出全屏  Ctrl+L键-增加滚动框字号  Ctrl+M键-减小滚动框字号 "
                       "Ctrl+T键-设置字体大小 Enter-显示答案 \"8\"键-加分 \"9\"键-减分 "),
        this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setFont(xinweiFont(15));
    setTextColor(m_hint, darkGreen);
    m_hint->adjustSize();

    m_candidates = new QLabel(QStringLiteral("候选:0题"), this);
    m_candidates->setObjectName(QStringLiteral("lblCandidates"));
    m_candidates->setFont(xinweiFont(21.75));
    setTextColor(m_candidates, darkGreen);
    m_candidates->adjustSize();

    auto caption = [&](const QString &text, int left, int top) {
        auto *label = new QLabel(text, this);
        label->setFont(songFont(26.25));
        setTextColor(label, blue);
        label->move(px(left), px(top));
        label->adjustSize();
        // Listed so the caption hides and shows with the question layout.
        m_layoutWidgets.append(label);
        return label;
    };
    auto textBox = [&](const QString &name, const QString &accessible, int left, int top, int width, int height) {
        auto *box = new QTextEdit(this);
        box->setObjectName(name);
        box->setAccessibleName(accessible);
        box->setReadOnly(true);
        box->setAcceptRichText(false);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFont(songFont(22, true));
        box->setPlainText(kUndecided);
        box->setGeometry(px(left), px(top), px(width), px(height));
        m_layoutWidgets.append(box);
        return box;
    };
    auto numberBox = [&](const QString &name, const QString &accessible, const QString &initial, int left, int top) {
        auto *box = new QLabel(initial, this);
        box->setObjectName(name);
        box->setAccessibleName(accessible);
        box->setFont(songFont(36));
        box->setFrameShape(QFrame::Box);
        box->setAutoFillBackground(true);
        // Every number box has the same size, 145 × 65 px.
        box->setGeometry(px(left), px(top), px(2175), px(975));
        m_layoutWidgets.append(box);
        return box;
    };

    m_numberCaption = new QLabel(QStringLiteral("题号:待定"), this);
    m_numberCaption->setObjectName(QStringLiteral("lblNumber"));
    m_numberCaption->setFont(songFont(36));
    setTextColor(m_numberCaption, blue);
    // Its y of 168 px (2520 twips) is kept; only x is recentred, in placeFixed() and after each
    // confirm.
    m_numberCaption->move(0, px(2520));
    m_numberCaption->adjustSize();
    m_layoutWidgets.append(m_numberCaption);

    caption(QStringLiteral("问题:"), 1200, 3960);
    m_question = textBox(QStringLiteral("txtQuestion"), QStringLiteral("问题"), 2520, 3960, 7695, 7095);
    caption(QStringLiteral("答案:"), 10440, 3960);
    m_answer = textBox(QStringLiteral("txtAnswer"), QStringLiteral("答案"), 12000, 3960, 8175, 2295);
    caption(QStringLiteral("解析:"), 10440, 6600);
    m_explanation = textBox(QStringLiteral("txtExplanation"), QStringLiteral("解析"), 12000, 6360, 8175, 2295);
    caption(QStringLiteral("分值:"), 10440, 8880);
    m_score = numberBox(QStringLiteral("txtScore"), QStringLiteral("分值"), kUndecided, 12000, 8760);
    caption(QStringLiteral("时间:"), 10440, 10200);
    m_timeLimit = numberBox(QStringLiteral("txtTimeLimit"), QStringLiteral("时间"), kUndecided, 12000, 10080);
    caption(QStringLiteral("秒"), 14280, 10200);
    caption(QStringLiteral("总分:"), 15600, 9120);
    // The total starts from the session's current total rather than the placeholder.
    m_total = numberBox(QStringLiteral("txtTotal"), QStringLiteral("总分"), m_session.totalScore(), 17160, 8760);
    caption(QStringLiteral("剩余:"), 15600, 10200);
    m_remainingBox = numberBox(QStringLiteral("txtRemaining"), QStringLiteral("剩余"), kUndecided, 17160, 10080);
    caption(QStringLiteral("秒"), 19560, 10200);

    // The window starts in the Hidden stage, showing only the mirror and fixed labels.
    setLayoutVisible(false);
}

void QuestionFullScreenWindow::setLayoutVisible(bool visible)
{
    for (QWidget *widget : std::as_const(m_layoutWidgets))
        widget->setVisible(visible);
}

// Depends on the current window size, so open() calls it after setting the geometry. The hint sits
// 13 px above the bottom and the candidate count 18 px above the hint (200 and 270 twips).
void QuestionFullScreenWindow::placeFixed()
{
    const int w = width();
    const int h = height();
    m_hint->move((w - m_hint->width()) / 2, h - m_hint->height() - px(200));
    m_candidates->move((w - m_candidates->width()) / 2, m_hint->y() - m_candidates->height() - px(270));
    m_numberCaption->move((w - m_numberCaption->width()) / 2, m_numberCaption->y());
    centreMirror();
}

void QuestionFullScreenWindow::centreMirror()
{
    // Resized first, since a new text or font changes the label's size and so its centred
    // position.
    m_mirror->adjustSize();
    m_mirror->move((width() - m_mirror->width()) / 2, (height() - m_mirror->height()) / 2);
}

void QuestionFullScreenWindow::open()
{
    m_mainWindow.hide();
    applyCustomBackground();
    // Without a primary screen, the window keeps its previous geometry before showMaximized().
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // The draw may have moved on in the main window while this window was away.
    if (m_session.rolling() || (m_stage != Stage::Hidden && m_session.questionPanel().number != m_shownNumber)) {
        m_stage = Stage::Hidden;
        m_countdown.stop();
        setLayoutVisible(false);
        m_mirror->show();
    }
    // Refreshed at once rather than on the first timer ticks.
    mirrorTick();
    titleTick();
    showTotal();
    placeFixed();
    // A main-window action that cannot be found is skipped.
    if (QAction *mark = m_mainWindow.action(QStringLiteral("mnuFullScreenMode")))
        mark->setChecked(true);
    showMaximized();
    raise();
    activateWindow();
    setFocus();
    m_mirrorTimer.start();
    m_titleTimer.start();
    // A countdown paused by leaving goes on where it stopped.
    if (m_stage == Stage::Asking && m_remaining > 0)
        m_countdown.start();
}

void QuestionFullScreenWindow::applyCustomBackground()
{
    // Cleared first, so switching the option off brings back the gradient.
    m_background = QPixmap();
    const Settings &settings = m_context.settings;
    const QString picture = settings.read(SettingsSchema::Key::Background);
    // When the setting yields no value, the own background counts as switched off.
    if (settings.toBool(SettingsSchema::Key::IfUseOwnBackground).value_or(false) && !picture.isEmpty()) {
        // A missing or unreadable picture leaves the built-in background.
        m_background.load(QDir(m_context.paths.pictureFolder()).filePath(picture));
    }
    update();
}

void QuestionFullScreenWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_background.isNull()) {
        // Stretched over the whole window without keeping the picture's proportions.
        painter.drawPixmap(rect(), m_background);
        return;
    }
    // Vertical gradient, light at the top and darker at the bottom.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(236, 246, 255));
    gradient.setColorAt(1, QColor(200, 225, 245));
    painter.fillRect(rect(), gradient);
}

void QuestionFullScreenWindow::mirrorTick()
{
    const QString text = m_session.display();
    // Each 10 ms tick writes the text and colour only when they changed, to avoid needless
    // relayout.
    if (m_mirror->text() != text)
        m_mirror->setText(text);
    const QColor color = BgrColor::toColor(m_session.displayColor());
    if (m_mirror->palette().color(QPalette::WindowText) != color)
        setTextColor(m_mirror, color);
    centreMirror();
    // For example, 12 candidates give "候选:12题"; the label is resized only when the text changes.
    const QString count = QStringLiteral("候选:") + QString::number(m_session.candidateCount()) + QStringLiteral("题");
    if (m_candidates->text() != count) {
        m_candidates->setText(count);
        m_candidates->adjustSize();
    }
}

void QuestionFullScreenWindow::titleTick()
{
    // Once a second, the window title and the clock label are both refreshed.
    setWindowTitle(MessageMeans::titleText());
    m_title->setText(MessageMeans::clockTitle(m_context.clock.now()));
    m_title->adjustSize();
}

void QuestionFullScreenWindow::showTotal()
{
    m_total->setText(m_session.totalScore());
}

void QuestionFullScreenWindow::pressSpace()
{
    // There are three cases. With no question source and nothing startable, the user is warned. If
    // a roll can start, it is started and the layout is hidden. Otherwise a running roll is
    // confirmed, if it can be.
    if (m_session.questionSource().isEmpty() && !m_session.canStart()) {
        m_context.messages.warning(QStringLiteral("你还没有选好文件呢.."));
        return;
    }
    if (m_session.canStart()) {
        setLayoutVisible(false);
        m_mirror->show();
        m_countdown.stop();
        m_stage = Stage::Hidden;
        m_session.start();
        mirrorTick();
        return;
    }
    if (!m_session.canConfirm())
        return;
    m_session.confirm();
    if (m_session.rolling())
        return; // refused: an unattended run owns the draw
    mirrorTick();
    const DrawSession::QuestionPanel &panel = m_session.questionPanel();
    // Remembered so that open() can tell whether the draw has moved on while the window was away.
    m_shownNumber = panel.number;
    // Uses the mirror's text just refreshed by mirrorTick(), which is the confirmed display.
    m_numberCaption->setText(QStringLiteral("题号:") + m_mirror->text());
    m_numberCaption->adjustSize();
    m_numberCaption->move((width() - m_numberCaption->width()) / 2, m_numberCaption->y());
    m_mirror->hide();
    m_question->setPlainText(panel.text);
    setLayoutVisible(true);
    // TypedNumber::value turns the panel's text into a number for display.
    m_score->setText(plainNumber(TypedNumber::value(panel.score)));
    const double limit = TypedNumber::value(panel.timeLimit);
    m_timeLimit->setText(plainNumber(limit));
    // A limit that is no positive number means no time limit; a fractional one is rounded up to
    // whole seconds so the countdown meets zero.
    if (limit > 0) {
        // For example, a limit of 2.3 gives 3 seconds. Limits at or above INT_MAX are clamped
        // before the int conversion. A NaN fails limit > 0 and counts as no limit.
        m_remaining =
            limit >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(std::ceil(limit));
        m_remainingBox->setText(QString::number(m_remaining));
        m_countdown.start();
    } else {
        m_remaining = 0;
        m_remainingBox->setText(noLimitText());
        m_countdown.stop();
    }
    // Both boxes show the Enter prompt until reveal() replaces them.
    m_answer->setPlainText(answerPrompt());
    m_explanation->setPlainText(answerPrompt());
    m_stage = Stage::Asking;
}

void QuestionFullScreenWindow::pressEnter()
{
    // Enter acts only while a question is being asked; a revealed or hidden question ignores it.
    if (m_stage != Stage::Asking)
        return;
    m_countdown.stop();
    reveal();
}

void QuestionFullScreenWindow::reveal()
{
    // Shared by Enter and by the countdown reaching zero; the answer and explanation are taken
    // from the session's current panel.
    const DrawSession::QuestionPanel &panel = m_session.questionPanel();
    m_answer->setPlainText(panel.answer);
    m_explanation->setPlainText(panel.explanation);
    m_stage = Stage::Revealed;
}

void QuestionFullScreenWindow::countdownTick()
{
    // A tick left over after the stage changed stops the timer and changes nothing.
    if (m_stage != Stage::Asking) {
        m_countdown.stop();
        return;
    }
    // For example, 3 remaining shows 2, 1 and then 0; at 0 the timer stops, the warning appears
    // and the answer is revealed.
    --m_remaining;
    m_remainingBox->setText(QString::number(m_remaining));
    if (m_remaining > 0)
        return;
    m_countdown.stop();
    m_context.messages.warning(QStringLiteral("答题时间到"));
    reveal();
}

void QuestionFullScreenWindow::setCountdownInterval(int milliseconds)
{
    m_countdown.setInterval(milliseconds);
}

void QuestionFullScreenWindow::addScore()
{
    // Score changes go to the session's QuestionRound; this window changes no score itself.
    m_session.questions().addScore();
}

void QuestionFullScreenWindow::subtractScore()
{
    m_session.questions().subtractScore();
}

void QuestionFullScreenWindow::setMirrorPointSize(qreal size)
{
    QFont font = m_mirror->font();
    font.setPointSizeF(size);
    m_mirror->setFont(font);
    // Recentred because the new font changes the label's size.
    centreMirror();
}

void QuestionFullScreenWindow::growMirror()
{
    // Each step adds 2 points, with no upper bound.
    setMirrorPointSize(m_mirror->font().pointSizeF() + 2);
}

void QuestionFullScreenWindow::shrinkMirror()
{
    // For example, 3 points can go down to 1, but 2 points stays at 2.
    const qreal size = m_mirror->font().pointSizeF();
    // Qt refuses point sizes below 1, so the smallest step down stops there.
    if (size - 2 >= 1)
        setMirrorPointSize(size - 2);
}

void QuestionFullScreenWindow::chooseFont()
{
    // The dialog starts from the question box's font, and an empty result means it was cancelled.
    const std::optional<QFont> chosen = m_context.platform.dialogs->chooseFont(this, m_question->font());
    if (!chosen)
        return;
    // Only the chosen point size is applied, and only to the question and answer boxes; family and
    // style are not taken, and the explanation box keeps its size.
    for (QTextEdit *box : {m_question, m_answer}) {
        QFont font = box->font();
        font.setPointSizeF(chosen->pointSizeF());
        box->setFont(font);
    }
}

void QuestionFullScreenWindow::leave()
{
    // Nobody is watching the clock while the window is away: the countdown waits for its return.
    m_countdown.stop();
    // Hiding also stops the mirror and title timers, through hideEvent().
    hide();
    // The simple and advanced menu marks follow whether the main window is maximised.
    const bool maximised = m_mainWindow.isMaximized();
    if (QAction *simple = m_mainWindow.action(QStringLiteral("mnuSimpleMode")))
        simple->setChecked(!maximised);
    if (QAction *advanced = m_mainWindow.action(QStringLiteral("mnuAdvancedMode")))
        advanced->setChecked(maximised);
    if (QAction *full = m_mainWindow.action(QStringLiteral("mnuFullScreenMode")))
        full->setChecked(false);
    m_mainWindow.show();
    m_mainWindow.raise();
    m_mainWindow.activateWindow();
}

void QuestionFullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Space:
        pressSpace();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is also the character Ctrl+M types: it reveals and makes the mirror smaller.
        pressEnter();
        shrinkMirror();
        break;
    case Qt::Key_Escape:
        leave();
        break;
    case Qt::Key_8:
        // Keypad 8 and 9 go to the base handler; only the main-row digits change the score.
        if (keypad)
            return QWidget::keyPressEvent(event);
        addScore();
        break;
    case Qt::Key_9:
        if (keypad)
            return QWidget::keyPressEvent(event);
        subtractScore();
        break;
    case Qt::Key_L:
        // L, M and T without Ctrl go to the base handler.
        if (!control)
            return QWidget::keyPressEvent(event);
        growMirror();
        break;
    case Qt::Key_M:
        if (!control)
            return QWidget::keyPressEvent(event);
        shrinkMirror();
        break;
    case Qt::Key_T:
        if (!control)
            return QWidget::keyPressEvent(event);
        chooseFont();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted so they do not propagate to a parent.
    event->accept();
}

void QuestionFullScreenWindow::closeEvent(QCloseEvent *event)
{
    // Closed by the system (Alt+F4): the window stays alive; the main window comes back, as
    // otherwise neither would be visible.
    event->ignore();
    leave();
}

void QuestionFullScreenWindow::hideEvent(QHideEvent *event)
{
    // Runs on every hide, whether through leave() or otherwise; the countdown is left to leave().
    m_mirrorTimer.stop();
    m_titleTimer.stop();
    QWidget::hideEvent(event);
}
