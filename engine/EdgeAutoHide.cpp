/*
 * Works out one step of the edge auto-hide. It converts the window and screen to twips and
 * compares the pointer, in pixels, against each edge the window touches or crosses. When the
 * pointer is outside, the window tucks behind that edge; when the pointer reaches the edge inside
 * the window's span, the window comes back.
 */
#include "EdgeAutoHide.h"

#include <cmath>

namespace EdgeAutoHide {

QPoint step(const QRect &window, const QPoint &pointer, const QSize &screen)
{
    // Geometry in twips as the window sees it; the pointer stays in pixels.
    const qint64 width = qint64(window.width()) * twipsPerPixel;
    const qint64 height = qint64(window.height()) * twipsPerPixel;
    const qint64 screenWidth = qint64(screen.width()) * twipsPerPixel;
    const qint64 screenHeight = qint64(screen.height()) * twipsPerPixel;
    qint64 left = qint64(window.left()) * twipsPerPixel;
    qint64 top = qint64(window.top()) * twipsPerPixel;
    const double px = pointer.x();
    const double py = pointer.y();

    // The span checks read left and top by reference, so a check after a move sees the moved
    // window.
    auto inHorizontalSpan = [&] {
        return px > left / double(twipsPerPixel) && px < (left + width) / double(twipsPerPixel);
    };
    auto inVerticalSpan = [&] {
        return py > top / double(twipsPerPixel) && py < (top + height) / double(twipsPerPixel);
    };

    // Top edge example: a 300-pixel-high window (4500 twips) with the pointer below it goes to top
    // = 50 − 4500 = −4450 twips, rounded to −297 pixels, leaving 3 pixels visible; a pointer
    // within 3 pixels of the top and inside the span sets top back to 0.
    if (top <= 0) {
        if (py > (top + height) / double(twipsPerPixel) || !inHorizontalSpan())
            top = stripTwips - height;
        if (inHorizontalSpan() && py < touchPixels)
            top = 0;
    }
    if (left <= 0) {
        if (px > (left + width) / double(twipsPerPixel) || !inVerticalSpan())
            left = stripTwips - width;
        if (px < touchPixels && inVerticalSpan())
            left = 0;
    }
    if (left >= screenWidth - width) {
        if (px < left / double(twipsPerPixel) || !inVerticalSpan())
            left = screenWidth - stripTwips;
        if (px > screen.width() - touchPixels && inVerticalSpan())
            left = screenWidth - width;
    }
    if (top >= screenHeight - height) {
        if (py < top / double(twipsPerPixel) || !inHorizontalSpan())
            top = screenHeight - stripTwips;
        if (inHorizontalSpan() && py > screen.height() - touchPixels)
            top = screenHeight - height;
    }
    // Rounded to whole pixels only here, after all four edges were checked.
    return QPoint(int(std::lround(left / double(twipsPerPixel))), int(std::lround(top / double(twipsPerPixel))));
}

} // namespace EdgeAutoHide
