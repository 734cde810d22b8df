/*
 * Runs a full-screen prize stage on a red gradient in two modes chosen through PrizeShow. In
 * picture rolling mode it mirrors the prize PrizeDraw is currently showing; in golden egg mode,
 * three painted eggs hide the prize until one is clicked, smashEgg() decides it, and a crack
 * animation plays before the reveal. refresh() alone decides what is visible and which photo, name
 * and not-found text appear; signals from PrizeDraw, PrizeShow and PhotoCache call it, and it does
 * nothing while the window is hidden. GiftLayout::forScreen() scales the design's coordinates to
 * the window, placeAll() applies them, and an application-wide event filter sends the window's
 * keys to handleKey() whichever child has focus.
 */
#include "GiftWindow.h"
#include "TitleFollower.h"

#include "AppContext.h"
#include "CachedTextLabel.h"
#include "MessageMeans.h"
#include "PhotoCache.h"
#include "Platform.h"
#include "PrizeDraw.h"
#include "PrizeShow.h"
#include "WhenChecked.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The design in pixels at 96 dpi (twips / 15).
constexpr double kDesignCentreX = 720;
constexpr double kDesignCentreY = 450;
// Egg rectangles in design pixels; forScreen() scales their offsets from the design centre around
// the screen's centre.
constexpr QRectF kDesignEggs[3] = {{224, 288, 209, 265}, {600, 288, 209, 265}, {984, 280, 209, 265}};
constexpr QSizeF kDesignPicture{313, 311};
constexpr double kNameGap = 17; // 255 twips below the picture
// About 13.3 design pixels, kept fractional until it is scaled.
constexpr double kTipMargin = 200 / 15.; // 200 twips above the screen's bottom

// Font families are tried in order, so a machine without the first falls back to the next, down to
// a Noto CJK face.
const QStringList kSongti{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                          QStringLiteral("Noto Sans CJK SC")};
const QStringList kXinwei{QStringLiteral("华文新魏"), QStringLiteral("STXinwei"), QStringLiteral("Noto Sans CJK SC")};

// The stage's red gradient, top, middle and bottom.
QList<QColor> stageColours()
{
    // These three stops sit at 0, 0.55 and 1 of the height in paintEvent and also form the name
    // label's backdrop.
    return {QColor(150, 8, 16), QColor(214, 36, 36), QColor(120, 6, 12)};
}

QColor stageTextColour()
{
    return QColor(255, 244, 214);
}

QColor toQColor(quint32 bgr)
{
    // The lowest byte is red: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QFont fontOf(const QStringList &families, double points, bool bold = false)
{
    QFont font;
    font.setFamilies(families);
    // Sizes below 1 point are raised to 1, so a zero scale never yields an invalid size.
    font.setPointSizeF(std::max(points, 1.0));
    font.setBold(bold);
    return font;
}

// A golden egg: a yellow egg with a black outline, the red character "彩" and a red and gold
// ribbon bow over its lower part. Only the egg itself takes clicks.
class EggButton : public QAbstractButton
{
public:
    EggButton(int number, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("Egg%1").arg(number));
        setText(QStringLiteral("彩"));
        setAccessibleName(QStringLiteral("金蛋%1").arg(number));
        setCursor(Qt::PointingHandCursor);
    }

    // 0: whole; towards 1 the shell cracks further.
    void setCrack(double crack)
    {
        m_crack = crack;
        update();
    }

protected:
    // A click counts only inside the ellipse, so the corners of the square widget round the egg do
    // nothing.
    bool hitButton(const QPoint &pos) const override
    {
        QPainterPath egg;
        egg.addEllipse(QRectF(rect()));
        return egg.contains(QPointF(pos));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by 1.5 px so the 2 px outline stays inside the widget.
        const QRectF egg = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        // The light spot sits up and to the left of the centre, so the egg looks lit from there.
        QRadialGradient shine(egg.center() - QPointF(egg.width() * 0.18, egg.height() * 0.22), egg.width() * 0.75);
        shine.setColorAt(0, QColor(255, 251, 190));
        shine.setColorAt(1, QColor(236, 184, 18));
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(shine);
        painter.drawEllipse(egg);

        // The ribbon round the lower part, kept inside the shell.
        QPainterPath shell;
        shell.addEllipse(egg);
        painter.save();
        painter.setClipPath(shell);
        // The band covers 66% to 77% of the egg's height; gold stripes take its top and bottom
        // 15%.
        const QRectF band(egg.left(), egg.top() + egg.height() * 0.66, egg.width(), egg.height() * 0.11);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(212, 20, 30));
        painter.drawRect(band);
        painter.setBrush(QColor(255, 205, 40));
        painter.drawRect(QRectF(band.left(), band.top(), band.width(), band.height() * 0.15));
        painter.drawRect(QRectF(band.left(), band.bottom() - band.height() * 0.15, band.width(), band.height() * 0.15));
        painter.restore();

        // The bow on the ribbon.
        const QPointF knot(band.center());
        // Each bow wing is a triangle 22% of the egg's width wide and three band heights tall,
        // with its point at the band's centre.
        const double w = egg.width() * 0.22;
        const double h = band.height() * 1.5;
        painter.setPen(QPen(QColor(255, 205, 40), 1.5));
        painter.setBrush(QColor(200, 16, 26));
        QPolygonF left{knot, knot + QPointF(-w, -h), knot + QPointF(-w, h)};
        QPolygonF right{knot, knot + QPointF(w, -h), knot + QPointF(w, h)};
        painter.drawPolygon(left);
        painter.drawPolygon(right);
        painter.drawEllipse(knot, h * 0.35, h * 0.35);

        QFont font = fontOf(kSongti, 12, true);
        // A pixel size of 36% of the egg's height replaces the 12-point size, so the character
        // scales with the egg; it is centred in the part above the ribbon.
        font.setPixelSize(std::max(1, int(egg.height() * 0.36)));
        painter.setFont(font);
        painter.setPen(QColor(220, 0, 0));
        painter.drawText(QRectF(egg.left(), egg.top(), egg.width(), egg.height() * 0.66), Qt::AlignCenter, text());

        if (m_crack > 0) {
            // A jagged crack runs down from the top as the hammer falls.
            QPolygonF crack;
            constexpr int teeth = 8;
            // The crack grows in 8 steps down to 90% of the height. Example: crack 0.5 gives 4
            // teeth, that is 5 zigzag points reaching 45% of the way down; any crack above 0 shows
            // at least one tooth.
            const int reached = std::max(1, int(teeth * m_crack));
            for (int i = 0; i <= reached; ++i) {
                const double side = (i % 2 == 0 ? -1 : 1) * egg.width() * 0.07;
                crack << QPointF(egg.center().x() + side, egg.top() + egg.height() * 0.9 * i / teeth);
            }
            painter.setPen(QPen(QColor(60, 30, 0), std::max(2.0, egg.width() * 0.02)));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(crack);
        }
    }

private:
    double m_crack = 0;
};

// The space bar and the other keys belong to the window, whichever control has the focus.
bool isOwnKey(const QKeyEvent *event)
{
    const int key = event->key();
    // Ctrl matters only for L, M and C; Esc, Space, Return and Enter belong to the window with or
    // without it.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    return key == Qt::Key_Escape || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter
        || (ctrl && (key == Qt::Key_L || key == Qt::Key_M || key == Qt::Key_C));
}
} // namespace

GiftLayout GiftLayout::forScreen(const QSize &screen)
{
    GiftLayout layout;
    // Both axes use the smaller ratio, so the design keeps its proportions and fits inside the
    // screen; an empty screen gives 0.
    const double scale = std::max(
        0.0, std::min(screen.width() / double(designSize.width()), screen.height() / double(designSize.height())));
    layout.scale = scale;
    const double centreX = screen.width() / 2.0;
    const double centreY = screen.height() / 2.0;
    for (size_t i = 0; i < layout.eggs.size(); ++i) {
        const QRectF &egg = kDesignEggs[i];
        // Example at scale 1.5: the first egg's left edge lies (224 − 720) × 1.5 = −744 px from
        // the screen's centre, and its width is 209 × 1.5 ≈ 314 px.
        layout.eggs[i] = QRect(qRound(centreX + (egg.x() - kDesignCentreX) * scale),
                               qRound(centreY + (egg.y() - kDesignCentreY) * scale), qRound(egg.width() * scale),
                               qRound(egg.height() * scale));
    }
    const QSize picture(qRound(kDesignPicture.width() * scale), qRound(kDesignPicture.height() * scale));
    // The picture is centred on the screen; the name line goes below it and the tip's bottom edge
    // above the screen's bottom, with both gaps scaled.
    layout.picture =
        QRect(QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2), picture);
    layout.nameTop = layout.picture.y() + layout.picture.height() + qRound(kNameGap * scale);
    layout.tipBottom = screen.height() - qRound(kTipMargin * scale);
    return layout;
}

GiftWindow::GiftWindow(AppContext &context, PrizeDraw &draw, PrizeShow &show, PhotoCache &photos, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_context(context)
    , m_draw(draw)
    , m_show(show)
    , m_photos(photos)
{
    setObjectName(QStringLiteral("Frmgift"));
    setWindowTitle(MessageMeans::titleText());

    // Blue on the red stage reads at 1.5:1; the stage's own cream stands above 4.5:1 on every
    // part of it.
    auto blueText = [](QLabel *label) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, stageTextColour());
        label->setPalette(palette);
    };

    m_titleLine = new QLabel(MessageMeans::titleText(), this);
    m_titleLine->setObjectName(QStringLiteral("lblTitle"));
    m_titleLine->setAccessibleName(QStringLiteral("标题"));
    m_titleLine->setFont(fontOf(kSongti, 14.25));
    blueText(m_titleLine);

    m_rollingMode = new QRadioButton(QStringLiteral("图片滚动模式"), this);
    m_rollingMode->setObjectName(QStringLiteral("optRolling"));
    m_rollingMode->setAccessibleName(m_rollingMode->text());
    m_eggMode = new QRadioButton(QStringLiteral("砸金蛋模式"), this);
    m_eggMode->setObjectName(QStringLiteral("optEggs"));
    m_eggMode->setAccessibleName(m_eggMode->text());
    for (QRadioButton *option : {m_rollingMode, m_eggMode}) {
        option->setAutoFillBackground(true);
        // The options take no focus, so Space never toggles them.
        option->setFocusPolicy(Qt::NoFocus);
    }
    // Checking an option, by a click or an assistive toggle, chooses its mode.
    whenChecked(m_rollingMode, this, [this] { m_show.setMode(PrizeShow::Mode::PictureRolling); });
    whenChecked(m_eggMode, this, [this] { m_show.setMode(PrizeShow::Mode::GoldenEgg); });

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setAccessibleName(QStringLiteral("奖品照片"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAutoFillBackground(true);
    // The picture can take focus, and handleKey() moves focus there on Space so no other control
    // keeps it.
    m_picture->setFocusPolicy(Qt::StrongFocus);
    QPalette yellow = m_picture->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    m_picture->setPalette(yellow);
    // As a child of the picture, the not-found text moves and hides with it; placeAll() sizes it
    // to the picture's rect.
    m_notFound = new QLabel(PrizeDraw::notFoundText(), m_picture);
    m_notFound->setObjectName(QStringLiteral("Label2"));
    m_notFound->setAccessibleName(PrizeDraw::notFoundText());
    m_notFound->setAlignment(Qt::AlignCenter);
    m_notFound->setWordWrap(true);
    m_notFound->hide();

    m_name = new CachedTextLabel(QString(), this);
    m_name->setObjectName(QStringLiteral("Label1"));
    // No fixed name: the drawn prize is the text a screen reader reads; the role goes in the
    // description.
    m_name->setAccessibleDescription(QStringLiteral("奖品名称"));
    m_name->setAlignment(Qt::AlignCenter);
    // The stage gradient is given to the name label as its backdrop.
    m_name->setBackdrop(stageColours());

    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("lblTip"));
    m_tip->setAccessibleName(QStringLiteral("提示"));
    m_tip->setFont(fontOf(kXinwei, 15, true));
    m_tip->setAlignment(Qt::AlignCenter);
    m_tip->setWordWrap(true);
    blueText(m_tip);

    for (int i = 0; i < 3; ++i) {
        auto *egg = new EggButton(i + 1, this);
        connect(egg, &QAbstractButton::clicked, this, [this, egg] {
            // The prize is decided on the click; only its reveal waits for the smash.
            m_smashing = egg;
            // m_smashing is set before smashEgg(), so a refresh() the reveal sets off keeps only
            // this egg visible and the picture and name hidden until finishSmash().
            const PrizeDraw::Error error = m_show.smashEgg();
            if (error != PrizeDraw::Error::None) {
                m_smashing = nullptr;
                m_context.messages.warning(PrizeDraw::warningText(error));
                return;
            }
            // The egg's place is saved because the shake moves it; finishSmash() puts it back.
            m_smashHome = egg->pos();
            m_smash->start();
        });
        m_eggs[size_t(i)] = egg;
    }

    m_smash = new QVariantAnimation(this);
    m_smash->setStartValue(0.0);
    m_smash->setEndValue(1.0);
    // The animation runs from 0 to 1 over smashMilliseconds, and each value drives both the crack
    // and the shake.
    m_smash->setDuration(smashMilliseconds);
    connect(m_smash, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Values that arrive after finishSmash() has cleared the egg are ignored.
        if (!m_smashing)
            return;
        const double progress = value.toDouble();
        static_cast<EggButton *>(m_smashing)->setCrack(progress);
        // The egg shakes under the blows, less as it gives way.
        const double swing = std::sin(progress * 6 * 3.14159265358979) * 0.06 * m_smashing->width() * (1 - progress);
        m_smashing->move(m_smashHome + QPoint(qRound(swing), 0));
    });
    // Reaching the end reveals the prize through finishSmash().
    connect(m_smash, &QVariantAnimation::finished, this, &GiftWindow::finishSmash);

    connect(&m_show, &PrizeShow::modeChanged, this, &GiftWindow::modeChanged);
    connect(&m_show, &PrizeShow::eggsShownChanged, this, &GiftWindow::refresh);
    connect(&m_show, &PrizeShow::revealedChanged, this, &GiftWindow::refresh);
    connect(&m_show, &PrizeShow::nameFontSizeChanged, this, &GiftWindow::applyNameFont);
    // The mirror follows every change of the prize window's shown prize as it happens.
    connect(&m_draw, &PrizeDraw::shownChanged, this, [this] {
        // Only rolling mode mirrors the shown prize; in egg mode, revealed() is what counts.
        if (m_show.mode() == PrizeShow::Mode::PictureRolling)
            refresh();
    });
    connect(&m_draw, &PrizeDraw::rollingChanged, this, [this](bool rolling) {
        // Once a roll stops, refresh() may decode the photo directly, so a photo still pending is
        // loaded at once.
        if (!rolling && m_photoPending)
            refresh();
    });
    connect(&m_photos, &PhotoCache::photoReady, this, [this](const QString &path) {
        // A decoded photo matters only if it is still the one the shown prize needs.
        if (m_photoPending && m_draw.shown().photo == path)
            refresh();
    });

    // Each title TitleFollower reports through copied replaces the title line's text.
    m_title = new TitleFollower(*this);
    connect(m_title, &TitleFollower::copied, this, [this](const QString &title) {
        m_titleLine->setText(title);
        m_titleLine->adjustSize();
    });

    // Installed on the application, so the events of every child reach eventFilter(); the
    // destructor removes it.
    qApp->installEventFilter(this);

    // The name colour is held as BGR; applyNameFont() converts it and fits the name.
    m_nameColor = 0xFF0000;
    applyNameFont();
    // The design size gives a layout before the window is first shown; resizeEvent replaces it.
    resize(GiftLayout::designSize);
    m_layout = GiftLayout::forScreen(size());
    modeChanged();
    placeAll();
}

GiftWindow::~GiftWindow()
{
    qApp->removeEventFilter(this);
}

void GiftWindow::showOn(QScreen *screen)
{
    QScreen *target = screen ? screen : QGuiApplication::primaryScreen();
    if (target) {
        setScreen(target);
        setGeometry(target->geometry());
    }
    // Brings the options and the tip in line with a mode that may have changed while the window
    // was hidden.
    modeChanged();
    showFullScreen();
    raise();
    activateWindow();
    // refresh() and the prefetch run after showFullScreen(), because both do nothing while the
    // window is hidden.
    refresh();
    prefetchPhotos();
}

void GiftWindow::prefetchPhotos()
{
    constexpr int kLookups = 5000;
    // Decodes at the picture's current size and pixel ratio, the same values refresh() looks
    // photos up with.
    if (isVisible())
        m_photos.prefetch(m_draw.photoPaths(kLookups), m_picture->size(), m_picture->devicePixelRatioF());
}

void GiftWindow::setTitleSource(std::function<QString()> source)
{
    m_title->follow(std::move(source));
}

void GiftWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    const QList<QColor> stage = stageColours();
    background.setColorAt(0, stage.at(0));
    background.setColorAt(0.55, stage.at(1));
    background.setColorAt(1, stage.at(2));
    painter.fillRect(rect(), background);
    // A thin gold frame round the stage.
    painter.setPen(QPen(QColor(250, 200, 60), std::max(2.0, 6 * m_layout.scale)));
    const double inset = 10 * m_layout.scale;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void GiftWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes every position and the picture's size, so the layout, the placement and
    // the photo prefetch are all redone.
    m_layout = GiftLayout::forScreen(size());
    placeAll();
    prefetchPhotos();
}

void GiftWindow::closeEvent(QCloseEvent *event)
{
    // A close request (Alt+F4) only hides the window; the prize window comes back with it, so
    // the program is never left without a window to use.
    event->ignore();
    leave();
}

bool GiftWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only events for widgets inside this window are handled here; everything else passes through.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    if (m_smashing && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        // Any key or click skips the smash; Esc still leaves.
        finishSmash();
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (!escape)
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Own keys are consumed here, before the focused child sees them.
        if (isOwnKey(key))
            return handleKey(key);
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+C and the space bar go to the window, not to the focused control.
        if (isOwnKey(static_cast<QKeyEvent *>(event))) {
            // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of
            // triggering a shortcut, and that KeyPress then comes through this filter.
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && (watched == m_picture || watched == m_notFound)) {
        // A click on the revealed prize brings the eggs back.
        m_show.showEggsAgain();
        // showEggsAgain() runs in both modes; only in egg mode is the click consumed, while in
        // rolling mode it still reaches the picture.
        return m_show.mode() == PrizeShow::Mode::GoldenEgg;
    }
    return QWidget::eventFilter(watched, event);
}

bool GiftWindow::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        leave();
    } else if (key == Qt::Key_Space) {
        // Space acts only in rolling mode; in egg mode the eggs take clicks instead.
        if (m_show.mode() == PrizeShow::Mode::PictureRolling) {
            m_picture->setFocus();
            const PrizeDraw::Error error = m_show.pressSpace();
            if (error != PrizeDraw::Error::None)
                m_context.messages.warning(PrizeDraw::warningText(error));
        }
    } else if (key == Qt::Key_L) {
        m_show.growNameFont();
    } else if (key == Qt::Key_M || key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_show.shrinkNameFont();
    } else if (key == Qt::Key_C) {
        chooseNameColor();
    }
    // Every own key is consumed, even one that does nothing in the current mode.
    return true;
}

void GiftWindow::finishSmash()
{
    if (!m_smashing)
        return;
    // m_smashing is cleared first, so the animation's later values and a repeated call are ignored
    // and refresh() stops keeping only this egg on screen.
    QAbstractButton *egg = std::exchange(m_smashing, nullptr);
    m_smash->stop();
    static_cast<EggButton *>(egg)->setCrack(0);
    egg->move(m_smashHome);
    // With m_smashing clear, refresh() shows the revealed prize.
    refresh();
}

void GiftWindow::leave()
{
    // The smash is finished first, so the egg is whole and back in place.
    finishSmash();
    // The next audience starts from whole eggs, not from the last one's prize.
    m_show.showEggsAgain();
    hide();
    // Once hidden, the window skips all refreshes until showOn().
    emit prizeWindowRequested();
}

void GiftWindow::modeChanged()
{
    const bool rolling = m_show.mode() == PrizeShow::Mode::PictureRolling;
    {
        // The options' signals are blocked while they are set to match the mode, so no check
        // handler calls setMode() back.
        const QSignalBlocker rollingBlocker(m_rollingMode);
        const QSignalBlocker eggBlocker(m_eggMode);
        m_rollingMode->setChecked(rolling);
        m_eggMode->setChecked(!rolling);
    }
    m_tip->setText(PrizeShow::tipText(m_show.mode()));
    placeTip();
    // In egg mode, the hand cursor over the picture shows that a click brings the eggs back.
    const Qt::CursorShape pointer = rolling ? Qt::ArrowCursor : Qt::PointingHandCursor;
    m_picture->setCursor(pointer);
    m_notFound->setCursor(pointer);
    refresh();
}

void GiftWindow::refresh()
{
    // Hidden, the window looks nothing up; showOn() refreshes it.
    if (!isVisible())
        return;
    const bool rolling = m_show.mode() == PrizeShow::Mode::PictureRolling;
    // Mid-smash in egg mode, only the egg being smashed stays visible.
    if (m_smashing && !rolling) {
        for (QAbstractButton *egg : m_eggs)
            egg->setVisible(egg == m_smashing);
        m_picture->hide();
        m_name->hide();
        return;
    }
    // Eggs are shown only in egg mode and only while PrizeShow says so; otherwise the picture
    // takes their place.
    const bool eggs = !rolling && m_show.eggsShown();
    for (QAbstractButton *egg : m_eggs)
        egg->setVisible(eggs);
    m_picture->setVisible(!eggs);
    // A name size of 0 hides the name.
    m_name->setVisible(!eggs && m_show.nameFontSize() > 0);
    if (eggs) {
        // Nothing of the last prize waits behind the eggs to flash up with the next one.
        m_picture->clear();
        m_notFound->hide();
        m_name->setText(QString());
        return;
    }

    // Rolling mode shows PrizeDraw's current prize; egg mode shows the one PrizeShow revealed.
    const PrizeShown &shown = rolling ? m_draw.shown() : m_show.revealed();
    QPixmap photo;
    m_photoPending = false;
    if (shown.photo) {
        const qreal ratio = m_picture->devicePixelRatioF();
        // Outside a running roll, the photo is decoded at once if it is not cached.
        if (!(rolling && m_draw.isRolling())) {
            photo = m_photos.pixmap(*shown.photo, m_picture->size(), ratio);
        } else if (const std::optional<QPixmap> found = m_photos.find(*shown.photo, m_picture->size(), ratio)) {
            photo = *found;
        } else {
            // A running roll never waits for a decode; the worker's photo comes in by itself.
            m_photoPending = true;
            m_photos.request(*shown.photo, m_picture->size(), ratio);
        }
    }
    if (photo.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(photo);
    // The not-found text shows when the prize asks for it, or when a photo was wanted and is not
    // pending yet came back empty.
    m_notFound->setVisible(shown.notFoundVisible || (shown.photo && !m_photoPending && photo.isNull()));
    // The name is set and refitted only when it changes, so repeated frames of the same prize run
    // no font search.
    if (m_name->text() != shown.name) {
        m_name->setText(shown.name);
        fitName();
    }
}

void GiftWindow::placeAll()
{
    // A zero scale, from an empty window, is treated as 1.
    const double scale = m_layout.scale > 0 ? m_layout.scale : 1.0;
    // The design's sizes are for its reference screen; a projector's screen gets them in
    // proportion, never smaller.
    const double grow = std::max(1.0, scale);
    m_titleLine->setFont(fontOf(kSongti, 14.25 * grow));
    m_tip->setFont(fontOf(kXinwei, 15 * grow, true));
    for (QRadioButton *option : {m_rollingMode, m_eggMode})
        option->setFont(fontOf(kSongti, 15 * grow, true));
    m_titleLine->adjustSize();
    m_titleLine->move(qRound(16 * scale), qRound(12 * scale));
    m_rollingMode->adjustSize();
    m_eggMode->adjustSize();
    // The options sit 6 px under the title, with the egg option 12 px to the right of the rolling
    // one.
    const int optionsTop = m_titleLine->geometry().bottom() + 6;
    m_rollingMode->move(m_titleLine->x(), optionsTop);
    m_eggMode->move(m_rollingMode->geometry().right() + 12, optionsTop);

    m_picture->setGeometry(m_layout.picture);
    // The not-found text covers the picture; its pixel limit is 96 × scale, for example 77 px at
    // scale 0.8.
    m_notFound->setGeometry(m_picture->rect());
    // 72 points at the design size, as far as its wrapped lines fit the box whole.
    m_notFound->setFont(fittingFont(fontOf(kSongti, 72), PrizeDraw::notFoundText(), qRound(96 * scale),
                                    m_notFound->contentsRect().size(), true));
    for (size_t i = 0; i < m_eggs.size(); ++i)
        m_eggs[i]->setGeometry(m_layout.eggs[i]);
    placeTip();
    fitName();
    // refresh() runs last, so the visible parts match the new geometry.
    refresh();
}

QFont GiftWindow::fittingFont(QFont font, const QString &text, int pixels, const QSize &room, bool wrapped)
{
    // Measures the text centred in a box as wide as the room and about a million pixels tall, so
    // wrapped lines are never cut off before their height is compared.
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const int flags = Qt::AlignCenter | (wrapped ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), QSize(room.width(), 1 << 20)), flags, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    // This is the same binary search as in the full-screen window: low is the largest size taken
    // to fit, starting at 1, so a text that never fits ends at 1 px. An empty text, or one that
    // fits at the maximum, returns the maximum directly.
    int low = 1;
    int high = std::max(1, pixels);
    if (text.isEmpty() || fits(high)) {
        font.setPixelSize(high);
        return font;
    }
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    font.setPixelSize(low);
    return font;
}

void GiftWindow::placeName()
{
    m_name->adjustSize();
    // Centred across the window, with its top on the layout's name line.
    m_name->move((width() - m_name->width()) / 2, m_layout.nameTop);
}

void GiftWindow::placeTip()
{
    // A fixed width 40 px under the window's lets the tip wrap; its bottom then sits on the
    // layout's tip line.
    m_tip->setFixedWidth(std::max(1, width() - 40));
    m_tip->adjustSize();
    m_tip->move((width() - m_tip->width()) / 2, m_layout.tipBottom - m_tip->height());
}

int GiftWindow::namePixelSize(int points) const
{
    // The design's 24 points were drawn for a monitor seen from its desk; on the stage they
    // become a fourteenth of the screen's height (64 px on the 900-line reference screen, 77 on
    // 1080 lines), and Ctrl+L and Ctrl+M step from there in proportion.
    const int screenHeight = height() > 0 ? height() : GiftLayout::designSize.height();
    // Never below 1 px, so 0 points still yields a valid size.
    return std::max(1, qRound(points / double(PrizeShow::InitialNameFontSize) * screenHeight / 14.0));
}

void GiftWindow::fitName()
{
    const int points = m_show.nameFontSize();
    // At 0 points the name is not shown; Ctrl+L brings it back.
    if (points > 0) {
        // As large as asked, as far as the name fits between the screen's edges and above the tip.
        const QSize room(std::max(1, width() - qRound(80 * m_layout.scale)),
                         std::max(1, m_layout.tipBottom - m_tip->height() - m_layout.nameTop));
        const QFont font = fittingFont(fontOf(kSongti, points), m_name->text(), namePixelSize(points), room, false);
        // An equal font is not set again, which avoids a needless relayout.
        if (font != m_name->font())
            m_name->setFont(font);
    }
    placeName();
}

void GiftWindow::applyNameFont()
{
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, toQColor(m_nameColor));
    m_name->setPalette(palette);
    fitName();
    refresh();
}

void GiftWindow::chooseNameColor()
{
    // A cancelled dialog returns nothing and keeps the current colour.
    const std::optional<quint32> chosen = m_context.platform.dialogs->chooseColor(this, m_nameColor);
    if (!chosen)
        return;
    m_nameColor = *chosen;
    applyNameFont();
}
