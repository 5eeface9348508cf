/*
 * Draws a chart's data labels and, for 3D types drawn flat, the depth faces of bars and the
 * ribbons behind lines, as one graphics item over the whole chart. The builder records labels,
 * bars and ribbons in value coordinates through the Add calls and sets the depth and the labels'
 * side. Each paint maps them to pixels through the chart, so nothing needs redoing after a resize.
 * Depth faces are clipped near the plot area, while labels are placed by LabelBoxes, which keeps
 * them inside the plot, and are drawn last, over the faces.
 */
#include "chart/graphchartoverlay.h"

#include <QAbstractSeries>
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QXYSeries>

#include <algorithm>

namespace tabulor {

namespace {

// Above the series and the chart's own labels.
constexpr qreal kOverlayZ = 1000;

} // namespace

GraphChartOverlay::GraphChartOverlay(QChart* chart)
    : QGraphicsItem(chart)
    , m_chart(chart)
{
    // A z value this high puts labels and faces above every series item and the chart's own
    // labels.
    setZValue(kOverlayZ);
    // The overlay takes no mouse buttons, so presses it covers are not taken by it.
    setAcceptedMouseButtons(Qt::NoButton);
    // The chart is the connection's context, so the connection ends with the chart.
    // prepareGeometryChange comes first because boundingRect follows the chart's size.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [this] {
        prepareGeometryChange();
        update();
    });
}

// Returns the first direct child of the chart that is an overlay. A null chart, or a chart with no
// overlay child, gives nullptr.
GraphChartOverlay* GraphChartOverlay::Of(const QChart* chart)
{
    if (!chart)
        return nullptr;
    for (QGraphicsItem* item : chart->childItems()) {
        if (auto* overlay = dynamic_cast<GraphChartOverlay*>(item))
            return overlay;
    }
    return nullptr;
}

void GraphChartOverlay::AddLabel(QAbstractSeries* series, QPointF at, const QString& text, QBarSet* set)
{
    // Empty texts are dropped here, so LabelTexts and LabelBoxes list only labels that show
    // something. LabelText gives an empty text for kind 0 and for unset values.
    if (!text.isEmpty())
        m_labels.push_back({series, at, text, set});
}

void GraphChartOverlay::AddBar(QAbstractSeries* series, QBarSet* set, double x, double halfWidth,
                               double base, double top)
{
    m_bars.push_back({series, set, x, halfWidth, base, top});
}

void GraphChartOverlay::AddRibbon(QAbstractSeries* series, QXYSeries* line)
{
    m_ribbons.push_back({series, line});
}

QStringList GraphChartOverlay::LabelTexts() const
{
    QStringList texts;
    for (const Label& label : m_labels)
        texts << label.text;
    return texts;
}

QRectF GraphChartOverlay::boundingRect() const
{
    // Covers the whole chart rather than the plot, because depth faces and labels reach past the
    // plot's edges.
    return QRectF(QPointF(0, 0), m_chart->size());
}

void GraphChartOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The clip is the plot area grown by depth + 2 pixels upward and to the right, the direction
    // of the shift. Depth faces can then stick out past the plot's top and right edges without
    // being cut, but are still cut at the left and bottom.
    painter->setClipRect(m_chart->plotArea().adjusted(0, -m_depth - 2, m_depth + 2, 0));
    // With depth 0, recorded bars and ribbons are kept but nothing of them is drawn.
    if (m_depth > 0) {
        PaintBars(painter);
        PaintRibbons(painter);
    }
    painter->setClipping(false);
    PaintLabels(painter);
    painter->restore();
}

void GraphChartOverlay::PaintBars(QPainter* painter) const
{
    // Scene y grows downward, so this shift moves a point right and up. With depth 8, (100, 200)
    // becomes (108, 192).
    const QPointF shift(m_depth, -m_depth);
    for (const Bar& bar : m_bars) {
        const QPointF topLeft = m_chart->mapToPosition(QPointF(bar.x - bar.halfWidth, bar.top), bar.series);
        const QPointF topRight = m_chart->mapToPosition(QPointF(bar.x + bar.halfWidth, bar.top), bar.series);
        const QPointF baseRight = m_chart->mapToPosition(QPointF(bar.x + bar.halfWidth, bar.base), bar.series);
        const QColor colour = bar.set->color();
        painter->setPen(QPen(colour.darker(160), 0.8));
        // A bar below its base shows its bottom face instead of its top.
        const QPointF upper = bar.top >= bar.base ? topLeft : m_chart->mapToPosition(QPointF(bar.x - bar.halfWidth, bar.base), bar.series);
        // In value terms a negative bar has base above top, so the face drawn on top of it uses
        // the base corners, which are the higher ones on screen.
        const QPointF upperRight = bar.top >= bar.base ? topRight : baseRight;
        painter->setBrush(colour.lighter(125));
        // The top face is lighter than the bar, and the right side face drawn next is darker,
        // which gives the look of light from above.
        painter->drawPolygon(QPolygonF({upper, upperRight, upperRight + shift, upper + shift}));
        painter->setBrush(colour.darker(135));
        // The side face always runs from the top corner to the base corner on the right, whatever
        // the bar's sign.
        painter->drawPolygon(QPolygonF({topRight, baseRight, baseRight + shift, topRight + shift}));
    }
}

void GraphChartOverlay::PaintRibbons(QPainter* painter) const
{
    const QPointF shift(m_depth, -m_depth);
    for (const Ribbon& ribbon : m_ribbons) {
        QAbstractSeries* const series = ribbon.series;
        // Each pair of neighbouring points gives one parallelogram, the segment and its shifted
        // copy. A line with fewer than two points draws nothing.
        const QList<QPointF> points = ribbon.line->points();
        const auto* area = qobject_cast<const QAreaSeries*>(series);
        // A line that tops an area takes the area's colour, so the ribbon matches the fill below
        // it.
        const QColor colour = area ? area->color() : ribbon.line->color();
        painter->setPen(QPen(colour.darker(160), 0.8));
        painter->setBrush(colour.lighter(120));
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPointF a = m_chart->mapToPosition(points[i - 1], series);
            const QPointF b = m_chart->mapToPosition(points[i], series);
            painter->drawPolygon(QPolygonF({a, b, b + shift, a + shift}));
        }
        // The front edge again over the ribbon's lower border.
        painter->setPen(QPen(area ? area->borderColor() : colour, ribbon.line->pen().widthF()));
        for (qsizetype i = 1; i < points.size(); ++i)
            painter->drawLine(m_chart->mapToPosition(points[i - 1], series), m_chart->mapToPosition(points[i], series));
    }
}

QFont GraphChartOverlay::LabelFont() const
{
    QFont font = m_chart->font();
    // The label font is 90% of the chart's font, never under 7 points: 10 pt gives 9 pt, while 7
    // pt would give 6.3 pt and becomes 7 pt.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.9));
    return font;
}

std::vector<GraphChartOverlay::LabelBox> GraphChartOverlay::LabelBoxes() const
{
    std::vector<LabelBox> boxes;
    const QFontMetricsF metrics(LabelFont());
    // The gap is 3 pixels. Outside labels add the depth, so they clear a drawn top face, which
    // rises by that many pixels.
    const qreal gap = 3 + (m_outside ? m_depth : 0);
    const QRectF plot = m_chart->plotArea();
    for (const Label& label : m_labels) {
        const QPointF at = m_chart->mapToPosition(label.at, label.series);
        const QSizeF size(metrics.horizontalAdvance(label.text), metrics.height());
        // The side is chosen by the value's sign, not by its screen position.
        const bool negative = label.at.y() < 0;
        // Outside: beyond the end of the bar or above the point; inside: within the bar's end.
        const bool upward = m_outside != negative;
        // Upward, the box's bottom sits gap pixels above the point. Otherwise its top sits 3
        // pixels below it.
        qreal top = upward ? at.y() - gap - size.height() : at.y() + 3;
        qreal left = at.x() - size.width() / 2;
        // Kept within the plot: the label of a bar too short to hold it sits just above (or, below
        // zero, just under) the axis instead of over the category labels, and the label of the
        // tallest bar stays below the top edge.
        top = std::max(plot.top(), std::min(top, plot.bottom() - size.height()));
        // A label wider than the plot hits both limits. The outer max wins, so it starts at the
        // plot's left edge.
        left = std::max(plot.left(), std::min(left, plot.right() - size.width()));
        boxes.push_back({label.text, QRectF(QPointF(left, top), size), label.set});
    }
    return boxes;
}

void GraphChartOverlay::PaintLabels(QPainter* painter) const
{
    if (m_labels.empty())
        return;
    painter->setFont(LabelFont());
    // Labels not written on a bar get white ink on the dark theme and black on every other theme.
    const QColor ink = m_chart->theme() == QChart::ChartThemeDark ? Qt::white : Qt::black;
    for (const LabelBox& label : LabelBoxes()) {
        // Written on a dark bar, the label is light.
        const bool onBar = !m_outside && label.set;
        // Only inside labels tied to a bar set check the bar's colour. A lightness below 140, out
        // of 255, switches the text to white.
        painter->setPen(onBar && label.set->color().lightness() < 140 ? QColor(Qt::white) : ink);
        painter->drawText(label.box, Qt::AlignCenter, label.text);
    }
}

} // namespace tabulor
