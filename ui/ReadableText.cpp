#include "ReadableText.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace ReadableText {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<QColor> outlineFor(const QColor &text, const QList<QColor> &backdrops)
{
    const bool readsAsItIs = !backdrops.isEmpty()
        && std::all_of(backdrops.begin(), backdrops.end(),
                       [&text](const QColor &behind) { return contrast(text, behind) >= kLeastContrast; });
    if (readsAsItIs)
        return std::nullopt;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return contrast(text, black) >= contrast(text, white) ? black : white;
}

int outlineWidth(const QFont &font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return std::clamp(pixels / 14, 2, 12);
}

} // namespace ReadableText
