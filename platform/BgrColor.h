#pragma once

#include <QColor>

// Colours are stored as 0x00BBGGRR integers (red + 256 × green + 65536 × blue); widgets take QColor.
namespace BgrColor {

inline QColor toColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 fromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace BgrColor
