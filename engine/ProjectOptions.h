#pragma once

#include <QObject>
#include <QString>

// What a project keeps of the main window besides the draw and the batch panel: the project's
// name, the auto-hide option, the layout button's caption, the mark of "居中" and the roll speed.
// The windows show and edit them here, and a project file is written from and read into this
// object, so a save or load needs no window.
class ProjectOptions : public QObject
{
    Q_OBJECT

public:
    explicit ProjectOptions(QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    // "自动隐藏": the main window slides off the screen edge it is pushed against.
    bool autoHide() const { return m_autoHide; }
    void setAutoHide(bool on);

    // The layout button's caption ("高级>>" while compact, "<<简洁" while extended): what a
    // project's `Smode` records, and what an older project sets as it stands.
    const QString &layoutCaption() const { return m_layoutCaption; }
    void setLayoutCaption(const QString &caption);
    // A project asks for the compact strip or the maximised window; the main window obeys, and the
    // caption becomes the one that size of use shows.
    void requestLayout(bool extended);

    // The mark of "居中". Set alone it moves nothing: the display stays where it is until the
    // next roll step or font step centres it.
    bool centreMark() const { return m_centreMark; }
    void setCentreMark(bool marked);

    // An older project's point size of the batch result box.
    void requestBatchResultPoints(double points);

    // The speed slider of the floating window's host (`speed`), kSpeedMin to kSpeedMax.
    int speed() const { return m_speed; }
    void setSpeed(int position);

signals:
    void nameChanged(const QString &name);
    void autoHideChanged(bool on);
    void layoutCaptionChanged(const QString &caption);
    void layoutRequested(bool extended);
    void centreMarkChanged(bool marked);
    void batchResultPointsRequested(double points);
    void speedChanged(int position);

private:
    QString m_name;
    bool m_autoHide = false;
    QString m_layoutCaption;
    bool m_centreMark = true;
    int m_speed;
};
