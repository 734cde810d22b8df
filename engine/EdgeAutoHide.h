#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The edge auto-hide of the main window ("自动隐藏"): a window pushed against a screen edge
// slides out leaving a 50-twip strip when the pointer leaves it, and comes back when the
// pointer touches that screen edge within the window's span.
namespace EdgeAutoHide {

inline constexpr int twipsPerPixel = 15;
inline constexpr int stripTwips = 50;
inline constexpr int touchPixels = 3;

// One step. window: the outer window rectangle in pixels, relative to the screen's top left;
// pointer: likewise; screen: the screen size in pixels. Returns the window's new top left.
QPoint step(const QRect &window, const QPoint &pointer, const QSize &screen);

} // namespace EdgeAutoHide
