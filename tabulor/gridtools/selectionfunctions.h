#pragma once

#include "gridtools/gridtoolscontext.h"

namespace tabulor {

// The "Functions" menu: Sum, Average, Count, Max and Min over the selected cells, written into
// one function row below the selection, and the starts of the group engine (one selected row
// with Average/Count/Max/Min, "Sub-Totals", "Summarise report (roll-up totals)").
class SelectionFunctions
{
public:
    // Menu indexes of mnuFuncOptions.
    enum MenuIndex
    {
        MenuSum = 0,
        MenuAverage = 1,
        MenuCount = 2,
        MenuMax = 3,
        MenuMin = 4,
        MenuSubTotals = 6,
        MenuRollUp = 7,
    };

    explicit SelectionFunctions(GridToolsContext& context);

    // The menu handler with its common start and end (redraw, widening of the label column,
    // scrolling to the result, "Modified", record count refresh).
    void RunFunctionMenu(int index);

    // One selection function of `kind` (Sum 2, Average 1, Count 7, Max 6, Min 5) over rows
    // firstRow..lastRow and columns firstCol..lastCol; returns the row the results went into.
    int Apply(long kind, int firstRow, int lastRow, int firstCol, int lastCol);

private:
    int TargetRow(long kind, int lastRow);

    GridToolsContext& m_ctx;
};

} // namespace tabulor
