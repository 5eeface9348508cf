#pragma once

#include <volibrary/volibrary_export.h>

#include <QColor>

#include <cstdint>

class QPainter;

namespace volibrary {

// A gradient corner: position and colour, each colour byte b stored as b * 256.
struct VOLIBRARY_EXPORT TRIVERTEX
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};

// Two- and three-point colour gradients painted with QPainter (the "device context").
class VOLIBRARY_EXPORT clsGradientFill
{
public:
    // inCol is an OLE colour (0xAABBGGRR from the low byte: red, green, blue, alpha); a system
    // colour (0x80000000 to 0x800000FF) is first replaced by that system colour.
    static TRIVERTEX NewTriVertex(std::int32_t inX, std::int32_t inY, std::int32_t inCol);
    // Fills the rectangle between the corners from inA's colour to inB's: left to right when
    // inHoriz, else top to bottom.
    static bool DrawRectGrad(QPainter* inDC, const TRIVERTEX& inA, const TRIVERTEX& inB, bool inHoriz = false);
    // Fills the triangle of the three corners, each point's colour blended from the corners'.
    static bool DrawTriGrad(QPainter* inDC, const TRIVERTEX& inA, const TRIVERTEX& inB, const TRIVERTEX& inC);

    // The classic system colour of an index (5 window background, 13 highlight, 14 highlight
    // text, 15 button face, 16 button shadow, 9 title-bar text, 21 3D dark shadow, 22 3D light,
    // ...), taken from the application's palette when there is one.
    static QColor SystemColour(int index);
    // An OLE colour as a QColor (system colours resolved).
    static QColor FromOleColour(std::uint32_t oleColour);
    static QColor VertexColour(const TRIVERTEX& vertex);
};

} // namespace volibrary
