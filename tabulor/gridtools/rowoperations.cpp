/*
 * Carries out the row menu's edits on the results grid through the shared GridToolsContext, which
 * also supplies the prompter, the host's grid height, the wait popup and the record count. Rows
 * with RowData 0 are the data rows. Inserting adds one, and removing counts only those, so the
 * record count follows data rows while function rows come and go uncounted. The height operations
 * work in twips, cap heights at three quarters of the visible grid and put the selection back
 * afterwards.
 */
#include "gridtools/rowoperations.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"

#include <volibrary/system/prompter.h>
#include <volibrary/text/rounding.h>

#include <cmath>
#include <vector>

namespace tabulor {

RowOperations::RowOperations(GridToolsContext& context)
    : m_ctx(context)
{
}

void RowOperations::InsertRow()
{
    ResultsGrid& grid = m_ctx.grid;
    // The grid is marked modified before the insert, so it stays marked even when AddItem fails.
    grid.SetTag(QStringLiteral("Modified"));
    // Inserting never lands among the fixed header rows: with the current row at 0 and one fixed
    // row, the new row goes to row 1.
    const int at = std::max(grid.FixedRows(), grid.Row());
    if (!grid.AddItem(QString(), at))
        return;
    // RowData 0 makes the new row a data row, which RemoveRange and the aggregates then count.
    grid.SetRowData(at, 0);
    m_ctx.SetRecordCount(m_ctx.report.lngRecordCount + 1);
}

int RowOperations::RemoveRange(int first, int last)
{
    ResultsGrid& grid = m_ctx.grid;
    first = std::max(first, grid.FixedRows());
    last = std::min(last, grid.Rows() - 1);
    if (last < first)
        return 0;
    int dataRows = 0;
    // Only data rows count towards the returned number; function rows removed alongside them do
    // not.
    for (int r = first; r <= last; ++r)
        dataRows += grid.RowData(r) == 0 ? 1 : 0;
    // One move for the whole range, not one shift of the rows below per removed row.
    if (!grid.RebuildRows(first, last, {}))
        return 0;
    return dataRows;
}

int RowOperations::RemoveRows()
{
    ResultsGrid& grid = m_ctx.grid;
    const int first = grid.SelFirstRow();
    const int last = grid.SelLastRow();
    // A selection that starts in the fixed rows, or a context with no prompter, removes nothing
    // and asks nothing.
    if (first < grid.FixedRows() || !m_ctx.prompter)
        return 0;
    volibrary::MessageRequest question;
    question.title = m_ctx.report.WindowCaption();
    question.icon = volibrary::MessageIcon::Question;
    question.buttons = volibrary::MessageButtons::YesNo;
    question.defaultButton = 1;
    const QString range = QString::number(first) + QStringLiteral(" to ") + QString::number(last);
    question.text = first == last ? QStringLiteral("Remove row ") + QString::number(first) + QLatin1Char('?')
                                  : QStringLiteral("Remove row(s) ") + range + QLatin1Char('?');
    if (m_ctx.prompter->Message(question) != volibrary::MessageResult::Yes) {
        grid.Refresh();
        return 0;
    }
    if (first != last)
        m_ctx.HourGlass(QStringLiteral("Remove row(s) ") + range + QStringLiteral(" ..."));
    grid.SetRedraw(false);
    const int removed = RemoveRange(first, last);
    grid.SetTag(QStringLiteral("Modified"));
    grid.SetRedraw(true);
    m_ctx.HidePopup();
    grid.Refresh();
    // Clamped so the record count never drops below zero.
    m_ctx.SetRecordCount(std::max(0L, m_ctx.report.lngRecordCount - removed));
    return removed;
}

int RowOperations::TextHeight() const
{
    // The height of a line of "Wg" in the grid's font: the point size in twips plus leading.
    const double points = m_ctx.grid.Font().size > 0 ? m_ctx.grid.Font().size : 8.25;
    // With no font size, the 8.25-point default gives lround(8.25 × 20 × 1.2) = 198 twips.
    return int(std::lround(points * 20 * 1.2));
}

int RowOperations::CapHeight(int height) const
{
    const int gridHeight = m_ctx.host ? m_ctx.host->GridHeightTwips() : 0;
    // With a grid 4000 twips high, anything above 3000 becomes 3000; a result below one line of
    // text becomes -1 instead.
    if (gridHeight > 0 && height > 0.75 * gridHeight)
        height = int(volibrary::RoundHalfEven(0.75 * gridHeight));
    if (height < TextHeight())
        height = -1;
    return height;
}

int RowOperations::FitHeight(int textLength, int textWidth, int colWidth, double points)
{
    double factor = 1.0;
    // Shorter text gets a larger wrapping allowance: 1.5 from 1 to 100 characters, 1.3 up to 200,
    // 1.1 up to 500, and none beyond.
    if (textLength >= 1 && textLength <= 100)
        factor = 1.5;
    else if (textLength <= 200)
        factor = 1.3;
    else if (textLength <= 500)
        factor = 1.1;
    const long width = std::lround(textWidth * factor);
    const long lines = colWidth > 0 ? (width + colWidth - 1) / colWidth : 1;
    // Example: 50 characters measured at 2000 twips in a 1500-twip column at 8.25 points gives
    // width 3000, 2 lines, and a height of 2 × 192 + 120 = 504 twips.
    return int(lines * (std::lround(points) * 20 * 1.2) + 120);
}

void RowOperations::SetRowHeights(double factor)
{
    ResultsGrid& grid = m_ctx.grid;
    const int first = grid.SelFirstRow();
    const int last = grid.SelLastRow();
    const int firstCol = grid.SelFirstCol();
    const int lastCol = grid.SelLastCol();
    const int row = grid.Row(), rowSel = grid.RowSel(), col = grid.Col(), colSel = grid.ColSel();
    grid.SetRedraw(false);
    if (last - first + 1 > 50)
        m_ctx.HourGlass(QStringLiteral("Formatting information..."));
    const int gridHeight = m_ctx.host ? m_ctx.host->GridHeightTwips() : 0;
    if (factor > 0) {
        for (int r = first; r <= last; ++r) {
            const int height = grid.RowHeight(r);
            if (height < 1)
                continue;
            const double scaled = height * factor;
            if (gridHeight > 0 && scaled > 0.75 * gridHeight)
                grid.SetRowHeight(r, int(volibrary::RoundHalfEven(0.75 * gridHeight)));
            else if (scaled < TextHeight())
                grid.SetRowHeight(r, -1);
            else
                grid.SetRowHeight(r, int(std::lround(scaled + 60)));
        }
    } else if (factor == kFitText) {
        const bool multiColumn = lastCol > firstCol;
        for (int r = first; r <= last; ++r) {
            for (int c = firstCol; c <= lastCol; ++c) {
                const int colWidth = grid.ColWidth(c);
                if (colWidth < 11)
                    continue;
                const QString text = grid.TextMatrix(r, c);
                const GridFont font = grid.CellFontAt(r, c);
                const int height = CapHeight(FitHeight(int(text.size()), m_ctx.TextWidth(text), colWidth,
                                                       font.size > 0 ? font.size : 8.25));
                const int current = grid.RowHeight(r);
                // Across several columns a row only grows, ending at the tallest fit. With one
                // column the row is set to its exact fit, so it may also shrink.
                if (multiColumn ? height > current : height != current)
                    grid.SetRowHeight(r, height);
            }
            m_ctx.ProcessEvents();
        }
    }
    m_ctx.HidePopup();
    // The current cell and selection saved before the loop are restored before redrawing resumes.
    grid.SetRow(row);
    grid.SetRowSel(rowSel);
    grid.SetCol(col);
    grid.SetColSel(colSel);
    grid.SetRedraw(true);
    grid.Refresh();
    m_ctx.FocusGrid();
}

} // namespace tabulor
