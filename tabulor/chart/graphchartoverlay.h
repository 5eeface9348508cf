#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QRectF>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QBarSet;
class QChart;
class QXYSeries;
QT_END_NAMESPACE

namespace tabulor {

// Drawn over the plot of a GraphChart: the data labels of bar, line, area and step series in the
// "0.00"/"0%" forms (Qt Charts' own labels cannot show a fixed number of decimals), and the
// depth of the 3D types when they are drawn in 2D (the top and side faces of bars, a ribbon behind
// lines). Positions are taken from the chart when painting, so they follow every resize.
class GraphChartOverlay : public QGraphicsItem
{
public:
    explicit GraphChartOverlay(QChart* chart);
    // The overlay of a chart built by GraphChartBuilder (nullptr for other charts).
    static GraphChartOverlay* Of(const QChart* chart);

    // A label at the value point `at` of `series`; outside puts it beyond the point (above a
    // positive value), inside within the bar (`set`, whose colour it is written on) or below the
    // line.
    void AddLabel(QAbstractSeries* series, QPointF at, const QString& text, QBarSet* set = nullptr);
    // The front face of a bar (x centre, half width, from base to top in values).
    void AddBar(QAbstractSeries* series, QBarSet* set, double x, double halfWidth, double base,
                double top);
    // A line whose depth is drawn as a ribbon behind it; `series` is the chart's series the points
    // belong to (the line itself, or the area it tops).
    void AddRibbon(QAbstractSeries* series, QXYSeries* line);
    void SetLabelsOutside(bool outside) { m_outside = outside; }
    void SetDepth(int pixels) { m_depth = pixels; }

    QStringList LabelTexts() const;
    // Where each data label is written, in the chart's coordinates, at the chart's present
    // layout: always inside the plot area, so a label never runs over the category labels below
    // it (a near-zero bar's label goes just above the axis) or off the chart's edges.
    struct LabelBox
    {
        QString text;
        QRectF box;
        QBarSet* set;
    };
    std::vector<LabelBox> LabelBoxes() const;
    int DepthItemCount() const { return static_cast<int>(m_bars.size() + m_ribbons.size()); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Label
    {
        QAbstractSeries* series;
        QPointF at;
        QString text;
        QBarSet* set;
    };
    struct Bar
    {
        QAbstractSeries* series;
        QBarSet* set;
        double x, halfWidth, base, top;
    };

    void PaintBars(QPainter* painter) const;
    void PaintRibbons(QPainter* painter) const;
    void PaintLabels(QPainter* painter) const;
    QFont LabelFont() const;

    QChart* m_chart;
    std::vector<Label> m_labels;
    std::vector<Bar> m_bars;
    struct Ribbon
    {
        QAbstractSeries* series;
        QXYSeries* line;
    };
    std::vector<Ribbon> m_ribbons;
    bool m_outside = false;
    int m_depth = 0;
};

} // namespace tabulor
