/*
 * Reduces a rectangle of grid cells to count, sum, minimum and maximum in a single pass. It reads
 * each cell's bytes straight from the grid and parses them with the grid's text codec. The bounds
 * are clamped to the grid, so callers may pass the raw selection.
 */
#include "gridtools/selectionaggregates.h"

#include "core/grid/resultsgrid.h"
#include "gridtools/compensatedsum.h"
#include "gridtools/gridtoolscontext.h"

#include <algorithm>

namespace tabulor {

SelectionAggregates SelectionAggregates::Compute(const GridToolsContext& context, int firstRow, int lastRow,
                                                 int firstCol, int lastCol)
{
    const ResultsGrid& grid = context.grid;
    SelectionAggregates result;
    firstRow = std::max(firstRow, grid.FixedRows());
    lastRow = std::min(lastRow, grid.Rows() - 1);
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, grid.Cols() - 1);
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    CompensatedSum sum;
    for (int c = firstCol; c <= lastCol; ++c) {
        if (context.IsFunctionColumn(c))
            continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            const std::string_view text = grid.TextUtf8(r, c);
            // Empty cells are skipped, and so is any row with non-zero RowData, such as a function
            // row.
            if (text.empty() || grid.RowData(r) != 0)
                continue;
            const std::optional<double> value = codec.ReadNumber(text);
            if (!value)
                continue;
            // The first number seeds both min and max. For cells 1, x, 3 the result is count 2,
            // sum 4, min 1, max 3.
            if (result.count == 0) {
                result.min = result.max = *value;
            } else {
                result.min = std::min(result.min, *value);
                result.max = std::max(result.max, *value);
            }
            sum += *value;
            ++result.count;
        }
    }
    result.sum = sum.Value();
    return result;
}

SelectionAggregates SelectionAggregates::OfSelection(const GridToolsContext& context)
{
    const ResultsGrid& grid = context.grid;
    return Compute(context, grid.SelFirstRow(), grid.SelLastRow(), grid.SelFirstCol(), grid.SelLastCol());
}

QString SelectionAggregates::StatusText(const GridToolsContext& context) const
{
    // When no cell is numeric, the result is an empty text rather than a line of zeros.
    if (count == 0)
        return {};
    const volibrary::CellTextCodec& codec = context.grid.TextCodec();
    const QString general = QStringLiteral("General Number");
    return QStringLiteral("Count: %1   Sum: %2   Average: %3   Min: %4   Max: %5")
        .arg(codec.Format(double(count), general), codec.Format(sum, general),
             codec.Format(Average(), general), codec.Format(min, general), codec.Format(max, general));
}

} // namespace tabulor
