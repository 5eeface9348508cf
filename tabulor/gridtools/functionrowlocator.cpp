/*
 * Moves the grid's current row to the nearest function row in the direction of travel, removes all
 * function rows in one rebuild, and works out a top row that places a row near the middle of the
 * visible height. LocateFunctionRow turns redraw off while it works, restores the earlier redraw
 * state afterwards, and then hands the keyboard focus back to the grid. Centring measures row
 * heights against half the host's grid height. Without a host that half is 0, so any row with a
 * height centres to top row 1.
 */
#include "gridtools/functionrowlocator.h"

#include "core/grid/resultsgrid.h"

#include <vector>

namespace tabulor {

FunctionRowLocator::FunctionRowLocator(GridToolsContext& context) : m_ctx(context) {}

int FunctionRowLocator::RemoveFunctionRows(ResultsGrid& grid)
{
    const int lastRow = grid.Rows() - 1;
    std::vector<int> plan;
    plan.reserve(std::size_t(std::max(lastRow, 0)));
    for (int r = 1; r <= lastRow; ++r) {
        if (grid.RowData(r) == 0)
            plan.push_back(r);
    }
    // The plan lists only the data rows to keep. For example, 10 rows holding 3 function rows give
    // a plan of 7 and a count of 3.
    const int removed = lastRow - int(plan.size());
    if (removed == 0)
        return 0;
    // As with removing rows one by one, the last row below the header cannot go.
    if (plan.empty() && lastRow >= 1)
        plan.push_back(1);
    grid.RebuildRows(1, lastRow, plan);
    return lastRow - int(plan.size());
}

void FunctionRowLocator::LocateFunctionRow(int row)
{
    ResultsGrid& grid = m_ctx.grid;
    grid.Refresh();
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    const int current = grid.Row();
    const auto moveTo = [&](int target) {
        grid.SetRow(target);
        grid.SetTopRow(GetCentredTopRow(target));
    };
    if (row == kClearAll) {
        const QString text = QStringLiteral("Formatting information...");
        m_ctx.ShowActivity(text);
        m_ctx.HourGlass(text);
        grid.Refresh();
        RemoveFunctionRows(grid);
        m_ctx.SetRecordCount(grid.Rows() - 1);
        m_ctx.HidePopup();
        grid.SetRow(1);
        grid.SetTopRow(1);
    } else if (row > current) {
        for (int r = row; r < grid.Rows(); ++r) {
            if (grid.RowData(r) != 0) {
                moveTo(r);
                break;
            }
        }
    } else if (row < current) {
        bool found = false;
        // Starting at min(row, Rows()-1) keeps a target past the end inside the grid. When no
        // function row lies above, the view returns to the top.
        for (int r = std::min(row, grid.Rows() - 1); r >= 1; --r) {
            if (grid.RowData(r) != 0) {
                moveTo(r);
                found = true;
                break;
            }
        }
        if (!found) {
            grid.SetRow(1);
            grid.SetTopRow(1);
        }
    }
    grid.SetRedraw(redraw);
    m_ctx.FocusGrid();
}

int FunctionRowLocator::GetCentredTopRow(int row) const
{
    if (row < 2)
        return 1;
    const ResultsGrid& grid = m_ctx.grid;
    const int half = (m_ctx.host ? m_ctx.host->GridHeightTwips() : 0) / 2;
    long sum = 0;
    int n = 0;
    // Example: row 20, half height 1000, every row 240 twips high. Sums of 240, 480, 720 and 960
    // fit (n = 4), and 1200 breaks the loop, so the top row is 16.
    for (int r = row; r >= 1; --r) {
        sum += grid.RowHeight(r);
        if (sum > half)
            break;
        ++n;
    }
    if (n <= 0 || row - n <= 0)
        return 1;
    return row - n;
}

} // namespace tabulor
