/*
 * Builds clipboard text from the grid's selection in two passes over the cells' UTF-8 texts. The
 * first pass adds up the sizes to reserve the buffer, and the second joins cells with tabs and
 * rows with CR LF.
 */
#include "gridtools/cliptext.h"

#include "core/grid/resultsgrid.h"

#include <string>

namespace tabulor {

QString ClipboardText(const ResultsGrid& grid)
{
    // Built in one pass straight from the column stores.
    if (grid.Row() < 0 || grid.Row() >= grid.Rows() || grid.Col() < 0 || grid.Col() >= grid.Cols())
        return {};
    // Only the last row and column are clamped to the grid's extent.
    const int firstRow = grid.SelFirstRow();
    const int lastRow = std::min(grid.SelLastRow(), grid.Rows() - 1);
    const int firstCol = grid.SelFirstCol();
    const int lastCol = std::min(grid.SelLastCol(), grid.Cols() - 1);
    // Each cell counts its length plus 2, which covers a tab or a CR LF after it, so the reserved
    // buffer holds the whole text.
    std::size_t bytes = 0;
    for (int c = firstCol; c <= lastCol; ++c)
        for (int r = firstRow; r <= lastRow; ++r)
            bytes += grid.TextUtf8(r, c).size() + 2;
    std::string text;
    text.reserve(bytes);
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r > firstRow)
            text.append("\r\n", 2);
        for (int c = firstCol; c <= lastCol; ++c) {
            if (c > firstCol)
                text.push_back('\t');
            const std::string_view cell = grid.TextUtf8(r, c);
            text.append(cell);
        }
    }
    // A single empty cell gives no text, and nothing is copied.
    if (text.empty())
        return {};
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace tabulor
