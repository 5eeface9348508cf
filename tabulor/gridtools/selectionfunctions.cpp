/*
 * Writes Sum, Average, Count, Max or Min of the selected cells into a function row, or hands the
 * menu choice to the group engine. RunFunctionMenu chooses between the two. Apply computes one
 * value per column, and FunctionRowPainter marks the row and writes the results. TargetRow decides
 * whether the results overwrite the last selected row or go into a new row below it. Afterwards
 * the grid scrolls to the result and redraws.
 */
#include "gridtools/selectionfunctions.h"

#include "gridtools/compensatedsum.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/functionrowpainter.h"
#include "gridtools/functionvalueformat.h"
#include "gridtools/groupfunctions.h"

#include <algorithm>

namespace tabulor {

namespace {
constexpr int kPopupAboveRows = 500;
constexpr int kEventsEvery = 100;
} // namespace

SelectionFunctions::SelectionFunctions(GridToolsContext& context) : m_ctx(context) {}

int SelectionFunctions::TargetRow(long kind, int lastRow)
{
    ResultsGrid& grid = m_ctx.grid;
    const int rowData = grid.RowData(lastRow);
    if (rowData == kind)
        return lastRow; // the same function again overwrites its row
    if (rowData == 0) {
        bool empty = true;
        for (int col = 0; col < grid.Cols() && empty; ++col)
            empty = grid.TextUtf8(lastRow, col).empty();
        if (empty)
            return lastRow; // an empty row takes the results
    }
    // Any other row, including a function row of another kind, keeps its content, and the results
    // go into a row inserted after it.
    grid.AddItem(QString(), lastRow + 1);
    return lastRow + 1;
}

int SelectionFunctions::Apply(long kind, int firstRow, int lastRow, int firstCol, int lastCol)
{
    ResultsGrid& grid = m_ctx.grid;
    FunctionRowPainter painter(grid, m_ctx.settings);
    painter.FindAndWidenLabelColumn();
    const int target = TargetRow(kind, lastRow);
    painter.MarkRow(target, kind);

    for (int col = firstCol; col <= lastCol; ++col) {
        if (m_ctx.IsFunctionColumn(col))
            continue;
        CompensatedSum sum;
        double rows = 0;
        double extreme = 0;
        bool anyNumber = false;
        for (int r = firstRow; r <= lastRow; ++r) {
            // Only data rows take part; rows with non-zero RowData, including earlier function
            // rows, are skipped.
            if (grid.RowData(r) != 0)
                continue;
            // Every data row counts, numeric or not, so Count counts rows and Average divides by
            // them. Values 2, a, 4 give sum 6 and average 6 / 3 = 2.
            ++rows;
            if (kind != vbFuncCount) {
                if (const auto value = grid.TextCodec().ReadNumber(grid.TextUtf8(r, col))) {
                    sum += *value;
                    // The first number seeds the extreme, so a column without any number reports 0
                    // for Max and Min.
                    if (!anyNumber)
                        extreme = *value;
                    else if (kind == vbFuncMax)
                        extreme = std::max(extreme, *value);
                    else if (kind == vbFuncMin)
                        extreme = std::min(extreme, *value);
                    anyNumber = true;
                }
            }
            if (r % kEventsEvery == 0)
                m_ctx.ProcessEvents();
        }
        const QString format = m_ctx.Format(col);
        QString text;
        switch (kind) {
        case vbFuncSum:
            text = FunctionValueFormat::Value(grid.TextCodec(), sum.Value(), format);
            break;
        case vbFuncAverage:
            if (rows == 0)
                continue; // nothing to divide by: the cell is left alone
            text = FunctionValueFormat::Average(grid.TextCodec(), sum.Value() / rows, format);
            break;
        case vbFuncCount:
            text = FunctionValueFormat::Count(grid.TextCodec(), rows);
            break;
        case vbFuncMax:
        case vbFuncMin:
            text = FunctionValueFormat::Value(grid.TextCodec(), extreme, format);
            break;
        default:
            continue;
        }
        // The text arrives already formatted with the column's own format.
        painter.WriteResult(target, col, text, kind);
    }
    return target;
}

void SelectionFunctions::RunFunctionMenu(int index)
{
    ResultsGrid& grid = m_ctx.grid;
    grid.SetRedraw(false);
    const int leftCol = grid.LeftCol();
    // The label column is widened by whoever writes a function row (Apply, the group engine),
    // not here: a totals page the user cancels, or answers without a grouping column, must leave
    // the grid as it was, its hidden "(Function)" column included.
    int firstRow = grid.SelFirstRow();
    int lastRow = grid.SelLastRow();
    const int firstCol = grid.SelFirstCol();
    const int lastCol = grid.SelLastCol();
    if (lastRow - firstRow > kPopupAboveRows)
        m_ctx.HourGlass(QStringLiteral("Formatting information..."));

    int newTop = grid.TopRow();
    int newLeft = -1;
    const bool oneRow = firstRow == lastRow;
    const auto groupEngine = [&](int function) {
        newTop = GroupFunctions(m_ctx).InsertGroupFunctions(function, true, true);
    };
    const auto selection = [&](long kind) {
        const int row = Apply(kind, firstRow, lastRow, firstCol, lastCol);
        FunctionRowPainter(grid, m_ctx.settings).FillRest(row);
        // A Sum result is scrolled to two rows below the top; the other functions scroll back to
        // the selection's first row and column.
        newTop = row - 2;
        if (kind != vbFuncSum) {
            newTop = firstRow;
            newLeft = firstCol;
        }
    };
    switch (index) {
    case MenuSum:
        if (oneRow) {
            // With a single row selected, Sum runs down the whole column from row 1 to the last
            // row, not over that one row.
            firstRow = 1;
            lastRow = grid.Rows() - 1;
        }
        selection(vbFuncSum);
        break;
    case MenuAverage:
        // One selected row hands Average, Count, Max and Min to the group engine instead of
        // running a one-row selection function.
        oneRow ? groupEngine(vbFuncAverage) : selection(vbFuncAverage);
        break;
    case MenuCount:
        oneRow ? groupEngine(vbFuncCount) : selection(vbFuncCount);
        break;
    case MenuMax:
        oneRow ? groupEngine(vbFuncMax) : selection(vbFuncMax);
        break;
    case MenuMin:
        oneRow ? groupEngine(vbFuncMin) : selection(vbFuncMin);
        break;
    case MenuSubTotals:
        groupEngine(vbFuncSubTotal);
        break;
    case MenuRollUp:
        groupEngine(vbFuncRollUp);
        break;
    default:
        break;
    }

    // The top row stays between 1 and the last row: a Sum written into row 2 gives 0, which is
    // clamped to 1.
    newTop = std::clamp(newTop, 1, std::max(1, grid.Rows() - 1));
    grid.SetRow(newTop);
    grid.SetTopRow(newTop);
    const int left = newLeft >= 0 ? newLeft : leftCol;
    grid.SetCol(left);
    grid.SetLeftCol(left);
    grid.SetTag(QStringLiteral("Modified"));
    grid.SetRedraw(true);
    grid.Refresh();
    m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
    m_ctx.HidePopup();
    m_ctx.FocusGrid();
}

} // namespace tabulor
