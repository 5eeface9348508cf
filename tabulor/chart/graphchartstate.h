#pragma once

#include "core/report/graphoptions.h"

namespace tabulor {

// Everything the chart keeps between fills: the chart type code (0..9 and 14 as the graph menu
// lists them: even codes below 8 are the 3D forms of the next odd code, 14 the pie), the chart
// switches and the data labels (kind 0 none, 1 values "0.00", 2 percentages "0%").
struct GraphChartState
{
    int chartType = 1;
    GraphOptions options;
    int dataLabelKind = 0;
    bool labelsOutside = false;

    friend bool operator==(const GraphChartState&, const GraphChartState&) = default;
};

} // namespace tabulor
