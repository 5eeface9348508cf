#pragma once

#include "gridtools/gridtoolscontext.h"

namespace tabulor {

// The hierarchy view: in the columns whose hide-duplicates flag is set, a cell repeating the text
// of the data cell above it is drawn in its own back colour, so only the first of a run shows.
// A run restarts below every function row.
class HierarchyView
{
public:
    explicit HierarchyView(GridToolsContext& context);

    // HideDuplicateValues: with allCells every row and column is re-applied without changing any
    // flag; otherwise the flags of the selected columns are toggled and applied to the selected
    // rows (one selected row meaning every row). noRefresh leaves Redraw off.
    void HideDuplicateValues(bool noRefresh, bool allCells);

    // Colours rows first..last of column `col` by its flag, in one pass over the stored text.
    void ApplyColumn(int col, int first, int last);

private:
    GridToolsContext& m_ctx;
};

} // namespace tabulor
