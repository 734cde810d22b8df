#include "CachedTextLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

CachedTextLabel::CachedTextLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

int CachedTextLabel::cachedPixmaps() const
{
    int n = 0;
    for (const Entry &entry : m_recent)
        n += entry.painted.isNull() ? 0 : 1;
    return n;
}

bool CachedTextLabel::paintsPlainText() const
{
    // Only the plain single-line case QLabel draws with one drawItemText call is taken over.
    return !text().isEmpty() && !wordWrap() && textFormat() != Qt::RichText
        && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(text())) && !buddy() && indent() <= 0
        && textInteractionFlags() == Qt::LinksAccessibleByMouse;
}

void CachedTextLabel::paintEvent(QPaintEvent *event)
{
    if (!paintsPlainText()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const QColor colour = palette().color(group, foregroundRole());
    const qreal dpr = devicePixelRatioF();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QString key = text() + QChar(0) + font().key() + QChar(0) + QString::number(colour.rgba()) + u','
        + QString::number(contents.width()) + u',' + QString::number(contents.height()) + u',' + QString::number(dpr)
        + u',' + QString::number(int(align));

    auto found = m_recent.begin();
    while (found != m_recent.end() && found->key != key)
        ++found;
    if (found == m_recent.end()) {
        // First sighting: painted directly, only remembered.
        m_recent.push_front(Entry{key, {}, {}});
        if (int(m_recent.size()) > cacheEntries)
            m_recent.pop_back();
        painter.setPen(colour);
        painter.drawText(contents, int(align), text());
        return;
    }
    m_recent.splice(m_recent.begin(), m_recent, found);
    Entry &entry = m_recent.front();
    if (entry.painted.isNull()) {
        // Only the text's own box is kept, not the whole label.
        const QFontMetrics metrics(font());
        const QRect box = metrics.boundingRect(QRect(QPoint(0, 0), contents.size()), int(align), text())
                              .adjusted(-2, -2, 2, 2)
                              .intersected(QRect(QPoint(0, 0), contents.size()));
        QPixmap painted(box.size() * dpr);
        painted.setDevicePixelRatio(dpr);
        painted.fill(Qt::transparent);
        QPainter onPixmap(&painted);
        onPixmap.setFont(font());
        onPixmap.setPen(colour);
        onPixmap.translate(-box.topLeft());
        onPixmap.drawText(QRect(QPoint(0, 0), contents.size()), int(align), text());
        onPixmap.end();
        entry.painted = painted;
        entry.offset = box.topLeft();
    }
    painter.drawPixmap(contents.topLeft() + entry.offset, entry.painted);
}
