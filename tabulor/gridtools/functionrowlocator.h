#pragma once

#include "gridtools/gridtoolscontext.h"

namespace tabulor {

// Moving between function rows, clearing them all, and centring a row in the grid's height.
class FunctionRowLocator
{
public:
    static constexpr int kClearAll = -100;

    explicit FunctionRowLocator(GridToolsContext& context);

    // LocateFunctionRow: the nearest function row at or below `row` (when below the current
    // row) or at or above it (when above); kClearAll removes every function row.
    void LocateFunctionRow(int row);

    // GetCentredTopRow: the top row that shows `row` about half a grid height below the top.
    int GetCentredTopRow(int row) const;

    // Removes every row whose RowData is not 0 in one pass; returns how many went.
    static int RemoveFunctionRows(ResultsGrid& grid);

private:
    GridToolsContext& m_ctx;
};

} // namespace tabulor
