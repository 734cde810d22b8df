#pragma once

#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

struct AppContext;
class CachedTextLabel;
class DrawSession;
class CommitmentBadge;
class QLabel;
class QScreen;
class QTextEdit;

// The full-screen draw window `Form4`: the session's display in very large type for an
// audience, the candidate count, the log of the results fixed here (newest first) and a key
// hint. Space starts and confirms through the session; it keeps no draw state of its own.
//
// With the custom background on, the stored draw box (`Background_LX`... in twips) governs
// where the text goes: it is centred in the box and its type shrinks until it fits there.
class FullScreenWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultPointSize = 99; // the design's 99.75 pt, in whole points

    FullScreenWindow(AppContext &context, DrawSession &session, QWidget *parent = nullptr);
    ~FullScreenWindow() override;

    // Applies the custom background and draw box when "使用自定义全屏背景" is ticked; switched
    // off, the built-in background and the centred display come back.
    void useUserSetting();
    // Shows the window over the whole of `screen` (null: the primary screen).
    void showOn(QScreen *screen);

    int displayPointSize() const { return m_pointSize; }
    // The draw box in pixels, when one governs the display.
    std::optional<QRect> drawBox() const { return m_drawBox; }
    const QStringList &resultLog() const { return m_log; }

    // Where the display text goes: centred on the area (the draw box, else the whole window)
    // at the largest size not above `wanted` points whose text fits the draw box.
    static int fittingPointSize(const QFont &font, const QString &text, int wanted, const std::optional<QRect> &box);

    // A verifiable run's commitment before the first pick, its seed and salt after the run.
    CommitmentBadge &commitmentBadge() { return *m_badge; }

signals:
    // Esc: the main window takes over again.
    void leaveRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void spacePressed();
    void changePointSize(int delta);
    void showDisplayText();
    void showDisplayColor(quint32 color);
    void refreshCount();
    void refreshTitle();
    void placeDisplay();
    void placeFixedParts();
    void resultFixed(const QString &display);

    AppContext &m_context;
    CommitmentBadge *m_badge = nullptr;
    DrawSession &m_session;
    QTimer m_titleTimer{this};

    QLabel *m_custom = nullptr;
    QLabel *m_title = nullptr;
    CachedTextLabel *m_display = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_count = nullptr;
    QTextEdit *m_logBox = nullptr;

    int m_pointSize = DefaultPointSize;
    std::optional<QRect> m_drawBox;
    QStringList m_log;
    bool m_confirming = false;
    bool m_countPlaced = false;
};
