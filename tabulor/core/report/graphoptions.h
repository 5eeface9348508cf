#pragma once

namespace tabulor {

// The chart switches the graph settings page edits beside the graph columns of the grid
// settings. Markers and stacking are applied by the next fill of the chart; legend, automatic
// vertical scale, its maximum and the pivot belong to the chart itself and are read back from it
// when the page opens. None of them is saved with the report.
struct GraphOptions
{
    bool blnShowLegend = true;
    bool blnValueMarkers = false;
    bool blnStacking = false;
    bool blnAutoScaleY = true;
    bool blnPivot = false;
    double dblMaxScaleY = 0; // the vertical maximum, used while blnAutoScaleY is off

    friend bool operator==(const GraphOptions&, const GraphOptions&) = default;
};

} // namespace tabulor
