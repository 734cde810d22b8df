#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QLabel;

// A borderless message window: a filled rounded rectangle with one line of text, sized to the
// text (label width + 500 twips, 615 twips high) and centred on the screen.
class TipWindow : public QWidget
{
    Q_OBJECT

public:
    QString text() const;
    QLabel *label() const { return m_label; }

    static constexpr int kTwipsPerPixel = 15;
    static constexpr int kHeightTwips = 615;
    static constexpr int kExtraWidthTwips = 500;
    static constexpr int kTextOffsetTwips = 120;

protected:
    TipWindow(const QColor &fill, const QColor &textColor, bool bold, Qt::WindowFlags flags);
    // Takes the text, sizes the window to it and centres it on the screen.
    void placeText(const QString &text);
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QLabel *m_label = nullptr;
};

// Busy tip `Tip`: cyan, red text; stays on screen until hidden.
class BusyTip : public TipWindow
{
    Q_OBJECT

public:
    explicit BusyTip();
    void showText(const QString &text);
};

// Toast `Tip2`: red, yellow bold text, always on top. Shown at full opacity, then the opacity
// counter drops by 2 each step (nominally 1 ms) and the window hides itself after 127 steps.
class Toast : public TipWindow
{
    Q_OBJECT

public:
    explicit Toast();
    // While shown, a new text replaces the old one, recentres and starts again at full opacity.
    void showText(const QString &text);
    int opacityCounter() const { return m_counter; }
    bool fading() const { return m_fade.isActive(); }

signals:
    void faded();

private:
    void fadeStep();

    QTimer m_fade{this};
    int m_counter = 255;
};
