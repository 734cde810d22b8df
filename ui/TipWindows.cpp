#include "TipWindows.h"

#include <QLabel>
#include <QVBoxLayout>

BusyTip::BusyTip(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_label(new QLabel(QStringLiteral("读取文件中..."), this))
{
    setObjectName(QStringLiteral("Tip"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void BusyTip::showText(const QString &text)
{
    m_label->setText(text);
    show();
}

QString BusyTip::text() const
{
    return m_label->text();
}

Toast::Toast(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("Tip2"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void Toast::showText(const QString &text)
{
    m_label->setText(text);
    show();
}

QString Toast::text() const
{
    return m_label->text();
}
