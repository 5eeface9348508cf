#include "gridtools/hierarchyview.h"

#include "core/grid/resultsgrid.h"
#include "core/run/progresspacer.h"

#include <volibrary/text/rounding.h>

#include <string_view>

namespace tabulor {

HierarchyView::HierarchyView(GridToolsContext& context)
    : m_ctx(context)
{
}

void HierarchyView::ApplyColumn(int col, int first, int last)
{
    ResultsGrid& grid = m_ctx.grid;
    const bool hide = m_ctx.HideDuplicates(col);
    std::string_view previous;
    for (int r = first; r <= last; ++r) {
        if (grid.RowData(r) != 0) {
            previous = {};
            continue;
        }
        const std::string_view text = grid.TextUtf8(r, col);
        if (hide && text == previous) {
            // Invisible: the text takes the colour behind it (a stored 0 is the grid's colour).
            const std::uint32_t back = grid.CellBackColorAt(r, col);
            grid.SetCellForeColorAt(r, col, back != 0 ? back : grid.BackColor());
        } else {
            // The text shows again in the grid's own text colour.
            if (grid.CellForeColorAt(r, col) != 0)
                grid.SetCellForeColorAt(r, col, 0);
            if (hide)
                previous = text;
        }
        // The view stays valid: nothing above changes the text store.
    }
}

void HierarchyView::HideDuplicateValues(bool noRefresh, bool allCells)
{
    ResultsGrid& grid = m_ctx.grid;
    grid.SetRedraw(false);
    const int row = grid.Row(), rowSel = grid.RowSel(), col = grid.Col(), colSel = grid.ColSel();
    int first = 1;
    int last = grid.Rows() - 1;
    int firstCol = 0;
    int lastCol = grid.Cols() - 1;
    if (!allCells) {
        if (grid.SelFirstRow() != grid.SelLastRow()) {
            first = grid.SelFirstRow();
            last = grid.SelLastRow();
        }
        firstCol = grid.SelFirstCol();
        lastCol = grid.SelLastCol();
    }
    if (last - first > 1000) {
        const int seconds = int(volibrary::RoundHalfEven((last - first) / 1000.0 * 0.5));
        if (m_ctx.pacer)
            m_ctx.pacer->ShowPopup(ProgressPacer::Popup::HourGlass, QStringLiteral("Formatting information..."),
                                   seconds);
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        if (!allCells && std::size_t(c) < m_ctx.columns.size()) {
            bool& flag = m_ctx.columns[std::size_t(c)].blnHideDuplicates;
            flag = !flag;
        }
        // With every row in range, a column that never hid anything has nothing to restore.
        if (allCells && !m_ctx.HideDuplicates(c))
            continue;
        ApplyColumn(c, first, last);
    }
    grid.SetRow(row);
    grid.SetRowSel(rowSel);
    grid.SetCol(col);
    grid.SetColSel(colSel);
    if (!noRefresh) {
        grid.SetRedraw(true);
        grid.Refresh();
    }
}

} // namespace tabulor
