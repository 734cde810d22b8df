#include "MessageMeans.h"

#include "TipWindows.h"

#include <QMessageBox>
#include <QStringList>

void QtMessageBoxes::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

void QtMessageBoxes::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

bool QtMessageBoxes::question(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString MessageMeans::productName()
{
    return QStringLiteral("Velmora随机抽取器");
}

QString MessageMeans::version()
{
    return QStringLiteral(VELMORA_VERSION);
}

QString MessageMeans::titleText()
{
    return productName() + u' ' + version();
}

QString MessageMeans::clockTitle(const QDateTime &now)
{
    return titleText() + QStringLiteral("   ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString MessageMeans::errorReport(const QString &head, const QString &source, int number, const QString &description)
{
    return QStringList{head, QString(), QStringLiteral("错误位置:") + source,
                       QStringLiteral("错误代码:") + QString::number(number), QStringLiteral("错误描述:") + description}
        .join(QStringLiteral("\r\n"));
}

MessageMeans::MessageMeans(MessageBoxes &boxes, QObject *parent)
    : QObject(parent)
    , m_boxes(boxes)
{ }

MessageMeans::~MessageMeans()
{
    delete m_busyTip;
    delete m_toast;
}

void MessageMeans::warning(const QString &text)
{
    m_boxes.warning(nullptr, titleText(), text);
}

void MessageMeans::information(const QString &text)
{
    m_boxes.information(nullptr, titleText(), text);
}

bool MessageMeans::question(const QString &text)
{
    return m_boxes.question(nullptr, titleText(), text);
}

void MessageMeans::busyShow(const QString &text)
{
    busyTip()->showText(text);
}

void MessageMeans::busyHide()
{
    if (m_busyTip)
        m_busyTip->hide();
}

void MessageMeans::toast(const QString &text)
{
    toastWindow()->showText(text);
}

BusyTip *MessageMeans::busyTip()
{
    if (!m_busyTip)
        m_busyTip = new BusyTip;
    return m_busyTip;
}

Toast *MessageMeans::toastWindow()
{
    if (!m_toast)
        m_toast = new Toast;
    return m_toast;
}
