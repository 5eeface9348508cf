#pragma once

#include <QColor>
#include <QWidget>

#include <cmath>
#include <cstdint>

namespace tabulor::ui {

// Positions and sizes of the report windows are thought in twips (1440 per inch); the widgets
// convert them with the screen's logical DPI at their edge.
inline int TwipsToPixelsX(int twips, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return int(std::lround(double(twips) * dpi / 1440.0));
}

inline int TwipsToPixelsY(int twips, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return int(std::lround(double(twips) * dpi / 1440.0));
}

inline int PixelsToTwipsX(int pixels, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return int(std::lround(double(pixels) * 1440.0 / dpi));
}

inline int PixelsToTwipsY(int pixels, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return int(std::lround(double(pixels) * 1440.0 / dpi));
}

// OLE colours are 0xBBGGRR.
inline QColor FromOleColour(std::uint32_t ole)
{
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

} // namespace tabulor::ui
