#pragma once

#include "chart/graphchartstate.h"
#include "views/graphdata.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace tabulor {

// Turns one graph page into a Qt Charts model: series and axes for the chart type, legend,
// markers, stacking, vertical scale, pivot and data labels of the state. A 3D type is built as its
// 2D type; with DrawnDepth its bars and lines get a drawn depth instead.
//
//   std::unique_ptr<QChart> chart(GraphChartBuilder::Build(data, state, GraphChartBuilder::Flat));
class GraphChartBuilder
{
public:
    enum Depth { Flat, DrawnDepth };

    // Chart type codes.
    static constexpr int Bar3D = 0, Bar2D = 1, Line3D = 2, Line2D = 3, Area3D = 4, Area2D = 5,
                         Step3D = 6, Step2D = 7, Combination3D = 8, Combination2D = 9, Pie2D = 14;

    // A new chart; the caller owns it.
    static QChart* Build(const GraphData& data, const GraphChartState& state, Depth depth);

    static bool KnownType(int chartType);
    static bool Is3DType(int chartType);
    // The 2D member of a 3D pair; 2D types (and unknown codes, drawn as bars) as they are drawn.
    static int FlatType(int chartType);
    // Rows become series and series rows.
    static GraphData Pivoted(const GraphData& data);
    // A data label: kind 1 the value as "0.00", kind 2 the share of `total` as "0%"; kind 0 and
    // unset values give an empty text.
    static QString LabelText(int kind, double value, double total);
};

} // namespace tabulor
