#pragma once

#include <QPoint>
#include <QWidget>

struct AppContext;
class CachedTextLabel;
class DrawSession;
class CommitmentBadge;
class QLabel;

// The floating window `Frmout` ("悬浮窗"): a small frameless window above all others showing the
// session's display, so a draw can run beside a slide show. A double-click starts or stops the
// draw, a left drag moves it, a right click asks for the host's menu and "X" leaves the mode.
class FloatingWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr int DesignOpacity = 200;

    FloatingWindow(AppContext &context, DrawSession &session, QWidget *parent = nullptr);
    ~FloatingWindow() override;

    // Sizes in twips, as the settings store them; a non-positive one is not applied.
    void setHeightTwips(int twips);
    void setWidthTwips(int twips);
    void setBackColor(const QColor &color);
    void setTextColor(const QColor &color);
    // A non-positive size is not applied.
    void setTextPointSize(int points);
    // `toumingdu`: 50 (faint) to 255 (opaque).
    void setOpacity(int value);
    int opacityValue() const { return m_opacity; }
    int textPointSize() const;

    // Double-click: Start or Confirm through the session, or the empty-list warning.
    void toggleDraw();

    // A verifiable run's commitment before the first pick, its seed and salt after the run.
    CommitmentBadge &commitmentBadge() { return *m_badge; }

signals:
    // Right button released over the window: the host pops up its menu there.
    void menuRequested(const QPoint &globalPosition);
    // "X".
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool mouseEvent(QObject *watched, QEvent *event);
    void showDisplayText();

    AppContext &m_context;
    CommitmentBadge *m_badge = nullptr;
    DrawSession &m_session;
    CachedTextLabel *m_text = nullptr;
    QLabel *m_close = nullptr;
    int m_opacity = DesignOpacity;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
