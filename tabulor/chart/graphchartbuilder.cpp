/*
 * Turns a graph page and its state into a Qt Charts model. Build hands both to a local Builder.
 * The Builder pivots the data if asked, maps the type to its flat form, and creates a QChart with
 * a GraphChartOverlay that carries the data labels and, for 3D types drawn with depth, the bar and
 * ribbon depth. Pie types get one pie per series. All other types get a category X axis, a value Y
 * axis, their series and a Y range taken from the extent of everything drawn. The static helpers
 * classify type codes, pivot data and format label text; the 3D graph also uses Pivoted and
 * FlatType.
 */
#include "chart/graphchartbuilder.h"

#include "chart/graphchartoverlay.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QHash>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tabulor {

namespace {

// This is the depth offset handed to the overlay for 3D types drawn with depth; other charts get
// 0.
constexpr int kDepthPixels = 8;
// Bar width in category units; side-by-side bars share it, so two series get 0.3 each.
constexpr qreal kBarWidth = 0.6;

double Known(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

// Category axes keep only distinct texts; rows with the same label ("Sub-Total" twice, empty
// labels, a region on every row) stay apart by a suffix of zero-width characters that do not
// show: the label's repeat count written in binary with two of them.
QStringList DistinctCategories(const QStringList& labels)
{
    QStringList categories;
    categories.reserve(labels.size());
    QHash<QString, int> repeats;
    QSet<QString> taken;
    taken.reserve(labels.size());
    for (const QString& label : labels) {
        QString category = label;
        // `repeat` counts earlier rows with this label: 0 the first time, 1 the second.
        int repeat = repeats[label]++;
        // For example, "A" three times gives "A", then "A" with the joiner and one 0x200C, then
        // "A" with the joiner, 0x200B and 0x200C (2 in binary, low bit first). An empty label gets
        // the joiner even the first time.
        if (repeat > 0 || category.isEmpty()) {
            category += QChar(0x200D);
            for (; repeat > 0; repeat >>= 1)
                category += QChar((repeat & 1) ? 0x200C : 0x200B);
        }
        // A label that already ends like a generated one can still collide, so more 0x200B are
        // added until the text is unused.
        while (taken.contains(category))
            category += QChar(0x200B);
        taken.insert(category);
        categories << category;
    }
    return categories;
}

// Sums the absolute values, counting unset ones as zero, as the base for percentage labels; 10,
// -30 and NaN give 40.
double SeriesTotal(const GraphData& data, int series)
{
    double total = 0;
    for (int row = 0; row < data.RowCount(); ++row)
        total += std::abs(Known(data.Value(row, series)));
    return total;
}

// Collects the vertical extent of what is drawn, for the automatic scale.
struct Extent
{
    // Both start at 0, so the automatic scale always includes zero; values from 5 to 9 give 0..9.
    double low = 0;
    double high = 0;
    void Add(double value)
    {
        // Unset values do not widen the extent.
        if (std::isnan(value))
            return;
        low = std::min(low, value);
        high = std::max(high, value);
    }
};

// Holds one build's inputs and the chart, overlay, axes and extent it fills; it is used once per
// Build call.
class Builder
{
public:
    // m_state is a reference, so the Builder must not outlive `state`. Depth is drawn only when it
    // is asked for and the type is a 3D code, so a flat type asked for with DrawnDepth stays flat.
    Builder(const GraphData& data, const GraphChartState& state, GraphChartBuilder::Depth depth)
        : m_data(state.options.blnPivot ? GraphChartBuilder::Pivoted(data) : data)
        , m_state(state)
        , m_type(GraphChartBuilder::FlatType(state.chartType))
        , m_depth(depth == GraphChartBuilder::DrawnDepth && GraphChartBuilder::Is3DType(state.chartType))
        , m_stacked(state.options.blnStacking)
    {
    }

    QChart* Build()
    {
        m_chart = new QChart;
        m_chart->setAnimationOptions(QChart::NoAnimation);
        m_chart->legend()->setVisible(m_state.options.blnShowLegend);
        m_chart->legend()->setAlignment(Qt::AlignRight);
        m_overlay = new GraphChartOverlay(m_chart);
        m_overlay->SetLabelsOutside(m_state.labelsOutside);
        m_overlay->SetDepth(m_depth ? kDepthPixels : 0);
        // Pies need no axes, so they return before the axes and ApplyScale; m_axisX and m_axisY
        // stay null for them.
        if (m_type == GraphChartBuilder::Pie2D) {
            AddPies();
            return m_chart;
        }
        m_axisX = new QBarCategoryAxis;
        // Row labels can repeat and a category axis keeps only distinct texts, so the labels are
        // made distinct first.
        m_axisX->append(DistinctCategories(m_data.rowLabels));
        m_axisY = new QValueAxis;
        // Up to ten significant digits, with %g dropping trailing zeros from tick labels.
        m_axisY->setLabelFormat(QStringLiteral("%.10g"));
        m_chart->addAxis(m_axisX, Qt::AlignBottom);
        m_chart->addAxis(m_axisY, Qt::AlignLeft);
        switch (m_type) {
        case GraphChartBuilder::Line2D:
            AddLines(0, false);
            break;
        case GraphChartBuilder::Step2D:
            AddLines(0, true);
            break;
        case GraphChartBuilder::Area2D:
            AddAreas();
            break;
        case GraphChartBuilder::Combination2D:
            // The first series as bars, the others as lines over them.
            AddBars(0, std::min(1, m_data.SeriesCount()));
            AddLines(1, false);
            break;
        default:
            AddBars(0, m_data.SeriesCount());
            break;
        }
        ApplyScale();
        return m_chart;
    }

private:
    void Attach(QAbstractSeries* series)
    {
        m_chart->addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
    }

    // Stacking sums positive and negative values apart, as stacked bars are drawn.
    double Stack(std::vector<double>& positive, std::vector<double>& negative, int row, double value)
    {
        // For example, a row with 3, -2 and 4 stacks to 3, -2 and 7: negative values grow downward
        // from 0, separate from the positive ones.
        double& sum = value < 0 ? negative[static_cast<std::size_t>(row)] : positive[static_cast<std::size_t>(row)];
        sum += value;
        return sum;
    }

    void AddBars(int firstSeries, int endSeries)
    {
        const int rows = m_data.RowCount();
        const int count = endSeries - firstSeries;
        // An empty range (a combination with no series) adds nothing, not even an empty bar
        // series.
        if (count <= 0)
            return;
        QAbstractBarSeries* series = m_stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                               : static_cast<QAbstractBarSeries*>(new QBarSeries);
        series->setBarWidth(kBarWidth);
        std::vector<QBarSet*> sets;
        for (int s = firstSeries; s < endSeries; ++s) {
            auto* set = new QBarSet(m_data.seriesNames.value(s));
            for (int row = 0; row < rows; ++row)
                set->append(Known(m_data.Value(row, s)));
            series->append(set);
            sets.push_back(set);
        }
        Attach(series);
        std::vector<double> positive(static_cast<std::size_t>(rows)), negative(static_cast<std::size_t>(rows));
        for (int k = 0; k < count; ++k) {
            const int s = firstSeries + k;
            const double total = SeriesTotal(m_data, s);
            for (int row = 0; row < rows; ++row) {
                const double value = m_data.Value(row, s);
                // Stacked bars sit centered on the row at full width; side-by-side bars split
                // kBarWidth between them.
                double x = row, half = kBarWidth / 2, base = 0, top = Known(value);
                if (m_stacked) {
                    top = Stack(positive, negative, row, Known(value));
                    // `base` is where this segment starts; 4 on top of 3 gives a base of 3 and a
                    // top of 7.
                    base = top - Known(value);
                } else {
                    half = kBarWidth / (2.0 * count);
                    // With two series, half is 0.15, so series 0 is centered at row-0.15 and
                    // series 1 at row+0.15.
                    x = row - kBarWidth / 2 + (2 * k + 1) * half;
                }
                m_extent.Add(base);
                m_extent.Add(top);
                // Unset values add no depth box but still get a label, whose text is empty for
                // NaN.
                if (m_depth && !std::isnan(value))
                    m_overlay->AddBar(series, sets[static_cast<std::size_t>(k)], x, half, base, top);
                m_overlay->AddLabel(series, QPointF(x, top), GraphChartBuilder::LabelText(m_state.dataLabelKind, value, total),
                                    sets[static_cast<std::size_t>(k)]);
            }
        }
    }

    void AddLines(int firstSeries, bool steps)
    {
        const int rows = m_data.RowCount();
        std::vector<double> positive(static_cast<std::size_t>(rows)), negative(static_cast<std::size_t>(rows));
        for (int s = firstSeries; s < m_data.SeriesCount(); ++s) {
            auto* series = new QLineSeries;
            series->setName(m_data.seriesNames.value(s));
            series->setPointsVisible(m_state.options.blnValueMarkers);
            const double total = SeriesTotal(m_data, s);
            for (int row = 0; row < rows; ++row) {
                const double value = m_data.Value(row, s);
                // An unset value leaves a gap unless it is stacked on.
                if (std::isnan(value) && !m_stacked)
                    continue;
                // When stacked, an unset value counts as 0 so the line keeps its point; when not
                // stacked, y is the raw value.
                const double y = m_stacked ? Stack(positive, negative, row, Known(value)) : value;
                m_extent.Add(y);
                if (steps) {
                    // A step draws each value as a flat segment from half a category before the
                    // row to half a category after it.
                    series->append(row - 0.5, y);
                    series->append(row + 0.5, y);
                } else {
                    series->append(row, y);
                }
                m_overlay->AddLabel(series, QPointF(row, y), GraphChartBuilder::LabelText(m_state.dataLabelKind, value, total));
            }
            Attach(series);
            if (m_depth)
                m_overlay->AddRibbon(series, series);
        }
    }

    void AddAreas()
    {
        const int rows = m_data.RowCount();
        QLineSeries* below = nullptr;
        // `sums` holds the running top of each row across series; when not stacked, each value
        // simply overwrites it.
        std::vector<double> sums(static_cast<std::size_t>(rows));
        for (int s = 0; s < m_data.SeriesCount(); ++s) {
            auto* upper = new QLineSeries;
            const double total = SeriesTotal(m_data, s);
            std::vector<std::pair<QPointF, QString>> labels;
            for (int row = 0; row < rows; ++row) {
                const double value = m_data.Value(row, s);
                double& y = sums[static_cast<std::size_t>(row)];
                // Areas have no gaps: an unset value counts as 0 in both modes.
                y = m_stacked ? y + Known(value) : Known(value);
                upper->append(row, y);
                m_extent.Add(y);
                labels.push_back({QPointF(row, y), GraphChartBuilder::LabelText(m_state.dataLabelKind, value, total)});
            }
            QLineSeries* lower = nullptr;
            // Stacked areas after the first get a copy of the previous series' top line as their
            // lower edge; otherwise `lower` stays null.
            if (m_stacked && below) {
                lower = new QLineSeries;
                lower->append(below->points());
            }
            auto* area = new QAreaSeries(upper, lower);
            area->setName(m_data.seriesNames.value(s));
            area->setPointsVisible(m_state.options.blnValueMarkers);
            // The area takes its line series as children, so `below` still points at a live series
            // when the next area copies it.
            upper->setParent(area);
            if (lower)
                lower->setParent(area);
            Attach(area);
            for (const auto& [at, text] : labels)
                m_overlay->AddLabel(area, at, text);
            if (m_depth)
                m_overlay->AddRibbon(area, upper);
            below = upper;
        }
    }

    // One pie per series, a slice per row; pivoted, one pie per row.
    void AddPies()
    {
        const int pies = m_data.SeriesCount();
        for (int s = 0; s < pies; ++s) {
            auto* pie = new QPieSeries;
            pie->setName(m_data.seriesNames.value(s));
            // Pies sit side by side: with 3 series the centers are at 1/6, 1/2 and 5/6 of the
            // width, each pie sized 0.3, while a single pie gets 0.8.
            pie->setHorizontalPosition((s + 0.5) / pies);
            pie->setPieSize(std::min(0.8, 0.9 / pies));
            const double total = SeriesTotal(m_data, s);
            for (int row = 0; row < m_data.RowCount(); ++row) {
                const double value = m_data.Value(row, s);
                // Slice sizes are absolute values, so negative values show as positive slices and
                // unset ones as zero-sized slices.
                QPieSlice* slice = pie->append(m_data.rowLabels.value(row), std::abs(Known(value)));
                const QString text = GraphChartBuilder::LabelText(m_state.dataLabelKind, value, total);
                if (!text.isEmpty()) {
                    slice->setLabel(text);
                    slice->setLabelVisible(true);
                    slice->setLabelPosition(m_state.labelsOutside ? QPieSlice::LabelOutside
                                                                  : QPieSlice::LabelInsideHorizontal);
                }
            }
            m_chart->addSeries(pie);
            // The legend names the rows once, not once per pie, and by the row even where the
            // slice itself shows its value or share.
            const QList<QLegendMarker*> markers = m_chart->legend()->markers(pie);
            for (qsizetype row = 0; row < markers.size(); ++row) {
                markers[row]->setLabel(m_data.rowLabels.value(row));
                // Only the first pie's markers are shown, so each row is named once.
                markers[row]->setVisible(s == 0);
            }
        }
    }

    void ApplyScale()
    {
        double low = m_extent.low, high = m_extent.high;
        const GraphOptions& options = m_state.options;
        // When auto scale is off and the fixed maximum is above `low`, the maximum is used as
        // given, without nice numbers; otherwise the range is computed.
        if (!options.blnAutoScaleY && options.dblMaxScaleY > low) {
            m_axisY->setRange(low, options.dblMaxScaleY);
            return;
        }
        // If all values are 0, then low and high are both 0, which becomes 0..1 so the axis has a
        // span.
        if (high <= low)
            high = low + 1;
        m_axisY->setRange(low, high);
        m_axisY->applyNiceNumbers();
    }

    GraphData m_data;
    const GraphChartState& m_state;
    int m_type;
    bool m_depth;
    bool m_stacked;
    QChart* m_chart = nullptr;
    GraphChartOverlay* m_overlay = nullptr;
    QBarCategoryAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    Extent m_extent;
};

} // namespace

QChart* GraphChartBuilder::Build(const GraphData& data, const GraphChartState& state, Depth depth)
{
    return Builder(data, state, depth).Build();
}

bool GraphChartBuilder::KnownType(int chartType)
{
    // Known codes are the unbroken range from Bar3D to Combination2D, plus Pie2D.
    return (chartType >= Bar3D && chartType <= Combination2D) || chartType == Pie2D;
}

bool GraphChartBuilder::Is3DType(int chartType)
{
    // 3D codes are the even ones from Bar3D to Combination3D; FlatType takes each one's 2D form to
    // be the next code up.
    return chartType >= Bar3D && chartType <= Combination3D && chartType % 2 == 0;
}

int GraphChartBuilder::FlatType(int chartType)
{
    if (Is3DType(chartType))
        return chartType + 1;
    // Unknown codes are drawn as 2D bars.
    return KnownType(chartType) ? chartType : Bar2D;
}

GraphData GraphChartBuilder::Pivoted(const GraphData& data)
{
    GraphData pivoted;
    // Series and rows swap roles: each former row becomes a series and each former series a row.
    pivoted.seriesNames = data.rowLabels;
    pivoted.rowLabels = data.seriesNames;
    pivoted.values.reserve(data.values.size());
    for (int series = 0; series < data.SeriesCount(); ++series) {
        for (int row = 0; row < data.RowCount(); ++row)
            pivoted.values.push_back(data.Value(row, series));
    }
    return pivoted;
}

QString GraphChartBuilder::LabelText(int kind, double value, double total)
{
    // An unset value has no label, whatever the kind.
    if (std::isnan(value))
        return {};
    // "0.00" and "0%": the locale's decimal point, no grouping.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (kind) {
    case 1:
        return locale.toString(value, 'f', 2);
    case 2:
        // For example, 25 out of a total of 200 is 12.5, which rounds to 13 and shows as "13%"; a
        // zero total shows "0%".
        return locale.toString(total == 0 ? 0.0 : std::round(value / total * 100), 'f', 0)
               + QLatin1Char('%');
    // Any other kind, including 0, means no label.
    default:
        return {};
    }
}

} // namespace tabulor
