/*
 * Moves the grid selection to a page of n rows, forward or back by n or to a given start row, and
 * reports whether going back or on is still possible. A forward move with a start row goes back to
 * row 1 when the current row is the last one. A page that moves never starts above row 1.
 */
#include "views/graphpager.h"

#include "core/grid/resultsgrid.h"

#include <algorithm>
#include <cstdlib>

namespace tabulor {

GraphPageState GraphPager::SelectGraphPage(ResultsGrid& grid, int delta, int startRow)
{
    const int n = std::abs(delta);
    const int rows = grid.Rows();
    const int lastRow = rows - 1;
    if (delta != 0 && lastRow >= 1) {
        int row = grid.Row();
        if (delta > 0) {
            if (startRow <= 0)
                row = row + n <= lastRow ? row + n : row; // past the last page: stay on it
            else
                row = grid.Row() == lastRow ? 1 : startRow;
        } else {
            row = startRow <= 0 ? std::max(1, row - n) : startRow;
        }
        row = std::clamp(row, 1, lastRow);
        grid.SetCol(0);
        grid.SetRow(row);
        // The page ends n rows on or at the last row. With 10 rows and n 4, row 5 selects rows 5
        // to 8, but row 8 selects only 8 to 9.
        grid.SetRowSel(rows - row >= n ? row + n - 1 : lastRow);
        grid.SetColSel(grid.Cols() - 1);
        grid.SetTopRow(row);
    }
    GraphPageState state;
    state.backEnabled = grid.Row() > 1;
    state.nextEnabled = grid.Row() + n < rows;
    return state;
}

} // namespace tabulor
