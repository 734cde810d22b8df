#include "ReadableText.h"

#include "NameFile.h"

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

QColor readableShade(const QColor &text, const QList<QColor> &backdrops)
{
    const auto worst = [&backdrops](const QColor &colour) {
        double least = 21;
        for (const QColor &behind : backdrops)
            least = std::min(least, contrast(colour, behind));
        return least;
    };
    if (backdrops.isEmpty() || worst(text) >= kLeastContrast)
        return text;
    const QColor rgb = text.toRgb();
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    QColor nearest;
    int nearestPercent = 101;
    for (const QColor &end : {black, white}) {
        // The smallest step toward black or white that reads keeps the shade nearest the colour.
        for (int percent = 5; percent < nearestPercent; percent += 5) {
            const auto mix = [percent](int from, int to) { return from + (to - from) * percent / 100; };
            const QColor shade(mix(rgb.red(), end.red()), mix(rgb.green(), end.green()), mix(rgb.blue(), end.blue()));
            if (worst(shade) >= kLeastContrast) {
                nearest = shade;
                nearestPercent = percent;
                break;
            }
        }
    }
    if (nearestPercent <= 100)
        return nearest;
    // Dark and light backdrops at once: whichever of black and white reads better.
    return worst(black) >= worst(white) ? black : white;
}

int outlineWidth(const QFont &font)
{
    // A third of the rim the first outline had: with more, "------" in thin strokes read as a
    // row of black bars.
    const int pixels = QFontInfo(font).pixelSize();
    return std::clamp(pixels / 42, 2, 6);
}

QString shownPart(const QString &entry)
{
    auto showsNothing = [&](qsizetype i) { return NameFile::isBlankName(QStringView(entry).sliced(i, 1)); };
    qsizetype first = 0;
    qsizetype end = entry.size();
    while (first < end && showsNothing(first))
        ++first;
    while (end > first && showsNothing(end - 1))
        --end;
    // A line of nothing but blanks (a project's, say) stays what it was: the display shows it.
    if (first == end)
        return entry;
    return first == 0 && end == entry.size() ? entry : entry.sliced(first, end - first);
}

} // namespace ReadableText
