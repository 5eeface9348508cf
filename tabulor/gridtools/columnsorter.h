#pragma once

#include "gridtools/gridtoolscontext.h"

namespace tabulor {

// Sorting the results grid: the one-column sort of the menus and toolbar, the multi-column sort
// by the three "Data Sorting" rules, and SortColumnByKey underneath both.
//
// A sort appends a hidden sort-key column (ColData -1, width 0) while it runs. The keys themselves
// are prepared once per sort by SortKeyBuilder and kept beside that column rather than written
// into it as text; the rows of the range are then put into the keys' stable order in one move.
// Function rows never take part: every sort removes them first.
class ColumnSorter
{
public:
    explicit ColumnSorter(GridToolsContext& context);

    // SortColumnByKey: sorts rows firstRow..lastRow (either order) by column `col`; `order` 1
    // ascending, 2 descending. Does nothing unless the sort-key column is present.
    void SortColumnByKey(int col, int firstRow, int lastRow, int order);

    // SortReportColumns: the multi-column sort over the whole grid; with `useGrouping` the
    // grouping columns become the sort columns when the rules do not already name them.
    void SortReportColumns(bool useGrouping);

    // The one-column sort of the current column (menu "Ascending order" / "Descending order").
    // Returns the new top row when sub-totals were put back, else -1.
    int SortCurrentColumn(bool descending);

    // The temporary sort-key column: added only when the last column is not one already,
    // removed only when it is.
    void AddSortKeyColumn();
    void RemoveSortKeyColumn();

private:
    GridToolsContext& m_ctx;
};

} // namespace tabulor
