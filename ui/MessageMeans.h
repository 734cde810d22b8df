#pragma once

#include <QDateTime>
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
    // Title text, three blanks and "yyyy-MM-dd hh:mm:ss": the main window's caption.
    static QString clockTitle(const QDateTime &now);
    // The composite error report: a fixed first line, an empty line, then "错误位置:",
    // "错误代码:" and "错误描述:" lines, separated by CR LF.
    static QString errorReport(const QString &head, const QString &source, int number, const QString &description);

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
