/*
 * Paints the pop-up's pictures as vector shapes. Each drawing function works in a 100 x 100 square
 * starting at the painter's origin. paintEvent centres the largest square that fits the widget and
 * scales it by side/100, so an icon widget or a test image of any size gets the same picture. Draw
 * is static and dispatches on the kind, so it can also paint into an image outside any widget. The
 * background kind is drawn by paintEvent itself across the whole widget rather than in the square.
 */
#include "messagepicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vomessage {

namespace {

// Painting order is depth order. The page block goes first, so the cover drawn afterwards hides
// all of it except the strip from x 78 to 86. There the short lines suggest page edges.
void DrawBook(QPainter& p)
{
    // Pages behind the cover, seen from the fore-edge.
    p.setPen(QPen(QColor(0x9A, 0x8F, 0x7A), 1.5));
    p.setBrush(QColor(0xFB, 0xF7, 0xEC));
    p.drawRoundedRect(QRectF(22, 14, 64, 76), 3, 3);
    p.setPen(QPen(QColor(0xD8, 0xD0, 0xBC), 1));
    // This draws eleven edge lines, at y 22, 28 and so on up to 82.
    for (int y = 22; y < 88; y += 6)
        p.drawLine(QPointF(80, y), QPointF(85, y));

    QLinearGradient cover(QPointF(12, 10), QPointF(80, 90));
    cover.setColorAt(0, QColor(0x3C, 0x6E, 0xC8));
    cover.setColorAt(1, QColor(0x1C, 0x3A, 0x7A));
    p.setPen(QPen(QColor(0x14, 0x2A, 0x5A), 2));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(12, 8, 66, 78), 4, 4);
    // Spine band and a title plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x26, 0x52));
    p.drawRect(QRectF(12, 8, 9, 78));
    // The plate is then crossed by one thick round-capped line standing for a title.
    p.setBrush(QColor(0xF0, 0xD0, 0x70));
    p.drawRoundedRect(QRectF(30, 24, 38, 14), 2, 2);
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x20), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(35, 31), QPointF(63, 31));
}

void DrawGlobe(QPainter& p)
{
    const QRectF ball(10, 10, 80, 80);
    // The gradient's centre sits up and to the left, so the ball looks lit from there.
    QRadialGradient sea(QPointF(38, 34), 60);
    sea.setColorAt(0, QColor(0x8E, 0xD0, 0xFF));
    sea.setColorAt(1, QColor(0x1E, 0x5F, 0xB4));
    p.setPen(QPen(QColor(0x15, 0x45, 0x85), 2));
    p.setBrush(sea);
    p.drawEllipse(ball);

    // Land shapes and grid lines are clipped to the ball, so curves that reach past its edge do
    // not spill over. restore then drops the clip.
    QPainterPath clip;
    clip.addEllipse(ball);
    p.save();
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4C, 0xAF, 0x50));
    QPainterPath land;
    land.moveTo(22, 30);
    land.cubicTo(30, 16, 50, 18, 52, 30);
    land.cubicTo(54, 40, 40, 42, 42, 54);
    land.cubicTo(44, 66, 32, 70, 28, 58);
    land.cubicTo(24, 48, 14, 44, 22, 30);
    p.drawPath(land);
    QPainterPath land2;
    land2.moveTo(60, 50);
    land2.cubicTo(70, 44, 86, 52, 82, 64);
    land2.cubicTo(78, 78, 62, 84, 58, 72);
    land2.cubicTo(56, 64, 52, 56, 60, 50);
    p.drawPath(land2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
    // The grid is translucent white: a narrow upright ellipse and the vertical line as meridians,
    // and the horizontal line and a flat ellipse across the middle.
    p.drawEllipse(QRectF(30, 10, 40, 80));
    p.drawLine(QPointF(50, 10), QPointF(50, 90));
    p.drawLine(QPointF(10, 50), QPointF(90, 50));
    p.drawEllipse(QRectF(10, 30, 80, 40));
    p.restore();
}

// The body gradient runs left to right, lighter on the left.
void DrawCabinet(QPainter& p)
{
    QLinearGradient body(QPointF(18, 0), QPointF(82, 0));
    body.setColorAt(0, QColor(0xB8, 0xBE, 0xC6));
    body.setColorAt(1, QColor(0x80, 0x88, 0x94));
    p.setPen(QPen(QColor(0x4A, 0x50, 0x5A), 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(18, 6, 64, 88), 3, 3);
    // There are three drawers 27 units apart, with tops at 12, 39 and 66; the last ends at 88,
    // inside the body's bottom at 94. The pen is set again in each pass because each pass ends
    // with NoPen for the white label.
    for (int i = 0; i < 3; ++i) {
        const qreal top = 12 + i * 27;
        p.setPen(QPen(QColor(0x5A, 0x60, 0x6A), 1.5));
        p.setBrush(QColor(0xD4, 0xD9, 0xE0));
        p.drawRoundedRect(QRectF(24, top, 52, 22), 2, 2);
        p.setBrush(QColor(0x40, 0x46, 0x50));
        p.drawRoundedRect(QRectF(42, top + 8, 16, 5), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        p.drawRect(QRectF(45, top + 2.5, 10, 4));
    }
}

void DrawDatabase(QPainter& p)
{
    QLinearGradient body(QPointF(16, 0), QPointF(84, 0));
    body.setColorAt(0, QColor(0xF6, 0xC4, 0x5A));
    body.setColorAt(0.5, QColor(0xFF, 0xE0, 0x96));
    body.setColorAt(1, QColor(0xC8, 0x8A, 0x1E));
    const QColor edge(0x8A, 0x5A, 0x10);
    // The outline runs down the left side, along the lower half of the bottom ellipse (180 to 360
    // degrees, counter-clockwise through the bottom), and up the right side. It then goes back
    // along the upper half of the top ellipse, swept clockwise from 0 to -180.
    QPainterPath cylinder;
    cylinder.moveTo(16, 20);
    cylinder.lineTo(16, 80);
    cylinder.arcTo(QRectF(16, 70, 68, 20), 180, 180);
    cylinder.lineTo(84, 20);
    cylinder.arcTo(QRectF(16, 10, 68, 20), 0, -180);
    p.setPen(QPen(edge, 2));
    p.setBrush(body);
    p.drawPath(cylinder);
    p.setBrush(Qt::NoBrush);
    // The bands at 40 and 60 are the front halves of ellipses, drawn with no fill so the body
    // shows through.
    for (const qreal y : {40.0, 60.0}) {
        QPainterPath band;
        band.moveTo(16, y);
        band.arcTo(QRectF(16, y - 10, 68, 20), 180, 180);
        p.drawPath(band);
    }
    p.setBrush(QColor(0xFF, 0xEC, 0xB8));
    // The lid is drawn last, over the body, as the whole top ellipse in a lighter colour.
    p.drawEllipse(QRectF(16, 10, 68, 20));
}

void DrawInformation(QPainter& p)
{
    QRadialGradient fill(QPointF(38, 34), 62);
    fill.setColorAt(0, QColor(0x6A, 0xA8, 0xF0));
    fill.setColorAt(1, QColor(0x14, 0x52, 0xB0));
    p.setPen(QPen(QColor(0x0C, 0x36, 0x7A), 2));
    p.setBrush(fill);
    // A blue disc lit from the upper left. The white dot and rounded stem are drawn on top of it.
    p.drawEllipse(QRectF(8, 8, 84, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(43, 20, 14, 14));
    p.drawRoundedRect(QRectF(43.5, 40, 13, 40), 5, 5);
}

void DrawExclamation(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(50, 8);
    triangle.lineTo(94, 88);
    triangle.lineTo(6, 88);
    triangle.closeSubpath();
    QLinearGradient fill(QPointF(0, 8), QPointF(0, 88));
    fill.setColorAt(0, QColor(0xFF, 0xE0, 0x5A));
    fill.setColorAt(1, QColor(0xF0, 0xB0, 0x10));
    // The pen is 4 units wide with round joins and caps, which softens the triangle's corners.
    p.setPen(QPen(QColor(0x9A, 0x6A, 0x00), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRoundedRect(QRectF(44.5, 32, 11, 34), 5, 5);
    p.drawEllipse(QRectF(44, 71, 12, 12));
}

void DrawHourGlass(QPainter& p, int frame)
{
    p.save();
    p.translate(50, 50);
    p.rotate(frame * 45.0);
    p.translate(-50, -50);
    const QColor wood(0x7A, 0x4A, 0x20);
    // The sand lies in the bulb that gravity holds down: the lower bulb of the glass for the
    // first half turn, the upper one (turned over) for the second.
    const bool sandBelow = frame < 4;
    const qreal fill = 0.35 + 0.1 * (frame % 4);

    QPainterPath glass;
    glass.moveTo(26, 16);
    glass.lineTo(74, 16);
    glass.cubicTo(74, 36, 54, 44, 54, 50);
    glass.cubicTo(54, 56, 74, 64, 74, 84);
    glass.lineTo(26, 84);
    glass.cubicTo(26, 64, 46, 56, 46, 50);
    glass.cubicTo(46, 44, 26, 36, 26, 16);
    p.setPen(QPen(QColor(0x6A, 0x8A, 0xA8), 1.5));
    p.setBrush(QColor(0xE6, 0xF4, 0xFF, 200));
    p.drawPath(glass);

    // The inner save limits the clip to the sand, so the wooden frame drawn after it is not
    // clipped. The outer restore undoes the rotation.
    p.save();
    // Clipping to the glass outline lets plain rectangles take the curved shape of the bulbs.
    p.setClipPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xB0, 0x48));
    const qreal sandHeight = 34 * fill;
    if (sandBelow) {
        p.drawRect(QRectF(20, 84 - sandHeight, 60, sandHeight));
        p.drawRect(QRectF(20, 16, 60, 34 * (1 - fill) * 0.6));
    } else {
        p.drawRect(QRectF(20, 16, 60, sandHeight));
        p.drawRect(QRectF(20, 84 - 34 * (1 - fill) * 0.6, 60, 34 * (1 - fill) * 0.6));
    }
    p.restore();

    // The end plates and posts are drawn after the glass and sand so they cover the glass ends.
    p.setPen(QPen(wood.darker(130), 1.5));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(18, 8, 64, 9), 3, 3);
    p.drawRoundedRect(QRectF(18, 83, 64, 9), 3, 3);
    p.setBrush(wood.lighter(115));
    p.drawRect(QRectF(21, 17, 4, 66));
    p.drawRect(QRectF(75, 17, 4, 66));
    p.restore();
}

void DrawMagnify(QPainter& p)
{
    // The handle goes first so the lens ring covers its inner end.
    p.setPen(QPen(QColor(0x3A, 0x2A, 0x1A), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 62), QPointF(90, 90));
    QRadialGradient lens(QPointF(34, 32), 40);
    lens.setColorAt(0, QColor(255, 255, 255, 200));
    lens.setColorAt(1, QColor(0xA8, 0xD8, 0xF8, 150));
    p.setPen(QPen(QColor(0x50, 0x56, 0x60), 8));
    p.setBrush(lens);
    p.drawEllipse(QRectF(10, 10, 56, 56));
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the highlight starts at 100 degrees and spans 70, over
    // the lens's upper left.
    p.drawArc(QRectF(20, 20, 36, 36), 100 * 16, 70 * 16);
}

} // namespace

MessagePicture::MessagePicture(Kind kind, QWidget* parent, int frame) : QWidget(parent), m_kind(kind), m_frame(frame)
{
    // With a translucent background, only the drawn shapes cover what lies beneath, such as the
    // card.
    setAttribute(Qt::WA_TranslucentBackground);
}

// Background draws nothing here; only paintEvent draws it, over the full widget rect.
void MessagePicture::Draw(QPainter& painter, Kind kind, int frame)
{
    switch (kind) {
    case Kind::Background:
        break;
    case Kind::Book:
        DrawBook(painter);
        break;
    case Kind::Globe:
        DrawGlobe(painter);
        break;
    case Kind::Cabinet:
        DrawCabinet(painter);
        break;
    case Kind::Database:
        DrawDatabase(painter);
        break;
    case Kind::Information:
        DrawInformation(painter);
        break;
    case Kind::Exclamation:
        DrawExclamation(painter);
        break;
    case Kind::HourGlass:
        DrawHourGlass(painter, frame);
        break;
    case Kind::Magnify:
        DrawMagnify(painter);
        break;
    }
}

void MessagePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_kind == Kind::Background) {
        // A white card with a soft blue wash and a thin frame.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient wash(area.topLeft(), area.bottomLeft());
        wash.setColorAt(0, Qt::white);
        wash.setColorAt(1, QColor(0xEA, 0xF2, 0xFC));
        painter.setPen(QPen(QColor(0x8C, 0xA6, 0xC8), 1));
        painter.setBrush(wash);
        painter.drawRect(area);
        return;
    }
    // Example: a 100 x 60 widget gets side 60, a shift of (20, 0) and a scale of 0.6.
    const qreal side = qMin(width(), height());
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter.scale(side / 100.0, side / 100.0);
    Draw(painter, m_kind, m_frame);
}

// Accepting the press keeps it from reaching the parent form. An unconnected picture therefore
// ignores clicks completely.
void MessagePicture::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit clicked();
}

} // namespace vomessage
