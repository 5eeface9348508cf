/*
 * Turns packed colour values into Qt colours and paints rectangle and triangle gradients with a
 * QPainter. A 32-bit value is read either as red in the low byte with green and blue above it, or,
 * when its upper 24 bits equal 0x800000, as an index into a table mapped onto the application
 * palette. NewTriVertex stores each channel scaled to 16 bits, and the drawing code shifts the
 * channels back to 8 bits. DrawRectGrad hands the work to a QLinearGradient, while DrawTriGrad
 * colours every pixel of the triangle's bounding box itself and draws the result as an image.
 */
#include <volibrary/print/clsgradientfill.h>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace volibrary {

QColor clsGradientFill::SystemColour(int index)
{
    // Without a QGuiApplication, for example in a console process, the colours come from a palette
    // built from one light grey. Index 0 is a fixed grey either way, and indexes above 24 give the
    // Window colour.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                                             : QPalette(QColor(0xf0, 0xf0, 0xf0));
    switch (index) {
    case 0: return QColor(0xc8, 0xc8, 0xc8);                       // scroll bars
    case 1: return palette.color(QPalette::Dark);                  // desktop
    case 2: return palette.color(QPalette::Highlight);             // active title bar
    case 3: return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return palette.color(QPalette::Button);                // menu bar
    case 5: return palette.color(QPalette::Base);                  // window background
    case 6: return palette.color(QPalette::Shadow);                // window frame
    case 7: return palette.color(QPalette::ButtonText);            // menu text
    case 8: return palette.color(QPalette::Text);                  // window text
    case 9: return palette.color(QPalette::HighlightedText);       // title-bar text
    case 10: case 11: return palette.color(QPalette::Mid);         // borders
    case 12: return palette.color(QPalette::Dark);                 // application workspace
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);               // button face
    case 16: return palette.color(QPalette::Dark);                 // button shadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 19: return palette.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return palette.color(QPalette::Light);                // button highlight
    case 21: return palette.color(QPalette::Shadow);               // 3D dark shadow
    case 22: return palette.color(QPalette::Midlight);             // 3D light
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
    }
}

QColor clsGradientFill::FromOleColour(std::uint32_t oleColour)
{
    // For example, 0x80000005 picks index 5, the Base colour. 0x00FF8000 gives red 0x00, green
    // 0x80 and blue 0xFF, and the top byte of a plain colour is ignored.
    if ((oleColour & 0xFFFFFF00u) == 0x80000000u)
        return SystemColour(static_cast<int>(oleColour & 0xFFu));
    return QColor(static_cast<int>(oleColour & 0xFFu), static_cast<int>((oleColour >> 8) & 0xFFu),
                  static_cast<int>((oleColour >> 16) & 0xFFu));
}

TRIVERTEX clsGradientFill::NewTriVertex(std::int32_t inX, std::int32_t inY, std::int32_t inCol)
{
    auto colour = static_cast<std::uint32_t>(inCol);
    // A palette colour is packed back into the low-byte-red layout. Its top byte is then 0, so it
    // gets alpha 0 below.
    if ((colour & 0xFFFFFF00u) == 0x80000000u) {
        const QColor system = SystemColour(static_cast<int>(colour & 0xFFu));
        colour = static_cast<std::uint32_t>(system.red()) | static_cast<std::uint32_t>(system.green()) << 8
               | static_cast<std::uint32_t>(system.blue()) << 16;
    }
    TRIVERTEX vertex;
    vertex.X = inX;
    vertex.Y = inY;
    // Multiplying by 256 puts each byte in the high half of the 16-bit channel. 0xFF becomes
    // 0xFF00, and VertexColour's shift by 8 gives 0xFF back exactly.
    vertex.Red = static_cast<std::uint16_t>((colour & 0xFFu) * 256);
    vertex.Green = static_cast<std::uint16_t>(((colour >> 8) & 0xFFu) * 256);
    vertex.Blue = static_cast<std::uint16_t>(((colour >> 16) & 0xFFu) * 256);
    vertex.Alpha = static_cast<std::uint16_t>(((colour >> 24) & 0xFFu) * 256);
    return vertex;
}

QColor clsGradientFill::VertexColour(const TRIVERTEX& vertex)
{
    // Alpha is dropped, so the colours drawn are always opaque.
    return QColor(vertex.Red >> 8, vertex.Green >> 8, vertex.Blue >> 8);
}

// The corners can come in either order. QRect built from two points includes both, so 1 is taken
// off the far edges to leave the larger coordinate out. An empty rectangle or an inactive painter
// returns false and draws nothing.
bool clsGradientFill::DrawRectGrad(QPainter* inDC, const TRIVERTEX& inA, const TRIVERTEX& inB, bool inHoriz)
{
    if (!inDC || !inDC->isActive())
        return false;
    const QRect rect = QRect(QPoint(std::min(inA.X, inB.X), std::min(inA.Y, inB.Y)),
                             QPoint(std::max(inA.X, inB.X) - 1, std::max(inA.Y, inB.Y) - 1));
    if (rect.isEmpty())
        return false;
    // The gradient runs from A's coordinate to B's, so when A lies right of or below B the colours
    // run the other way. The other axis is set to 0 because only one direction varies.
    QLinearGradient gradient = inHoriz ? QLinearGradient(inA.X, 0, inB.X, 0) : QLinearGradient(0, inA.Y, 0, inB.Y);
    gradient.setColorAt(0, VertexColour(inA));
    gradient.setColorAt(1, VertexColour(inB));
    inDC->fillRect(rect, gradient);
    return true;
}

bool clsGradientFill::DrawTriGrad(QPainter* inDC, const TRIVERTEX& inA, const TRIVERTEX& inB, const TRIVERTEX& inC)
{
    if (!inDC || !inDC->isActive())
        return false;
    const QPolygon triangle({QPoint(inA.X, inA.Y), QPoint(inB.X, inB.Y), QPoint(inC.X, inC.Y)});
    const QRect box = triangle.boundingRect();
    // This is twice the signed area of the triangle. Zero means the points lie on one line, and
    // the 8192-pixel limit on either side bounds the image memory.
    const double area = double(inB.X - inA.X) * (inC.Y - inA.Y) - double(inC.X - inA.X) * (inB.Y - inA.Y);
    if (box.isEmpty() || area == 0 || box.width() > 8192 || box.height() > 8192)
        return false;
    // Each pixel's colour is the corners' colours weighted by its barycentric coordinates.
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const TRIVERTEX* corners[3] = {&inA, &inB, &inC};
    // Each pixel is sampled at its centre, offset by 0.5.
    for (int y = 0; y < box.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double py = box.top() + y + 0.5;
        for (int x = 0; x < box.width(); ++x) {
            const double px = box.left() + x + 0.5;
            // Dividing by the signed area makes all three weights positive inside the triangle,
            // whichever way round the corners are given. At corner A the weights are (1, 0, 0),
            // which gives A's colour.
            const double wa = (double(inB.X - px) * (inC.Y - py) - double(inC.X - px) * (inB.Y - py)) / area;
            const double wb = (double(inC.X - px) * (inA.Y - py) - double(inA.X - px) * (inC.Y - py)) / area;
            const double wc = 1.0 - wa - wb;
            // A negative weight means the pixel is outside, so it stays transparent. The 1e-9
            // tolerance keeps pixels that sit exactly on an edge.
            if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9)
                continue;
            const double w[3] = {wa, wb, wc};
            double r = 0, g = 0, b = 0;
            for (int i = 0; i < 3; ++i) {
                r += w[i] * (corners[i]->Red >> 8);
                g += w[i] * (corners[i]->Green >> 8);
                b += w[i] * (corners[i]->Blue >> 8);
            }
            // qRgb sets alpha to 255, so the drawn pixels are opaque and the vertex alpha has no
            // effect.
            line[x] = qRgb(std::clamp(int(std::lround(r)), 0, 255), std::clamp(int(std::lround(g)), 0, 255),
                           std::clamp(int(std::lround(b)), 0, 255));
        }
    }
    inDC->drawImage(box.topLeft(), image);
    return true;
}

} // namespace volibrary
