/*
 * Paints a label's plain single-line text through a small, most-recent-first cache of pixmaps
 * keyed by everything that changes the painted pixels. paintEvent hands anything but the plain
 * case back to QLabel. The first time a text without an outline appears, it is drawn directly and
 * only its key is remembered; on a second sighting, or at once when it is outlined, paintedText
 * renders it into a pixmap that later repaints blit. setBackdrop turns on the outline room that
 * both size hints add on every side, and outline() asks ReadableText for the rim colour.
 */
#include "CachedTextLabel.h"

#include "ReadableText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <numbers>

CachedTextLabel::CachedTextLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

// Only entries holding a pixmap count; keys remembered from a single sighting do not.
int CachedTextLabel::cachedPixmaps() const
{
    int n = 0;
    for (const Entry &entry : m_recent)
        n += entry.painted.isNull() ? 0 : 1;
    return n;
}

void CachedTextLabel::setBackdrop(const QList<QColor> &colours)
{
    // A first call, even with an empty list, sets m_outlined and so changes the size hints, which
    // is why updateGeometry follows.
    if (m_outlined && m_backdrop == colours)
        return;
    m_outlined = true;
    m_backdrop = colours;
    updateGeometry();
    update();
}

void CachedTextLabel::setOutlineWanted(bool wanted)
{
    // Turning the outline on or off leaves the reserved room alone, so only a repaint is needed
    // and no new geometry.
    if (m_outlineWanted == wanted)
        return;
    m_outlineWanted = wanted;
    update();
}

QColor CachedTextLabel::textColour() const
{
    // A disabled label takes the palette's Disabled colour; since the colour is part of the cache
    // key, each state gets its own entry.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    return palette().color(group, foregroundRole());
}

std::optional<QColor> CachedTextLabel::outline() const
{
    if (!m_outlined || !m_outlineWanted)
        return std::nullopt;
    return ReadableText::outlineFor(textColour(), m_backdrop);
}

int CachedTextLabel::outlineRoom() const
{
    // The room stays whatever the colour, so a flash between colours never moves the text.
    return m_outlined ? ReadableText::outlineWidth(font()) : 0;
}

QSize CachedTextLabel::sizeHint() const
{
    const int room = outlineRoom();
    // The room is added on both sides: an outline width of 3 makes the hint 6 pixels wider and 6
    // taller.
    return QLabel::sizeHint() + QSize(2 * room, 2 * room);
}

QSize CachedTextLabel::minimumSizeHint() const
{
    const int room = outlineRoom();
    return QLabel::minimumSizeHint() + QSize(2 * room, 2 * room);
}

bool CachedTextLabel::paintsPlainText() const
{
    // Only the plain single-line case QLabel draws with one drawItemText call is taken over.
    return !text().isEmpty() && !wordWrap() && textFormat() != Qt::RichText
        && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(text())) && !buddy() && indent() <= 0
        && textInteractionFlags() == Qt::LinksAccessibleByMouse;
}

QPixmap CachedTextLabel::paintedText(const QRect &area, Qt::Alignment align, const QColor &colour,
                                     const std::optional<QColor> &outline, qreal dpr, QPoint *offset) const
{
    // Only the text's own box is kept, not the whole label; the outline reaches past the glyphs.
    const int width = outline ? ReadableText::outlineWidth(font()) : 0;
    const QFontMetrics metrics(font());
    const QRect frame(QPoint(0, 0), area.size());
    // Measured in a frame at the origin, so box.topLeft() is relative to the contents rectangle;
    // draw translates by its negative so the text lands inside the pixmap.
    const QRect box = metrics.boundingRect(frame, int(align), text())
                          .adjusted(-2 - width, -2 - width, 2 + width, 2 + width)
                          .intersected(frame.adjusted(-width, -width, width, width));
    auto draw = [&](QPaintDevice &device, const QColor &pen) {
        QPainter painter(&device);
        painter.setFont(font());
        painter.setPen(pen);
        painter.translate(-box.topLeft());
        painter.drawText(frame, int(align), text());
    };
    // The pixmap is sized in device pixels, and the ratio set on it lets painting use logical
    // coordinates.
    QPixmap painted(box.size() * dpr);
    painted.setDevicePixelRatio(dpr);
    painted.fill(Qt::transparent);
    if (outline) {
        // The glyphs in the outline's colour, stamped round two circles, make a solid rim the
        // text then sits in: a few blits, far cheaper than stroking the glyphs' outlines.
        QImage rim(box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        rim.setDevicePixelRatio(dpr);
        rim.fill(Qt::transparent);
        draw(rim, *outline);
        QPainter stamp(&painted);
        stamp.setRenderHint(QPainter::SmoothPixmapTransform);
        constexpr int steps = 24;
        // There are three rings (for width 6 they have radii 6, 4 and 2) with 24 stamps each,
        // which makes 72 blits that fill the rim from the glyph edge outward.
        for (const qreal radius : {qreal(width), width * 2 / 3.0, width / 3.0}) {
            for (int step = 0; step < steps; ++step) {
                const qreal angle = 2 * std::numbers::pi * step / steps;
                stamp.drawImage(QPointF(radius * std::cos(angle), radius * std::sin(angle)), rim);
            }
        }
    }
    // The text in its own colour goes on last, on top of the rim.
    draw(painted, colour);
    *offset = box.topLeft();
    return painted;
}

void CachedTextLabel::paintEvent(QPaintEvent *event)
{
    if (!paintsPlainText()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // The contents shrink by the margin and by the same outline room that sizeHint added.
    const int room = outlineRoom();
    const QRect contents =
        contentsRect().adjusted(margin() + room, margin() + room, -margin() - room, -margin() - room);
    const QColor colour = textColour();
    const std::optional<QColor> rim = outline();
    const qreal dpr = devicePixelRatioF();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // The key joins the text, font key, colour, outline colour (empty when there is none),
    // contents size, dpr and alignment. A change in any of these makes a new entry instead of
    // reusing a stale pixmap.
    const QString key = text() + QChar(0) + font().key() + QChar(0) + QString::number(colour.rgba()) + u','
        + (rim ? QString::number(rim->rgba()) : QString()) + u',' + QString::number(contents.width()) + u','
        + QString::number(contents.height()) + u',' + QString::number(dpr) + u',' + QString::number(int(align));

    // A linear search, over at most cacheEntries (32) entries.
    auto found = m_recent.begin();
    while (found != m_recent.end() && found->key != key)
        ++found;
    if (found == m_recent.end()) {
        // First sighting: painted directly, only remembered. An outlined text is painted into
        // its pixmap at once, since that is how it is painted at all.
        m_recent.push_front(Entry{key, {}, {}});
        // Dropping the least recent entry keeps the list at cacheEntries.
        if (int(m_recent.size()) > cacheEntries)
            m_recent.pop_back();
        if (!rim) {
            painter.setPen(colour);
            painter.drawText(contents, int(align), text());
            return;
        }
    } else {
        // splice moves the found entry to the front without copying it, which keeps the
        // most-recent-first order.
        m_recent.splice(m_recent.begin(), m_recent, found);
    }
    Entry &entry = m_recent.front();
    // A key seen for the second time gets its pixmap here; an outlined first sighting also arrives
    // here with a null pixmap.
    if (entry.painted.isNull())
        entry.painted = paintedText(contents, align, colour, rim, dpr, &entry.offset);
    painter.drawPixmap(contents.topLeft() + entry.offset, entry.painted);
}
