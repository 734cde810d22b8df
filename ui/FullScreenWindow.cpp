/*
 * Shows a draw session's rolling and fixed display in very large type on a frameless full-screen
 * tool window, with the candidate count, a clock title, a key hint and a log of the results
 * confirmed here. The window follows DrawSession signals for text, colour, roll state and fixed
 * results, and the session pool's candidate model for the count; its keys only call start() or
 * confirm() on the session. placeDisplay() sizes and centres the display whenever its text, the
 * point size, the window size or the draw box changes. useUserSetting() must run again after the
 * background settings change for them to take effect.
 */
#include "FullScreenWindow.h"

#include "AppContext.h"
#include "BgrColor.h"
#include "CachedTextLabel.h"
#include "Clock.h"
#include "CommitmentBadge.h"
#include "DataPaths.h"
#include "DrawSession.h"
#include "MessageMeans.h"
#include "ReadableText.h"
#include "Settings.h"
#include "SettingsSchema.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPixmap>
#include <QScreen>
#include <QTextEdit>

namespace {

// Settings and the design measure in twips; integer division by 15 turns them into pixels, so 200
// twips give 13 px and 270 give 18 px.
constexpr int kTwipsPerPixel = 15;
constexpr int kHintGap = 200 / kTwipsPerPixel;
constexpr int kCountGap = 270 / kTwipsPerPixel;

// Builds a label that is placed later: adjustSize() sizes it to its text so callers can centre it
// from width() and height(), and NoFocus keeps every key going to the window.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QFont &font, const QColor &color,
              bool rolling = false)
{
    // The rolling text changes every frame: its label repaints repeated texts from a cache.
    QLabel *l = rolling ? new CachedTextLabel(text, parent) : new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    // Translucent, so the window's gradient or custom picture shows round the text.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setFocusPolicy(Qt::NoFocus);
    l->adjustSize();
    return l;
}

// The built-in background's gradient, top to bottom.
QList<QColor> builtInBackground()
{
    // The same two colours paint the window and serve as the backdrop the display and the blue
    // shade are judged against, so all three agree.
    return {QColor(224, 236, 255), QColor(150, 190, 240)};
}

CachedTextLabel *rollingLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                              const QColor &color)
{
    // The cast holds because rolling=true always makes label() build a CachedTextLabel.
    return static_cast<CachedTextLabel *>(label(parent, name, text, font, color, true));
}

QFont typeface(const QString &family, qreal points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A twips value of the settings file; nothing when empty, not a number or not positive where
// it must be.
std::optional<int> storedPixels(const Settings &settings, SettingsSchema::Key key)
{
    // Example: 3000 twips give 200 px; 7 twips give 0.47, which rounds to 0.
    const std::optional<double> twips = SettingValue::toNumber(settings.read(key));
    if (!twips)
        return std::nullopt;
    return qRound(float(*twips) / kTwipsPerPixel);
}

} // namespace

FullScreenWindow::FullScreenWindow(AppContext &context, DrawSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , m_context(context)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(MessageMeans::titleText());
    setAccessibleName(QStringLiteral("全屏抽取"));
    setFocusPolicy(Qt::StrongFocus);

    // The built-in background: a calm blue field the large type reads well on.
    setAutoFillBackground(true);

    // The custom picture label is made first and stays hidden; useUserSetting() fills and shows
    // it, and lower() puts it under every other child.
    m_custom = new QLabel(this);
    m_custom->setObjectName(QStringLiteral("Image1"));
    m_custom->setScaledContents(true);
    m_custom->setFocusPolicy(Qt::NoFocus);
    m_custom->hide();

    // The design's blue stands only 4.47:1 on the gradient's lower, deeper end: the small print
    // takes the nearest shade of it that reads from the back of the room.
    const QColor blue = ReadableText::readableShade(QColor(0, 0, 255), builtInBackground());
    m_title = label(this, QStringLiteral("lblTitle"), QStringLiteral("Velmora随机抽取器 ") + MessageMeans::version(),
                    typeface(QStringLiteral("宋体"), 14.25), blue);
    // 120 twips is 8 px from the top and left edges.
    m_title->move(120 / kTwipsPerPixel, 120 / kTwipsPerPixel);
    // The display starts at m_pointSize and is resized later by placeDisplay().
    m_display = rollingLabel(this, QStringLiteral("lblDisplay"), QStringLiteral("------"),
                             typeface(QStringLiteral("宋体"), m_pointSize), QColor(255, 0, 0));
    m_display->setAccessibleName(QStringLiteral("抽取结果"));
    m_display->setAlignment(Qt::AlignCenter);
    m_display->setBackdrop(builtInBackground());
    m_hint = label(
        this, QStringLiteral("lblHint"),
        QStringLiteral("提示：空格-开始/确定  Esc-退出全屏  Ctrl键+L键-增加滚动框字号  Ctrl键+M键-减小滚动框字号"),
        typeface(QStringLiteral("华文新魏"), 15, true), blue);
    m_count = label(this, QStringLiteral("lblCount"), QStringLiteral("候选人数:0人"),
                    typeface(QStringLiteral("华文新魏"), 21.75, true), blue);

    m_logBox = new QTextEdit(this);
    m_logBox->setObjectName(QStringLiteral("txtLog"));
    m_logBox->setAccessibleName(QStringLiteral("抽取记录"));
    m_logBox->setReadOnly(true);
    m_logBox->setFocusPolicy(Qt::NoFocus);
    m_logBox->setFont(typeface(QStringLiteral("宋体"), 12));
    m_logBox->setFrameShape(QFrame::NoFrame);
    m_logBox->viewport()->setAutoFillBackground(false);
    m_logBox->setAttribute(Qt::WA_TranslucentBackground);
    // 240, 8160, 6615 and 4215 twips give a 441×281 px box at (16, 544), the same on every screen
    // size.
    m_logBox->setGeometry(240 / kTwipsPerPixel, 8160 / kTwipsPerPixel, 6615 / kTwipsPerPixel, 4215 / kTwipsPerPixel);

    connect(&m_session, &DrawSession::displayChanged, this, &FullScreenWindow::showDisplayText);
    connect(&m_session, &DrawSession::displayColorChanged, this, &FullScreenWindow::showDisplayColor);
    // The outline is off while the text rolls and back on once the roll stops, a timed roll ends
    // or a result is fixed.
    connect(&m_session, &DrawSession::rollStarted, m_display, [this] { m_display->setOutlineWanted(false); });
    for (auto stopped : {&DrawSession::rollStopped, &DrawSession::timedRollFinished})
        connect(&m_session, stopped, m_display, [this] { m_display->setOutlineWanted(true); });
    connect(&m_session, &DrawSession::resultFixed, m_display, [this] { m_display->setOutlineWanted(true); });
    // A second resultFixed connection passes only the display text to the log.
    connect(&m_session, &DrawSession::resultFixed, this,
            [this](const DrawSession::Result &result) { resultFixed(result.display); });
    // Every change to the candidate model's rows (inserted, removed or reset) updates the count.
    const QAbstractItemModel *candidates = &m_session.pool().candidates();
    connect(candidates, &QAbstractItemModel::rowsInserted, this, &FullScreenWindow::refreshCount);
    connect(candidates, &QAbstractItemModel::rowsRemoved, this, &FullScreenWindow::refreshCount);
    connect(candidates, &QAbstractItemModel::modelReset, this, &FullScreenWindow::refreshCount);

    // The clock title is rebuilt once a second; a precise timer keeps the ticks close to whole
    // seconds.
    m_titleTimer.setTimerType(Qt::PreciseTimer);
    m_titleTimer.setInterval(1000);
    connect(&m_titleTimer, &QTimer::timeout, this, &FullScreenWindow::refreshTitle);
    m_titleTimer.start();

    // Brings the count, colour and text in line with a session that may already be running when
    // the window is made.
    refreshCount();
    showDisplayColor(m_session.displayColor());
    showDisplayText();
    m_badge = new CommitmentBadge(this, CommitmentBadge::Placement::TopRight);
    // The window covers the primary screen until showOn() picks one; resizeEvent then lays out
    // every part.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

FullScreenWindow::~FullScreenWindow() = default;

void FullScreenWindow::useUserSetting()
{
    const Settings &settings = m_context.settings;
    using SettingsSchema::Key;
    // Only a stored value of exactly 1 turns the custom background on; a missing or unparsable
    // value counts as 0.
    const bool own = SettingValue::toInt(settings.read(Key::IfUseOwnBackground)).value_or(0) == 1;
    // Everything first goes back to the built-in state, so switching the setting off, or a picture
    // that fails to load, leaves nothing of an earlier custom background.
    m_drawBox.reset();
    m_custom->hide();
    m_display->setBackdrop(builtInBackground());
    if (own) {
        const QString name = settings.read(Key::Background);
        if (!name.isEmpty()) {
            // A picture that went missing or cannot be read leaves the built-in background.
            const QPixmap picture(QDir(m_context.paths.pictureFolder()).filePath(QFileInfo(name).fileName()));
            if (!picture.isNull()) {
                m_custom->setPixmap(picture);
                // The picture fills the window, and resizeEvent keeps it that way while it is
                // visible.
                m_custom->setGeometry(rect());
                m_custom->lower();
                m_custom->show();
                // Nothing is known of the picture's colours behind the text: always outlined.
                m_display->setBackdrop({});
            }
        }
        // The draw box is read whether or not the picture loaded.
        const std::optional<int> left = storedPixels(settings, Key::BackgroundLX);
        const std::optional<int> top = storedPixels(settings, Key::BackgroundLY);
        const std::optional<int> width = storedPixels(settings, Key::BackgroundX);
        const std::optional<int> height = storedPixels(settings, Key::BackgroundY);
        // A box needs all four values and some room; a partial one would place the text nowhere
        // the operator drew.
        if (left && top && width && height && *width > 0 && *height > 0)
            m_drawBox = QRect(*left, *top, *width, *height);
    }
    // Re-fits and re-centres the display for the new draw box, or for the whole window when there
    // is none.
    placeDisplay();
}

void FullScreenWindow::showOn(QScreen *screen)
{
    // Falls back to the primary screen; with no screen at all, the current geometry stays.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    // The title is refreshed at once rather than after up to a second of timer delay.
    refreshTitle();
    showFullScreen();
    raise();
    activateWindow();
    // Every child refuses focus, so the window itself takes it and Space and Esc reach
    // keyPressEvent.
    setFocus();
}

int FullScreenWindow::fittingPointSize(const QFont &font, const QString &text, int wanted,
                                       const std::optional<QRect> &box)
{
    // Without a box the size is never limited; an empty text has nothing to measure.
    if (!box || text.isEmpty())
        return wanted;
    QFont f(font);
    // Measures the single-line text at the given size against both box dimensions, reusing one
    // copy of the font.
    const auto fits = [&](int size) {
        f.setPointSize(size);
        const QSize needed = QFontMetrics(f).size(Qt::TextSingleLine, text);
        return needed.width() <= box->width() && needed.height() <= box->height();
    };
    if (fits(wanted))
        return wanted;
    // The largest size that fits; the text never goes below one point.
    int low = 1;
    int high = wanted;
    // Binary search keeps low as the largest size taken to fit (1 is assumed) and high as the
    // smallest known not to. Example: wanted 99 does not fit and the box fits up to 40; the
    // middles 50, 25, 37, 43, 40 and 41 leave low 40 and high 41.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

void FullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
        emit leaveRequested();
        return;
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding Space neither restarts nor confirms again and again.
        if (!event->isAutoRepeat())
            spacePressed();
        return;
    case Qt::Key_L:
        if (control) {
            changePointSize(2);
            return;
        }
        break;
    case Qt::Key_M:
        if (control) {
            changePointSize(-2);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The Enter key gives the same character as Ctrl+M.
        changePointSize(-2);
        return;
    default:
        break;
    }
    // Unhandled keys, including L or M without Ctrl, go to QWidget's default handling.
    QWidget::keyPressEvent(event);
}

void FullScreenWindow::closeEvent(QCloseEvent *event)
{
    // The window lives for the whole run; the system's close only hides it.
    event->ignore();
    hide();
}

void FullScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPalette background = palette();
    // The gradient's coordinates are in pixels, so it is rebuilt for every new height; auto-fill
    // paints the window with this palette brush.
    QLinearGradient gradient(0, 0, 0, height());
    const QList<QColor> stops = builtInBackground();
    gradient.setColorAt(0, stops.first());
    gradient.setColorAt(1, stops.last());
    background.setBrush(QPalette::Window, gradient);
    setPalette(background);
    if (m_custom->isVisible())
        m_custom->setGeometry(rect());
    // A new size re-centres the count once more.
    m_countPlaced = false;
    placeFixedParts();
    placeDisplay();
}

void FullScreenWindow::spacePressed()
{
    // Any candidates will do: a number range has no name file behind it.
    if (m_session.candidateCount() == 0) {
        // Without candidates, Space only warns and never touches the session.
        m_context.messages.warning(QStringLiteral("还没有选定姓名文件,无法进行抽取"));
        return;
    }
    // Space starts when the session allows it and otherwise confirms; when the session allows
    // neither, nothing happens.
    if (m_session.canStart()) {
        m_session.start();
    } else if (m_session.canConfirm()) {
        // m_confirming marks the confirm() call, so a resultFixed emitted during it is logged; a
        // result fixed outside this window arrives while the flag is false.
        m_confirming = true;
        m_session.confirm();
        m_confirming = false;
    }
}

void FullScreenWindow::resultFixed(const QString &display)
{
    // Only the results fixed from this window go into its log.
    if (!m_confirming)
        return;
    // Each entry holds the clock time, the name source and the result, newest first; the whole log
    // is rewritten into the box every time.
    m_log.prepend(m_context.clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("   从 ")
                  + m_session.nameSource() + QStringLiteral(" 抽到 ") + display);
    m_logBox->setPlainText(m_log.join(u'\n'));
}

void FullScreenWindow::changePointSize(int delta)
{
    // At 1 point, shrinking is ignored; from 2 points, a step of -2 is clamped to 1. Growing has
    // no ceiling here, but a draw box still caps the shown size.
    if (delta < 0 && m_pointSize < 2)
        return;
    m_pointSize = qMax(1, m_pointSize + delta);
    placeDisplay();
}

void FullScreenWindow::showDisplayText()
{
    // Only ReadableText's shown part of the session display is set, then refitted, since a longer
    // text may no longer fit the draw box.
    m_display->setText(ReadableText::shownPart(m_session.display()));
    placeDisplay();
}

void FullScreenWindow::showDisplayColor(quint32 color)
{
    QPalette palette = m_display->palette();
    // The session's colour is a BGR integer, converted by BgrColor.
    palette.setColor(QPalette::WindowText, BgrColor::toColor(color));
    m_display->setPalette(palette);
}

void FullScreenWindow::refreshCount()
{
    // adjustSize() resizes the count, but its left edge stays where placeFixedParts() first put
    // it.
    m_count->setText(QStringLiteral("候选人数:%1人").arg(m_session.candidateCount()));
    m_count->adjustSize();
}

void FullScreenWindow::refreshTitle()
{
    // The window title and the on-screen title share one clock text.
    const QString title = MessageMeans::clockTitle(m_context.clock.now());
    setWindowTitle(title);
    m_title->setText(title);
    m_title->adjustSize();
}

void FullScreenWindow::placeDisplay()
{
    QFont f = m_display->font();
    // The font keeps its family; only its size follows the fit for the current text.
    f.setPointSize(fittingPointSize(f, m_display->text(), m_pointSize, m_drawBox));
    m_display->setFont(f);
    m_display->adjustSize();
    const QRect area = m_drawBox.value_or(rect());
    // Inside a draw box the label never reaches past it, whatever the font's margins.
    const QSize size = m_drawBox ? m_display->size().boundedTo(area.size()) : m_display->size();
    m_display->resize(size);
    m_display->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void FullScreenWindow::placeFixedParts()
{
    m_hint->adjustSize();
    // The hint sits 13 px above the window's bottom edge, centred across it.
    const int hintTop = height() - m_hint->height() - kHintGap;
    m_hint->move((width() - m_hint->width()) / 2, hintTop);
    // The count is centred once for the screen; its later texts keep that left edge.
    if (!m_countPlaced) {
        // The count goes 18 px above the hint.
        m_count->move((width() - m_count->width()) / 2, hintTop - m_count->height() - kCountGap);
        m_countPlaced = true;
    }
}
