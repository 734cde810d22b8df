#pragma once

#include <QWidget>

class QLabel;

// Busy tip `Tip`: stays on screen until hidden.
class BusyTip : public QWidget
{
    Q_OBJECT

public:
    explicit BusyTip(QWidget *parent = nullptr);
    void showText(const QString &text);
    QString text() const;

private:
    QLabel *m_label = nullptr;
};

// Toast `Tip2`: shown at full opacity, then fades out and hides itself.
class Toast : public QWidget
{
    Q_OBJECT

public:
    explicit Toast(QWidget *parent = nullptr);
    void showText(const QString &text);
    QString text() const;

private:
    QLabel *m_label = nullptr;
};
