#pragma once

#include <QColor>
#include <QList>
#include <QString>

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

// A text colour for small print on `backdrops`: `text` itself when it stands 4.5:1 against each
// of them, else the nearest shade of it toward black or white that does (the stored colour stays
// the design's; only what is painted is deepened).
QColor readableShade(const QColor &text, const QList<QColor> &backdrops);

// The outline's width in device-independent pixels for a text in `font`: wide enough to be
// seen as the text's own background, narrow enough not to weigh more than a thin stroke of it.
int outlineWidth(const QFont &font);

// The part of an entry that shows: without the white space (tabs, full-width spaces…) at either
// end. A display centres this, so a name keeps its place however its line was typed; the entry
// itself stays as written for the history and the exports.
QString shownPart(const QString &entry);

} // namespace ReadableText
