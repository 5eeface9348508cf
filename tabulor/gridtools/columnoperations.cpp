/*
 * Carries out column-menu actions on the grid in the shared context. It keeps the grid header, the
 * context's per-column info list and the report's SQL in step. AddColumn ends by calling
 * RenameColumn, which prompts for a name and hands the answer to ApplyRename. ResizeColumns saves
 * the cursor and selection, applies one width rule, then restores them; its auto-size rule relies
 * on AutoSizedWidth, which measures texts through the context's TextWidth.
 */
#include "gridtools/columnoperations.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "gridtools/functionrowkind.h"

#include <volibrary/system/prompter.h>
#include <volibrary/text/rounding.h>
#include <volibrary/text/stringutilities.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tabulor {

ColumnOperations::ColumnOperations(GridToolsContext& context)
    : m_ctx(context)
{
}

void ColumnOperations::AddColumn()
{
    ResultsGrid& grid = m_ctx.grid;
    grid.SetCols(grid.Cols() + 1);
    const int col = grid.Cols() - 1;
    // The title uses the new column count: with 4 columns before, Cols() becomes 5 and the title
    // is "Column 5".
    const QString title = QStringLiteral("Column %1").arg(grid.Cols());
    grid.SetColData(col, kColDataData);
    grid.SetTextMatrix(0, col, title);
    grid.SetColAlignmentFixed(col, 0);
    grid.SetColAlignment(col, 6);
    grid.SetColWidth(col, kNewColumnWidth);
    // Scrolls so that the new column and the one before it are in view; with a single column
    // LeftCol stays 0.
    grid.SetLeftCol(std::max(0, grid.Cols() - 2));
    grid.SetCol(col);
    // The info list grows to match the grid, and back() is the new column's entry, reset before it
    // is filled in.
    m_ctx.columns.resize(static_cast<std::size_t>(grid.Cols()));
    c_typColumnInfo& info = m_ctx.columns.back();
    info = c_typColumnInfo{};
    info.strColumnName = title.trimmed();
    info.dataKind = DataKind::Number;
    info.lngMaxLength = 0;
    grid.SetTag(QStringLiteral("Modified"));
    // If the prompt is cancelled, the column keeps its "Column n" title.
    RenameColumn(col);
}

bool ColumnOperations::RenameColumn(int col)
{
    ResultsGrid& grid = m_ctx.grid;
    if (col < 0 || col >= grid.Cols() || !m_ctx.prompter)
        return false;
    const QString current = grid.TextMatrix(0, col);
    volibrary::InputRequest request;
    request.prompt = QStringLiteral("Type in a suitable name to replace column title:  [") + current
                     + QStringLiteral("]  in the dialog box below...");
    request.title = QStringLiteral("Rename column:  [") + current + QLatin1Char(']');
    request.defaultText = current;
    const std::optional<QString> answer = m_ctx.prompter->Input(request);
    if (!answer)
        return false;
    const QString name = answer->trimmed();
    // An empty answer or the unchanged name leaves everything as it is.
    if (name.isEmpty() || name == current)
        return false;
    ApplyRename(col, name);
    return true;
}

void ColumnOperations::ApplyRename(int col, const QString& newName)
{
    ResultsGrid& grid = m_ctx.grid;
    const QString old = grid.TextMatrix(0, col);
    const QChar quote(u'"');
    // The old name is read from the header before it is overwritten, and both alias forms in the
    // SQL, "old" and [old], are rewritten to the new name.
    QString sql = volibrary::StringSubstitute(m_ctx.report.strSqlQuery(), quote + old + quote, quote + newName + quote);
    sql = volibrary::StringSubstitute(sql, QLatin1Char('[') + old + QLatin1Char(']'),
                                      QLatin1Char('[') + newName + QLatin1Char(']'));
    m_ctx.report.SetSqlQuery(sql);
    grid.SetTextMatrix(0, col, newName);
    // The info list may be shorter than the grid's columns, so it is only updated when it has an
    // entry for this column.
    if (col < static_cast<int>(m_ctx.columns.size()))
        m_ctx.columns[static_cast<std::size_t>(col)].strColumnName = newName;
    grid.SetTag(QStringLiteral("Modified"));
}

int ColumnOperations::AutoSizedWidth(int col) const
{
    const ResultsGrid& grid = m_ctx.grid;
    const int half = m_ctx.GridWidth() / 2;
    int width = grid.ColWidth(col);
    // A column already at half the grid width or wider is returned unchanged, without any
    // measuring.
    if (width >= half)
        return width;
    // Widths of the printable ASCII characters in the grid's font, measured once.
    std::array<int, 128> advance{};
    // Entries 0..31 and 127 stay 0; the loop below only looks up bytes 32..126.
    for (int c = 32; c < 127; ++c)
        advance[std::size_t(c)] = m_ctx.TextWidth(QString(QChar(c)));
    const int widest = *std::max_element(advance.begin(), advance.end());
    const int rows = grid.Rows();
    for (int row = 0; row < rows; ++row) {
        // With a widest character of 120 and a width of 1500, texts of 12 bytes or fewer are
        // skipped.
        const std::string_view text = grid.TextUtf8(row, col);
        // No text of this byte length can be wider than the column: skip it unmeasured.
        if (int(text.size()) * widest <= width)
            continue;
        int measured = 0;
        bool ascii = true;
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            // A control or non-ASCII byte sends the whole decoded text to TextWidth instead of the
            // table.
            if (byte < 32 || byte >= 127) {
                ascii = false;
                break;
            }
            measured += advance[byte];
        }
        if (!ascii)
            measured = m_ctx.TextWidth(QString::fromUtf8(text.data(), qsizetype(text.size())));
        // The width only grows, and is capped at half. Once it reaches half, no later row can
        // change it, so the loop stops.
        if (measured > width) {
            width = measured >= half ? half : measured;
            if (width >= half)
                break;
        }
    }
    return width;
}

void ColumnOperations::ResizeColumns(double factor)
{
    ResultsGrid& grid = m_ctx.grid;
    // Drawing is off while widths change; it is turned back on and the grid refreshed at the end.
    grid.SetRedraw(false);
    const int row = grid.Row();
    const int col = grid.Col();
    const int rowSel = grid.RowSel();
    const int colSel = grid.ColSel();
    m_ctx.HourGlass(QStringLiteral("Resizing column(s)"));
    const int firstCol = grid.SelFirstCol();
    const int lastCol = grid.SelLastCol();
    // Factors are compared exactly with the constants. "Show all" works on every column, while the
    // other rules work on the selected columns only; negative factors other than kAutoSize change
    // nothing.
    if (factor == kShowAll) {
        // The label column and a sort-key column are marked other than 0 and stay as they are.
        for (int c = 0; c < grid.Cols(); ++c) {
            // Only columns marked kColDataData are widened, and only up to kShownWidth; wider
            // columns keep their width.
            if (grid.ColData(c) == kColDataData && grid.ColWidth(c) < kShownWidth)
                grid.SetColWidth(c, kShownWidth);
        }
    } else if (factor == kHide) {
        for (int c = firstCol; c <= lastCol; ++c)
            grid.SetColWidth(c, 0);
    } else if (factor == kAutoSize) {
        for (int c = firstCol; c <= lastCol; ++c)
            grid.SetColWidth(c, AutoSizedWidth(c));
    } else if (factor > 0) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const int width = grid.ColWidth(c);
            // Columns of width 10 or less, hidden ones included, are left alone. Rounding is
            // half-even, so 15 * 0.5 = 7.5 becomes 8.
            if (width > 10)
                grid.SetColWidth(c, int(volibrary::RoundHalfEven(width * factor)));
        }
    }
    m_ctx.HidePopup();
    grid.SetRow(row);
    grid.SetRowSel(rowSel);
    grid.SetCol(col);
    grid.SetColSel(colSel);
    grid.SetRedraw(true);
    grid.Refresh();
}

void ColumnOperations::SetFixedColumns(int fixedCols)
{
    // The settings keep the clamped count even when the grid has fewer columns. The grid fixes at
    // most Cols() - 1 columns, so with 3 columns a request for 5 fixes 2.
    fixedCols = std::clamp(fixedCols, 0, c_typGridSettings::MaxFixedColumns);
    m_ctx.settings.SetFixedColumns(fixedCols);
    m_ctx.grid.SetFixedCols(std::min(fixedCols, std::max(0, m_ctx.grid.Cols() - 1)));
}

} // namespace tabulor
