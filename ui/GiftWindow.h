#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

struct AppContext;
class PhotoCache;
class PrizeDraw;
class PrizeShow;
class CachedTextLabel;
class QAbstractButton;
class QLabel;
class QRadioButton;
class QScreen;
class QVariantAnimation;
class TitleFollower;

// Where the full-screen prize window puts its parts on a screen of any size and shape. The
// design was drawn for 1440 x 900 pixels; other screens get it scaled by the smaller of the two
// ratios and centred, so the eggs and the picture stay whole and in proportion on a portrait
// screen, a projector or an ultra-wide monitor alike.
struct GiftLayout
{
    static constexpr QSize designSize{1440, 900};

    double scale = 1.0;
    std::array<QRect, 3> eggs;
    QRect picture;
    int nameTop = 0; // the name label's top, just below the picture
    int tipBottom = 0; // the tip line's bottom, just above the screen's bottom

    static GiftLayout forScreen(const QSize &screen);
};

// The full-screen prize window `Frmgift`: the picture-rolling mode mirrors the prize draw, the
// golden-egg mode reveals a prize per smashed egg (PrizeShow holds both modes' rules).
class GiftWindow : public QWidget
{
    Q_OBJECT

public:
    GiftWindow(AppContext &context, PrizeDraw &draw, PrizeShow &show, PhotoCache &photos, QWidget *parent = nullptr);
    ~GiftWindow() override;

    // Covers `screen` (the one the operator had the prize window on); the primary screen when null.
    void showOn(QScreen *screen);
    // Where the title comes from once a second (the main window's title).
    void setTitleSource(std::function<QString()> source);

    const GiftLayout &currentLayout() const { return m_layout; }
    // A clicked egg shakes and cracks this long before its prize shows; a key or click skips it.
    static constexpr int smashMilliseconds = 600;
    bool smashing() const { return m_smashing != nullptr; }
    // The name label's text colour, 0x00BBGGRR (Ctrl+C).
    quint32 nameColor() const { return m_nameColor; }

signals:
    // Esc or the close request: this window has hidden itself; the prize window should show.
    void prizeWindowRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void leave();
    void modeChanged();
    void refresh();
    void prefetchPhotos();
    void placeAll();
    void placeName();
    void placeTip();
    void applyNameFont();
    void fitName();
    int namePixelSize(int points) const;
    // `font` at `pixels`, or as much smaller as `text` needs to fit `room` (wrapped: on several lines).
    static QFont fittingFont(QFont font, const QString &text, int pixels, const QSize &room, bool wrapped);
    void chooseNameColor();
    void finishSmash();

    AppContext &m_context;
    PrizeDraw &m_draw;
    PrizeShow &m_show;
    PhotoCache &m_photos;
    TitleFollower *m_title = nullptr; // a child
    GiftLayout m_layout;
    quint32 m_nameColor = 0xFF0000; // blue
    bool m_photoPending = false;

    QLabel *m_titleLine = nullptr;
    QRadioButton *m_rollingMode = nullptr;
    QRadioButton *m_eggMode = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_notFound = nullptr;
    CachedTextLabel *m_name = nullptr;
    QLabel *m_tip = nullptr;
    std::array<QAbstractButton *, 3> m_eggs{};
    QVariantAnimation *m_smash = nullptr;
    QAbstractButton *m_smashing = nullptr; // the egg being smashed; its prize waits behind it
    QPoint m_smashHome;
};
