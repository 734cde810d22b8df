/*
 * Paints a bar chart of per-entry draw counts over a shared vertical scale, with the fair count as
 * a dashed line. setBars() stores the data and asks for a repaint; paintEvent() does all the
 * layout from the widget's current size.
 */
#include "FairnessChart.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

FairnessChart::FairnessChart(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(160);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void FairnessChart::setBars(const QList<Bar> &bars, double expected)
{
    m_bars = bars;
    m_expected = expected;
    update();
}

void FairnessChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    const int labelHeight = metrics.height() + 4;
    // The margins leave 40 pixels on the left for the axis numbers and one text line at the bottom
    // for the entry names.
    const QRect area = rect().adjusted(40, 8, -8, -labelHeight);
    if (m_bars.isEmpty() || area.width() <= 0 || area.height() <= 0) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("没有抽取记录"));
        return;
    }

    // Starting at 1 keeps `top` above zero when every count is zero, so yOf() never divides by
    // zero.
    qint64 highest = 1;
    for (const Bar &bar : std::as_const(m_bars))
        highest = std::max(highest, bar.count);
    // The extra tenth keeps the tallest bar or the expected line clear of the top. Example:
    // highest 20 and expected 12.5 give top 22, so with a 100-pixel area a count of 20 sits
    // lround(90.9) = 91 pixels above the bottom.
    const double top = std::max(double(highest), m_expected) * 1.1;
    auto yOf = [&](double value) { return area.bottom() - int(std::lround(value / top * area.height())); };

    painter.setPen(palette().color(QPalette::Text));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    painter.drawText(QRect(0, yOf(double(highest)) - labelHeight / 2, 36, labelHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(highest));
    painter.drawText(QRect(0, area.bottom() - labelHeight / 2, 36, labelHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0"));

    // Each entry gets an equal slot, and the bar fills 70% of it, centred, never narrower than one
    // pixel. Example: 400 pixels over 8 bars gives slot 50, bar 35, with 7.5 pixels on each side.
    const double slot = double(area.width()) / double(m_bars.size());
    const double barWidth = std::max(1.0, slot * 0.7);
    // Names are drawn only when a slot is at least as wide as two CJK characters; longer names are
    // elided to the slot.
    const bool labelled = slot >= metrics.horizontalAdvance(QStringLiteral("测试"));
    const QColor fill = palette().color(QPalette::Highlight);
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        const double left = area.left() + i * slot + (slot - barWidth) / 2;
        const int y = yOf(double(m_bars.at(i).count));
        painter.fillRect(QRectF(left, y, barWidth, area.bottom() - y), fill);
        if (labelled) {
            const QRect labelRect(int(area.left() + i * slot), area.bottom() + 2, int(slot), labelHeight);
            painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
                             metrics.elidedText(m_bars.at(i).label, Qt::ElideRight, int(slot)));
        }
    }

    // The fair count: a dashed line across the bars.
    QPen expectedPen(palette().color(QPalette::Text));
    expectedPen.setStyle(Qt::DashLine);
    painter.setPen(expectedPen);
    const int y = yOf(m_expected);
    painter.drawLine(area.left(), y, area.right(), y);
    painter.drawText(QRect(area.left() + 4, y - labelHeight, area.width() - 8, labelHeight),
                     Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("期望 %1").arg(QString::number(m_expected, 'f', 1)));
}
