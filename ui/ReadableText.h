#pragma once

#include <QColor>
#include <QList>

#include <optional>

class QFont;

// Text that reads from the back of the room: the contrast measure of WCAG 2 and the outline
// that lifts a text whose colour stands too close to what is behind it.
namespace ReadableText {

// WCAG AA for text: the least contrast a result must keep against what is behind it.
constexpr double kLeastContrast = 4.5;

// Relative luminance (0 black .. 1 white) and the contrast ratio of two colours (1 .. 21).
double luminance(const QColor &colour);
double contrast(const QColor &a, const QColor &b);

// The outline a text of `text` colour needs on `backdrops` (the colours it may stand on; none
// known: a picture or anything else), or nothing when it reads on every one of them as it is.
// Black or white, whichever stands further from the text: one of them always reaches 4.5:1.
std::optional<QColor> outlineFor(const QColor &text, const QList<QColor> &backdrops);

// The outline's width in device-independent pixels for a text in `font`: wide enough to be
// seen as the text's own background, narrow enough to keep strokes apart.
int outlineWidth(const QFont &font);

} // namespace ReadableText
