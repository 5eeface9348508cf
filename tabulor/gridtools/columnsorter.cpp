/*
 * Sorts grid rows one column at a time: SortKeyBuilder makes keys from the column's texts, and
 * RebuildRows moves the range's rows into the keys' stable order. SortColumnByKey works only while
 * the temporary key column is last, so callers wrap it in AddSortKeyColumn and
 * RemoveSortKeyColumn. SortReportColumns chains up to three levels, sorting each level inside runs
 * of rows whose texts are equal in the earlier levels. SortCurrentColumn sorts one column over the
 * selection or over all data rows, and may put sub-totals back. Both remove function rows first
 * and compact row storage afterwards.
 */
#include "gridtools/columnsorter.h"

#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/functionrowlocator.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/sortkeybuilder.h"
#include "gridtools/sortrule.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tabulor {

namespace {
// While keys are built, pending events are processed on every 100th row.
constexpr int kEventsEvery = 100;
const QString kSortingText = QStringLiteral("Sorting information...");

// Runs of consecutive rows (first, last) whose texts in all `cols` are equal, exact comparison.
template <typename F>
void ForEachRun(const ResultsGrid& grid, const std::vector<int>& cols, int firstRow, int lastRow,
                F&& f)
{
    int runStart = firstRow;
    // The loop goes one row past lastRow so the final run is closed: for that index `same` is
    // false. Runs of one row are not reported. For example, texts A A B B B C in rows 1..6 give
    // f(1,2) and f(3,5).
    for (int r = firstRow + 1; r <= lastRow + 1; ++r) {
        bool same = r <= lastRow;
        for (std::size_t i = 0; same && i < cols.size(); ++i)
            same = grid.TextUtf8(r, cols[i]) == grid.TextUtf8(runStart, cols[i]);
        if (!same) {
            if (r - 1 > runStart)
                f(runStart, r - 1);
            runStart = r;
        }
    }
}
} // namespace

ColumnSorter::ColumnSorter(GridToolsContext& context) : m_ctx(context) {}

void ColumnSorter::AddSortKeyColumn()
{
    ResultsGrid& grid = m_ctx.grid;
    // Prevents a second key column from being added when one is already last.
    if (grid.Cols() > 0 && grid.ColData(grid.Cols() - 1) == kColDataTemporary)
        return;
    grid.SetCols(grid.Cols() + 1);
    const int keyCol = grid.Cols() - 1;
    grid.SetColWidth(keyCol, 0);
    grid.SetColData(keyCol, kColDataTemporary);
}

void ColumnSorter::RemoveSortKeyColumn()
{
    ResultsGrid& grid = m_ctx.grid;
    if (grid.Cols() > 0 && grid.ColData(grid.Cols() - 1) == kColDataTemporary)
        grid.SetCols(grid.Cols() - 1);
}

void ColumnSorter::SortColumnByKey(int col, int firstRow, int lastRow, int order)
{
    ResultsGrid& grid = m_ctx.grid;
    m_ctx.ClearSearchMatches();
    // Without the key column last, the method returns, though search matches have already been
    // cleared.
    if (grid.Cols() == 0 || grid.ColData(grid.Cols() - 1) != kColDataTemporary)
        return;
    if (lastRow < firstRow)
        std::swap(firstRow, lastRow);
    // The range is clamped to data rows, so fixed header rows are never moved: 0..10 with one
    // fixed row becomes 1..10.
    firstRow = std::max(firstRow, grid.FixedRows());
    lastRow = std::min(lastRow, grid.Rows() - 1);
    if (firstRow > lastRow || col < 0 || col >= grid.Cols())
        return;

    // Keys are added in row order, so each index from StableOrder is an offset from firstRow.
    SortKeyBuilder keys(m_ctx.ColumnKind(col), grid.TextCodec(), std::size_t(lastRow - firstRow + 1));
    for (int r = firstRow; r <= lastRow; ++r) {
        keys.Add(grid.TextUtf8(r, col));
        if (r % kEventsEvery == 0)
            m_ctx.ProcessEvents();
    }
    // Order 2 sorts descending; any other value sorts ascending.
    const std::vector<std::uint32_t> sorted = keys.StableOrder(order == 2);

    const int keyCol = grid.Cols() - 1;
    grid.SetCol(keyCol);
    grid.SetColSel(keyCol);
    grid.SetRow(firstRow);
    grid.SetRowSel(lastRow);
    m_ctx.ProcessEvents();
    if (sorted.empty())
        return; // a column kind without keys sorts nothing
    std::vector<int> plan(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        plan[i] = firstRow + int(sorted[i]);
    grid.RebuildRows(firstRow, lastRow, plan);
    m_ctx.ProcessEvents();
}

void ColumnSorter::SortReportColumns(bool useGrouping)
{
    ResultsGrid& grid = m_ctx.grid;
    c_typGridSettings& settings = m_ctx.settings;
    auto& rules = settings.strDataSortingColumns;
    const auto& groups = settings.intTotalGroupingColumns;

    // A rule names grouping slot k when it is not empty and its column is that slot's.
    // (An empty one reads as column 0 but names no column.)
    const auto names = [&](int k) {
        // A grouping slot of -1 counts as named, so an unused group never forces a rule in.
        return groups[k] == -1 ||
               (!rules[k].isEmpty() && SortRule::Parse(rules[k]).column == groups[k]);
    };
    // An empty first rule takes the grouping. With no sort applied before, `useGrouping` decides.
    // When the rules equal the last sort applied, nothing is done. Otherwise the grouping is taken
    // unless all three slots are named.
    bool takeGrouping;
    if (rules[0].isEmpty()) {
        takeGrouping = true;
    } else if (settings.strLastSortApplied.isEmpty()) {
        takeGrouping = useGrouping;
    } else if (rules[0] + rules[1] + rules[2] == settings.strLastSortApplied) {
        return; // already sorted this way; function rows stay
    } else {
        takeGrouping = !(names(0) && names(1) && names(2));
    }
    if (takeGrouping) {
        // Rules are replaced from slot 0 up to the first slot that is already named. If slot 1
        // matches its group but slot 0 does not, only rules[0] changes.
        for (int k = 0; k < 3; ++k) {
            if (names(k))
                break;
            rules[k] = SortRule::Text(groups[k], false);
        }
    }

    m_ctx.HourGlass(kSortingText);
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    FunctionRowLocator::RemoveFunctionRows(grid);

    std::vector<int> hierarchy;
    for (int col = 0; col < grid.Cols(); ++col) {
        // Hide-duplicates is switched off for the sort and switched back on for the same columns
        // afterwards.
        if (m_ctx.HideDuplicates(col)) {
            hierarchy.push_back(col);
            m_ctx.SetHideDuplicates(col, false);
        }
    }

    std::array<SortRule, 3> parsed;
    for (int k = 0; k < 3; ++k)
        parsed[k] = SortRule::Parse(rules[k]);
    const auto usable = [&](int k) {
        // A rule is used only when it is non-empty and its column is shown. Each level runs only
        // when the levels before it are usable.
        return !parsed[k].empty && grid.ColWidth(parsed[k].column) >= 1;
    };
    const int lastRow = grid.Rows() - 1;
    if (usable(0)) {
        AddSortKeyColumn();
        // The first level needs at least two data rows, rows 1 and 2; later levels sort only runs
        // of two or more rows.
        if (lastRow >= 2)
            SortColumnByKey(parsed[0].column, 1, lastRow, parsed[0].Order());
        if (usable(1) && lastRow >= 2) {
            // The runs of the next levels are read in order: lay the storage out that way first.
            grid.CompactRowStorage();
        }
        if (usable(1)) {
            std::vector<int> runCols{parsed[0].column};
            // Level two is sorted inside runs of equal level-one texts, and level three inside
            // runs equal in both columns.
            ForEachRun(grid, runCols, 1, lastRow, [&](int first, int last) {
                SortColumnByKey(parsed[1].column, first, last, parsed[1].Order());
            });
            if (usable(2)) {
                runCols.push_back(parsed[1].column);
                ForEachRun(grid, runCols, 1, lastRow, [&](int first, int last) {
                    SortColumnByKey(parsed[2].column, first, last, parsed[2].Order());
                });
            }
        }
    }

    RemoveSortKeyColumn();
    // The rows now lie scattered through the column stores; the totals and writers that follow
    // read them in order, which is far faster from storage laid out in that order.
    if (usable(0) && lastRow >= 2)
        grid.CompactRowStorage();
    for (const int col : hierarchy)
        m_ctx.SetHideDuplicates(col, true);
    // The rules are recorded even when none was usable, so calling again with the same rules
    // returns early.
    settings.strLastSortApplied = rules[0] + rules[1] + rules[2];
    grid.SetRow(1);
    grid.SetCol(0);
    grid.SetRedraw(redraw);
    grid.Refresh();
    m_ctx.HidePopup();
}

int ColumnSorter::SortCurrentColumn(bool descending)
{
    ResultsGrid& grid = m_ctx.grid;
    m_ctx.HourGlass(kSortingText);
    const int sortCol = grid.Col();
    const int row = grid.Row();
    const int rowSel = grid.RowSel();
    FunctionRowLocator::RemoveFunctionRows(grid);

    int first = 1;
    int last = grid.Rows() - 1;
    // When the row and RowSel differ, the range runs from the smaller to the larger of them, with
    // the bottom clamped; otherwise it covers rows 1 to the last row.
    if (rowSel != row) {
        first = std::min(row, rowSel);
        last = std::min(std::max(row, rowSel), grid.Rows() - 1);
    }
    AddSortKeyColumn();
    SortColumnByKey(sortCol, first, last, descending ? 2 : 1);
    RemoveSortKeyColumn();
    // Storage is compacted only when the sort started at row 1 and covered at least two rows.
    if (first == 1 && last >= 2)
        grid.CompactRowStorage(); // later full passes read the rows in their new order

    // When a column hides duplicates, the hierarchy view is applied again starting from row 1 of
    // the sorted column.
    if (m_ctx.AnyHideDuplicates()) {
        grid.SetCol(sortCol);
        grid.SetColSel(sortCol);
        grid.SetRow(1);
        grid.SetRowSel(1);
        if (m_ctx.host)
            m_ctx.host->ReapplyHierarchyView();
        grid.Refresh();
    }
    grid.SetRow(first);
    grid.SetRowSel(last);
    grid.SetCol(sortCol);
    grid.SetColSel(sortCol);

    int topRow = -1;
    // Sub-totals go back only when there are records and sub-totals are active; the row
    // InsertGroupFunctions returns becomes both the top row and the result.
    if (m_ctx.report.lngRecordCount > 0 && m_ctx.settings.blnSubTotalsActive) {
        topRow = GroupFunctions(m_ctx).InsertGroupFunctions(vbFuncSubTotal, true, true);
        grid.SetTopRow(topRow);
    }
    m_ctx.HidePopup();
    m_ctx.FocusGrid();
    return topRow;
}

} // namespace tabulor
