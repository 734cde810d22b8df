/*
 * Turns reports into modal boxes, the busy tip and the toast, with every box titled from one
 * product name and version. Boxes go through the MessageBoxes interface, so QtMessageBoxes can be
 * replaced; the Qt one widens each box with a strut so that the caption fits. The busy tip and the
 * toast are made on first use and deleted with this object.
 */
#include "MessageMeans.h"

#include "TipWindows.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringList>

namespace {

// A box as wide as its text alone cuts the caption (the program's name and version) to
// "Velmo..."; a strut under the text keeps room for the whole caption and the frame's buttons.
int showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    QFont captionFont = box.font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
    // Room for the title, measured in a font 1.2 times the box's, plus 150 pixels for the frame's
    // buttons: a title 200 pixels wide in that font asks for 350.
    const int captionRoom = QFontMetrics(captionFont).horizontalAdvance(title) + 150;
    // When the box's layout is not a grid, no strut is added and the box keeps its own width.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        // The strut goes in a new last row that spans every column; its zero height means it only
        // widens the box.
        grid->addItem(new QSpacerItem(captionRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box.exec();
}

} // namespace

void QtMessageBoxes::warning(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void QtMessageBoxes::information(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

bool QtMessageBoxes::question(QWidget *parent, const QString &title, const QString &text)
{
    // Only Yes gives true; any other answer gives false.
    return showBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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
    // With head H, source S, number 5 and description D the text is H, an empty line, then the
    // three labelled lines: five lines joined by CR LF.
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
    // Both windows are made without a parent, so they are deleted here; one never made is still
    // null, and deleting null does nothing.
    delete m_busyTip;
    delete m_toast;
}

void MessageMeans::warning(const QString &text)
{
    // Boxes from these calls have no parent window and carry the title text.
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
    // Hiding before the tip was ever made does nothing, rather than creating it.
    if (m_busyTip)
        m_busyTip->hide();
}

void MessageMeans::toast(const QString &text)
{
    toastWindow()->showText(text);
}

BusyTip *MessageMeans::busyTip()
{
    // Made on first use; every later call returns the same tip.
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
