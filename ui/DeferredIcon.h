#pragma once

#include <QIcon>
#include <QStyle>

// An icon from the desktop theme, or the style's standard picture when the theme has none,
// looked up when it is first drawn. Building the standard picture reads and decodes image files,
// which a button hidden at start-up need not pay for before the first frame.
namespace DeferredIcon {

QIcon fromTheme(const QString &themeName, QStyle::StandardPixmap fallback, const QStyle *style);

} // namespace DeferredIcon
