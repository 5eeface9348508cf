#pragma once

#include <QStringList>

#include <vector>

namespace tabulor {

class ResultsGrid;
class c_typGridSettings;

// One graph page taken from the grid: a chart row per grid row and a series per value column.
// The chart widget draws it; the engine fills it without knowing about charts.
struct GraphData
{
    QStringList seriesNames;     // the trimmed titles of the value columns, slot order
    QStringList rowLabels;       // one per chart row
    std::vector<double> values;  // rows x series, row-major; NaN = unset

    int RowCount() const { return static_cast<int>(rowLabels.size()); }
    int SeriesCount() const { return static_cast<int>(seriesNames.size()); }
    // NaN for an unset value or an index outside the data.
    double Value(int row, int series) const;
    static bool IsUnset(double value);
};

// Builds the chart's rows from grid rows firstRow..lastRow (either order) and the graph columns
// of the settings: row labels from the label columns (function rows by their kind), values read
// with the grid's own number reader.
class GraphFill
{
public:
    static GraphData FillGraph(const ResultsGrid& grid, const c_typGridSettings& settings,
                               int firstRow, int lastRow);
};

} // namespace tabulor
