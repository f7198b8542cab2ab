#pragma once

#include <QColor>

// Colours are kept as 0x00BBGGRR integers (red in the low byte) in memory, files and settings.
namespace BgrColor {

inline QColor toQColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int fromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace BgrColor
