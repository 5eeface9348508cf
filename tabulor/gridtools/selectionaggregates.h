#pragma once

#include <QString>

#include <cstdint>

namespace tabulor {

class ResultsGrid;
struct GridToolsContext;

// Count, Sum, Average, Min and Max of the numeric cells of a rectangle of the grid, function
// rows and the function label column left out. One pass over the column stores (no per-cell
// QString), so a whole column of a million rows takes a few milliseconds.
struct SelectionAggregates
{
    std::int64_t count = 0;
    double sum = 0;
    double min = 0;
    double max = 0;

    double Average() const { return count > 0 ? sum / double(count) : 0; }

    static SelectionAggregates Compute(const GridToolsContext& context, int firstRow, int lastRow,
                                       int firstCol, int lastCol);
    // Over the grid's current selection.
    static SelectionAggregates OfSelection(const GridToolsContext& context);

    // "Count: 3   Sum: 6   Average: 2   Min: 1   Max: 3" in the grid's locale; empty when no
    // selected cell is numeric.
    QString StatusText(const GridToolsContext& context) const;
};

} // namespace tabulor
