#pragma once

#include <QWidget>

struct AppContext;
class FloatingWindow;
class QLabel;
class QLineEdit;
class QSlider;

// The floating-window settings `frmoutset` ("悬浮窗设置"): text size, height, width, the two
// colours and the opacity of `Frmout`. Every change is applied to the floating window and kept
// by `Saveset` in section Xuanfuchuang.
class FloatingSettingsWindow : public QWidget
{
    Q_OBJECT

public:
    FloatingSettingsWindow(AppContext &context, FloatingWindow &floating, QWidget *parent = nullptr);
    ~FloatingSettingsWindow() override;

    // Start-up: the stored values go into the boxes, swatches and slider and onto the floating
    // window. A stored size that is not a positive number gives way to the design size, so the
    // window always stays usable.
    void applyStored();
    // Writes all six settings.
    bool storeSettings();

    // The leading number of a box's text, as typed ("12abc" is 12, "abc" is 0).
    static int numericValue(const QString &text);
    // A stored colour number: 0x00BBGGRR, or a system colour (high bit set, index below).
    static QColor resolveColor(qint32 stored, const QPalette &palette);

    void chooseBackColor();
    void chooseFontColor();
    void resetOpacity();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fontBoxChanged();
    void heightBoxChanged();
    void widthBoxChanged();
    void opacityMoved(int value);
    void stepBox(QLineEdit *box, int delta, bool save);
    void showSwatch(QLabel *swatch, qint32 stored);

    AppContext &m_context;
    FloatingWindow &m_floating;
    bool m_loading = false;

    QLineEdit *m_fontSize = nullptr;
    QLineEdit *m_height = nullptr;
    QLineEdit *m_width = nullptr;
    QLabel *m_backSwatch = nullptr;
    QLabel *m_fontSwatch = nullptr;
    QSlider *m_opacity = nullptr;
    qint32 m_backColor = 0;
    qint32 m_fontColor = 0;
};
