#pragma once

#include "core/grid/gridcellstyle.h"
#include "core/grid/gridcolumnblock.h"
#include "core/grid/gridrange.h"
#include "core/grid/gridroworder.h"
#include "core/grid/gridstylecolumn.h"
#include "core/grid/gridstyletable.h"
#include "core/grid/gridtextcolumn.h"
#include "core/grid/largearray.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tabulor {

// The results grid's storage: the text and look of every cell, the row order, each row's mark
// (RowData) and height, each column's mark (ColData), width and alignments, and how many rows and
// columns are fixed. It knows nothing of a current cell, a selection or views: ResultsGrid puts
// it together with a GridCursor and tells the views what changed.
//
// Built for millions of rows: cell text is UTF-8 in one chunked arena per column with an 8-byte
// reference per cell; rows are addressed through a row-id order (a gap buffer), so inserts,
// removes and sorts move 4-byte ids while every per-row value (cells, RowData, RowHeight, cell
// looks) stays with its id; cell looks are 2-byte indexes into a shared GridStyleTable, kept
// sparsely per column until a column is mostly styled.
//
// Out-of-range indexes never crash: reads give an empty/zero value and writes are ignored (a
// setter that returns bool then returns false).
class GridStore {
public:
    static constexpr int DefaultColWidth = 960;   // twips
    static constexpr int DefaultRowHeight = 240;  // twips
    static constexpr int AlignGeneral = 9;        // left for text, right for numbers

    GridStore() = default;
    GridStore(const GridStore&) = delete;
    GridStore& operator=(const GridStore&) = delete;

    // --- Shape -------------------------------------------------------------------------------
    int Rows() const { return static_cast<int>(m_order.size()); }
    int Cols() const { return static_cast<int>(m_columns.size()); }
    bool ValidRow(int row) const { return row >= 0 && row < Rows(); }
    bool ValidCol(int col) const { return col >= 0 && col < Cols(); }
    bool ValidCell(int row, int col) const { return ValidRow(row) && ValidCol(col); }
    // Growing appends empty rows (columns); shrinking drops the last ones and lowers the fixed
    // count when it no longer fits.
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    // Clamped to the shape; false when nothing changed.
    bool SetFixedRows(int fixedRows);
    bool SetFixedCols(int fixedCols);
    // Room for `rows` rows in all, appended later without growing the stores step by step.
    void ReserveRows(int rows);

    // --- Text --------------------------------------------------------------------------------
    // The cell's UTF-8 bytes, valid until the store next changes.
    std::string_view Text(int row, int col) const
    {
        if (!ValidCell(row, col))
            return {};
        return m_columns[static_cast<std::size_t>(col)].text.Text(m_order[static_cast<std::size_t>(row)]);
    }
    bool SetText(int row, int col, std::string_view text)
    {
        if (!ValidCell(row, col))
            return false;
        m_columns[static_cast<std::size_t>(col)].text.SetText(m_order[static_cast<std::size_t>(row)], text);
        return true;
    }
    // Writes `text` into every cell of `range`, which lies inside the grid.
    void FillText(const GridRange& range, std::string_view text);
    // visit(row, cell) for rows first..last of column `col` in grid order, `cell` a
    // GridTextColumn::CellBytes; rows outside the grid are skipped, an invalid column visits
    // nothing. Inline, so a pass over millions of cells costs no call per cell.
    template <typename Visit>
    void VisitColumnCells(int col, int first, int last, Visit&& visit) const
    {
        if (!ValidCol(col))
            return;
        first = std::max(first, 0);
        last = std::min(last, Rows() - 1);
        const GridTextColumn& text = m_columns[static_cast<std::size_t>(col)].text;
        for (int row = first; row <= last; ++row)
            visit(row, text.Cell(m_order[static_cast<std::size_t>(row)]));
    }
    // Empties every cell and drops every look; shape, marks, widths and heights stay.
    void ClearCells();

    // --- Rows ----------------------------------------------------------------------------------
    // Appends `count` rows whose columns firstCol, firstCol + 1, ... come from `columns` (columns
    // past Cols are ignored, columns without a block stay empty). One pass, no per-cell
    // allocation. False (nothing appended) for a count below 1 or a negative column.
    bool AppendRows(int count, std::span<const ColumnBlock> columns, int firstCol);
    // Inserts a row before `index` (Rows() appends) holding the tab-separated fields of `text`
    // from column 0 on. False when the index is out of range.
    bool InsertRow(int index, std::string_view text);
    // Replaces rows firstRow..lastRow (lastRow = firstRow - 1: none) in one move by `plan`: each
    // entry is a row of that range (every row at most once), or a negative number for a new empty
    // row; rows of the range the plan leaves out are removed. Fixed rows never take part. False
    // (and nothing changed) when the range or the plan is invalid.
    bool RebuildRows(int firstRow, int lastRow, std::span<const int> plan);
    // Lays every column's storage out in grid order again, so that full passes after a sort read
    // memory front to back instead of hopping through it. One pass; no visible change.
    void CompactRowStorage() { RenumberRowIds(); }

    // --- Row and column values -------------------------------------------------------------------
    int RowData(int row) const;
    void SetRowData(int row, int value);
    int RowHeight(int row) const;
    // -1 restores the default height; false when ignored or unchanged.
    bool SetRowHeight(int row, int twips);
    int ColData(int col) const;
    void SetColData(int col, int value);
    int ColWidth(int col) const;
    // -1 restores the default width; false when ignored or unchanged.
    bool SetColWidth(int col, int twips);
    int ColAlignment(int col) const;
    // False when ignored (no such column, or no alignment 0..9).
    bool SetColAlignment(int col, int alignment);
    int ColAlignmentFixed(int col) const;
    bool SetColAlignmentFixed(int col, int alignment);

    // --- Cell looks ----------------------------------------------------------------------------
    // The cell's stored look (zero fields = grid/column defaults; valid until the next change)
    // and whether it has one at all.
    const GridCellStyle& StyleAt(int row, int col) const;
    bool HasStyleAt(int row, int col) const;
    bool SetStyleAt(int row, int col, const GridCellStyle& style);
    // Changes the look of every cell of `range` (inside the grid) by edit(look, arg).
    void EditStyles(const GridRange& range, void (*edit)(GridCellStyle&, const void*), const void* arg);
    // Effective alignment: the cell's own, else ColAlignmentFixed in fixed rows, else ColAlignment.
    int CellAlignmentAt(int row, int col) const;
    // Cell font names, as GridCellStyle::fontName refers to them.
    std::uint8_t InternFontName(const QString& name) { return m_styles.InternFontName(name); }
    const QString* FontName(std::uint8_t index) const { return m_styles.FontName(index); }

    // Bytes held by the stores (for benchmarks and diagnostics).
    std::size_t MemoryBytes() const;

private:
    struct Column {
        GridTextColumn text;
        GridStyleColumn styles;
        int colData = 0;
        int width = DefaultColWidth;
        int alignment = AlignGeneral;
        int alignmentFixed = AlignGeneral;
    };

    std::uint32_t Id(int row) const { return m_order[static_cast<std::size_t>(row)]; }
    std::uint32_t NewRowId();
    void FreeRowId(std::uint32_t id);
    void GrowRowIds(std::size_t count);
    void ReserveIdStores();
    void MaybeRenumberRowIds();
    void RenumberRowIds();
    void AppendColumn(Column& column, std::uint32_t firstId, int count, const ColumnBlock& block);
    std::uint16_t InternStyle(const GridCellStyle& style);

    GridRowOrder m_order;                    // grid row -> row id
    std::vector<std::uint32_t> m_freeIds;
    std::size_t m_rowIdCount = 0;            // ids handed out so far (live and free)
    std::size_t m_rowIdCapacity = 0;         // ids the per-id stores have room for
    LargeArray<std::int32_t> m_rowData;      // by row id; empty while every mark is 0
    LargeArray<std::int32_t> m_rowHeight;    // by row id; empty while every height is the default
    std::vector<Column> m_columns;
    GridStyleTable m_styles;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
};

} // namespace tabulor
