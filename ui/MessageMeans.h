#pragma once

#include <QObject>
#include <QString>

class QWidget;
class BusyTip;
class Toast;

// The modal boxes behind the message means; tests answer them without a dialog.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    // True only when the operator answered Yes.
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;
};

class QtMessageBoxes : public MessageBoxes
{
public:
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
};

// How every window reports to the operator: boxes titled with the title text, the busy tip
// (`Tip`) and the toast (`Tip2`). Texts are passed through unchanged.
class MessageMeans : public QObject
{
    Q_OBJECT

public:
    static QString productName();
    static QString version();
    static QString titleText();

    explicit MessageMeans(MessageBoxes &boxes, QObject *parent = nullptr);
    ~MessageMeans() override;

    void warning(const QString &text);
    void information(const QString &text);
    bool question(const QString &text);

    void busyShow(const QString &text);
    void busyHide();
    void toast(const QString &text);

    BusyTip *busyTip();
    Toast *toastWindow();

private:
    MessageBoxes &m_boxes;
    BusyTip *m_busyTip = nullptr;
    Toast *m_toast = nullptr;
};
