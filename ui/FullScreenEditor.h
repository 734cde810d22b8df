#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

struct AppContext;
class QFrame;
class QLabel;
class QPushButton;

// The layout editor `FrmSetFull`: a background picture for the full-screen window and the draw
// box its text goes into, dragged out over the whole screen. Both are stored in section System
// ("Background", "Background_LX"...) by "保存设置". The box is kept in twips, as stored.
class FullScreenEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TwipsPerPixel = 15;

    explicit FullScreenEditor(AppContext &context, QWidget *parent = nullptr);
    ~FullScreenEditor() override;

    // Takes the stored picture and box into the editor.
    void init();

    // The drag over the picture area, in twips from the screen's top-left corner.
    void buttonDown(Qt::MouseButton button, QPoint twips);
    void pointerMoved(QPoint twips);
    void buttonUp();

    QRect box() const { return m_box; }
    bool isSetting() const { return m_isSetting; }
    bool dragging() const { return m_tuoing; }
    const QString &pictureName() const { return m_pictureName; }

    void startSetting();
    void choosePicture();
    void save();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showBox();
    void endSetting();
    bool showPicture(const QString &name, QString *error);

    AppContext &m_context;
    QLabel *m_picture = nullptr;
    QFrame *m_shape = nullptr;
    QLabel *m_instruction = nullptr;
    QPushButton *m_setBox = nullptr;

    bool m_isSetting = false;
    bool m_tuoing = false;
    QPoint m_anchor;
    QString m_pictureName;
    QRect m_box{2700, 1860, 4275, 1755};
};
