#pragma once

#include "core/grid/gridcellstyle.h"
#include "core/grid/gridchange.h"
#include "core/grid/gridcolumnblock.h"
#include "core/grid/gridfont.h"
#include "core/grid/gridroworder.h"
#include "core/grid/largearray.h"
#include "core/grid/gridstylecolumn.h"
#include "core/grid/gridtextcolumn.h"

#include <volibrary/celltextcodec.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabulor {

// The results grid: the report's one store of rows, with the members and meaning of a hierarchical
// flex grid (rows x columns of text cells indexed from 0, fixed rows/columns at the top/left, a
// current cell Row/Col with the selection's other corner RowSel/ColSel, cell looks, row and column
// marks, AddItem/RemoveItem/Clip/Sort/Clear). It holds no widget: a view reads it and listens to
// its GridObserver notifications.
//
// Storage is built for millions of rows: cell text is UTF-8 in one chunked arena per column with
// an 8-byte reference per cell; rows are addressed through a row-id order (a gap buffer), so
// inserts, removes and sorts move 4-byte ids while every per-row value (cells, RowData, RowHeight,
// cell styles) stays with its id; cell styles are 2-byte indexes into a shared style table, kept
// sparsely per column until a column is mostly styled.
//
// Out-of-range indexes never crash: reads give an empty/zero value and writes are ignored.
class ResultsGrid {
public:
    static constexpr int DefaultColWidth = 960;   // twips
    static constexpr int DefaultRowHeight = 240;  // twips
    static constexpr int AlignGeneral = 9;        // left for text, right for numbers
    // FillStyle: Cell* and Text setters change the current cell only, or every selected cell.
    static constexpr int FillSingle = 0;
    static constexpr int FillRepeat = 1;

    // `codec`: how the cells read as numbers and dates (TextCodec), the session's display codec.
    explicit ResultsGrid(const volibrary::CellTextCodec& codec);
    ResultsGrid(const ResultsGrid&) = delete;
    ResultsGrid& operator=(const ResultsGrid&) = delete;
    ~ResultsGrid();

    // --- Shape -------------------------------------------------------------------------------
    int Rows() const { return static_cast<int>(m_order.size()); }
    void SetRows(int rows);          // growing appends empty rows, shrinking drops the last rows
    int Cols() const { return static_cast<int>(m_columns.size()); }
    void SetCols(int cols);          // growing appends empty columns, shrinking drops the last ones
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int fixedRows);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int fixedCols);
    // Moves column `col` to position `position`, with its cells, styles, width, alignment, mark.
    void SetColPosition(int col, int position);
    void ReserveRows(int rows);

    // --- Text ----------------------------------------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // Fast path for exporters, sorts and totals: the cell's UTF-8 bytes, valid until the grid
    // next changes.
    std::string_view TextUtf8(int row, int col) const;
    void SetTextMatrixUtf8(int row, int col, std::string_view text);
    // Whole-column passes (search): visit(row, cell) for rows first..last of column `col` in grid
    // order, `cell` a GridTextColumn::CellBytes; rows outside the grid are skipped, an invalid
    // column visits nothing. Inline, so a pass over millions of cells costs no call per cell.
    template <typename Visit>
    void VisitColumnCells(int col, int first, int last, Visit&& visit) const
    {
        if (col < 0 || col >= Cols())
            return;
        first = std::max(first, 0);
        last = std::min(last, Rows() - 1);
        const GridTextColumn& text = m_columns[static_cast<std::size_t>(col)].text;
        for (int row = first; row <= last; ++row)
            visit(row, text.Cell(m_order[static_cast<std::size_t>(row)]));
    }
    // Current cell; setting it with FillStyle 1 writes every selected cell.
    QString Text() const { return TextMatrix(m_row, m_col); }
    void SetText(const QString& text);

    // --- Bulk load -----------------------------------------------------------------------------
    // Appends `count` rows whose columns firstCol, firstCol + 1, ... come from `columns`
    // (columns past Cols are ignored, grid columns without a block stay empty). One pass, no
    // per-cell allocation. Reports one RowsInserted change.
    void AppendRows(int count, std::span<const ColumnBlock> columns, int firstCol = 0);
    // Overwrites the cells of existing rows firstRow.. firstRow + count - 1 from `columns`.
    void WriteRows(int firstRow, int count, std::span<const ColumnBlock> columns, int firstCol = 0);

    // --- Rows and columns ----------------------------------------------------------------------
    // Inserts a row before `index` (-1 or Rows() appends); the text holds the cells from column 0
    // separated by tabs. Returns false when the index is out of range.
    bool AddItem(const QString& text, int index = -1);
    bool AddItemUtf8(std::string_view text, int index = -1);
    // Deletes a row; the rows below move up. A fixed row and the last non-fixed row cannot be
    // removed (false), as with the flex grid.
    bool RemoveItem(int index);
    // Replaces rows firstRow..lastRow (lastRow = firstRow - 1: none) in one move by `plan`: each
    // entry is a row of that range (every row at most once), or a negative number for a new empty
    // row; rows of the range the plan leaves out are removed. Sorts and totals rebuild a whole
    // grid's order with it instead of inserting and removing rows one at a time. False (and
    // nothing changed) when the range or the plan is invalid.
    bool RebuildRows(int firstRow, int lastRow, std::span<const int> plan);
    // Lays every column's storage out in grid order again, so that full passes after a sort read
    // memory front to back instead of hopping through it. One pass; no visible change.
    void CompactRowStorage() { RenumberRowIds(); }
    // Empties every cell and drops every cell style; shape, marks, widths and heights stay.
    void Clear();
    // Asks the views to repaint everything.
    void Refresh();

    int RowData(int row) const;
    void SetRowData(int row, int value);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);   // -1 restores the default height
    int ColData(int col) const;
    void SetColData(int col, int value);
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);    // -1 restores the default width
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int ColAlignmentFixed(int col) const;          // alignment of the column's fixed (header) cells
    void SetColAlignmentFixed(int col, int alignment);

    // --- Current cell, selection, scrolling ------------------------------------------------------
    // Setting Row (Col) moves the current cell and collapses RowSel (ColSel) onto it, as the flex
    // grid does; set RowSel/ColSel afterwards to extend the selection.
    int Row() const { return m_row; }
    void SetRow(int row);
    int Col() const { return m_col; }
    void SetCol(int col);
    int RowSel() const { return m_rowSel; }
    void SetRowSel(int row);
    int ColSel() const { return m_colSel; }
    void SetColSel(int col);
    // The selection normalised to first <= last.
    int SelFirstRow() const { return std::min(m_row, m_rowSel); }
    int SelLastRow() const { return std::max(m_row, m_rowSel); }
    int SelFirstCol() const { return std::min(m_col, m_colSel); }
    int SelLastCol() const { return std::max(m_col, m_colSel); }
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    int MouseRow() const { return m_mouseRow; }   // kept current by the view
    void SetMouseRow(int row) { m_mouseRow = row; }
    int MouseCol() const { return m_mouseCol; }
    void SetMouseCol(int col) { m_mouseCol = col; }

    // --- Cell looks: current cell (reads) / current cell or selection by FillStyle (writes) -------
    int FillStyle() const { return m_fillStyle; }
    void SetFillStyle(int fillStyle) { m_fillStyle = fillStyle == FillRepeat ? FillRepeat : FillSingle; }

    std::uint32_t CellBackColor() const { return CellBackColorAt(m_row, m_col); }
    void SetCellBackColor(std::uint32_t oleColor);
    std::uint32_t CellForeColor() const { return CellForeColorAt(m_row, m_col); }
    void SetCellForeColor(std::uint32_t oleColor);
    bool CellFontBold() const { return CellFontAt(m_row, m_col).bold; }
    void SetCellFontBold(bool on);
    bool CellFontItalic() const { return CellFontAt(m_row, m_col).italic; }
    void SetCellFontItalic(bool on);
    bool CellFontUnderline() const { return CellFontAt(m_row, m_col).underline; }
    void SetCellFontUnderline(bool on);
    bool CellFontStrikeThrough() const { return CellFontAt(m_row, m_col).strikeThrough; }
    void SetCellFontStrikeThrough(bool on);
    QString CellFontName() const { return CellFontAt(m_row, m_col).name; }
    void SetCellFontName(const QString& name);
    double CellFontSize() const { return CellFontAt(m_row, m_col).size; }
    void SetCellFontSize(double points);
    // Effective alignment: the cell's own, else ColAlignmentFixed in fixed rows, else ColAlignment.
    int CellAlignment() const { return CellAlignmentAt(m_row, m_col); }
    void SetCellAlignment(int alignment);
    int CellTextStyle() const { return CellTextStyleAt(m_row, m_col); }
    void SetCellTextStyle(int textStyle);

    // Any cell, without moving the current cell (views, exporters, printing).
    std::uint32_t CellBackColorAt(int row, int col) const { return StyleAt(row, col).backColor; }
    std::uint32_t CellForeColorAt(int row, int col) const { return StyleAt(row, col).foreColor; }
    GridFont CellFontAt(int row, int col) const;
    int CellAlignmentAt(int row, int col) const;
    int CellTextStyleAt(int row, int col) const { return StyleAt(row, col).textStyle; }
    // The cell's stored look (zero fields = grid/column defaults; valid until the next change) and
    // whether it has one at all.
    const GridCellStyle& StyleAt(int row, int col) const;
    bool HasStyleAt(int row, int col) const;
    void SetCellBackColorAt(int row, int col, std::uint32_t oleColor);
    void SetCellForeColorAt(int row, int col, std::uint32_t oleColor);
    void SetStyleAt(int row, int col, const GridCellStyle& style);

    // --- Clip and Sort ---------------------------------------------------------------------------
    // The selection as text: cells separated by tabs, rows by carriage returns.
    QString Clip() const;
    std::string ClipUtf8() const;
    // Fills the selection row by row from such text; cells the text does not reach are left alone,
    // text beyond the selection is ignored. A CR LF pair counts as one row break.
    void SetClip(const QString& text);
    void SetClipUtf8(std::string_view text);
    // Sorts rows Row..RowSel (never the fixed rows) by columns Col..ColSel, left column first:
    // 1/2 generic ascending/descending (two numbers - cells that read as numbers through
    //     TextCodec() - compare as numbers, otherwise as text; in a
    //     column mixing them, empty cells come first, then numbers, then other texts, so the
    //     order stays consistent),
    // 3/4 numeric, 5/6 text ignoring case, 7/8 text with case. Stable: equal keys keep their order.
    void SetSort(int setting);

    // --- Grid-wide settings ------------------------------------------------------------------
    // How this grid's cells read as numbers and dates and how numbers become cell text: the
    // display locale's codec, which the session gives the grid it owns. Loading, totals, sorts
    // and the view all take it from here.
    const volibrary::CellTextCodec& TextCodec() const { return m_codec; }
    void SetTextCodec(const volibrary::CellTextCodec& codec) { m_codec = codec; }
    const QString& Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);
    int GridLines() const { return m_gridLines; }
    void SetGridLines(int value);
    std::uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(std::uint32_t oleColor);
    std::uint32_t BackColorFixed() const { return m_backColorFixed; }
    void SetBackColorFixed(std::uint32_t oleColor);
    std::uint32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(std::uint32_t oleColor);
    std::uint32_t ForeColorFixed() const { return m_foreColorFixed; }
    void SetForeColorFixed(std::uint32_t oleColor);
    const GridFont& Font() const { return m_font; }
    void SetFont(const GridFont& font);
    int MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int value);
    int FocusRect() const { return m_focusRect; }
    void SetFocusRect(int value);
    int HighLight() const { return m_highLight; }
    void SetHighLight(int value);
    int ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(int value);

    // --- Notifications ---------------------------------------------------------------------------
    void AddObserver(GridObserver* observer);
    void RemoveObserver(GridObserver* observer);

    // Bytes held by the grid's stores (for benchmarks and diagnostics).
    std::size_t MemoryBytes() const;

private:
    volibrary::CellTextCodec m_codec;

    struct Column {
        GridTextColumn text;
        GridStyleColumn styles;
        int colData = 0;
        int width = DefaultColWidth;
        int alignment = AlignGeneral;
        int alignmentFixed = AlignGeneral;
    };

    bool ValidCell(int row, int col) const { return ValidRow(row) && ValidCol(col); }
    bool ValidRow(int row) const { return row >= 0 && row < Rows(); }
    bool ValidCol(int col) const { return col >= 0 && col < Cols(); }
    std::uint32_t NewRowId();
    void FreeRowId(std::uint32_t id);
    void GrowRowIds(std::size_t count);
    void ReserveIdStores();
    void MaybeRenumberRowIds();
    void RenumberRowIds();
    void ClampPositions();
    std::uint16_t InternStyle(const GridCellStyle& style);
    std::uint8_t InternFontName(const QString& name);
    void CompactStyleTable();
    void ApplyStyleToCell(int row, int col, int& cacheFrom, std::uint16_t& cacheTo,
                          void (*edit)(GridCellStyle&, const void*), const void* arg);
    void ApplyStyle(void (*edit)(GridCellStyle&, const void*), const void* arg);
    void SetCellsText(std::string_view utf8);
    void FillColumn(Column& column, std::size_t firstPos, int count, const ColumnBlock& block);
    void AppendColumn(Column& column, std::uint32_t firstId, int count, const ColumnBlock& block);
    void Notify(GridChange::Kind kind, int firstRow, int lastRow, int firstCol, int lastCol);
    void NotifyCells(int firstRow, int lastRow, int firstCol, int lastCol)
    {
        Notify(GridChange::Kind::Cells, firstRow, lastRow, firstCol, lastCol);
    }

    GridRowOrder m_order;                    // grid row -> row id
    std::vector<std::uint32_t> m_freeIds;
    std::size_t m_rowIdCount = 0;            // ids handed out so far (live and free)
    std::size_t m_rowIdCapacity = 0;         // ids the per-id stores have room for
    LargeArray<std::int32_t> m_rowData;      // by row id; empty while every mark is 0
    LargeArray<std::int32_t> m_rowHeight;    // by row id; empty while every height is the default
    std::vector<Column> m_columns;

    std::vector<GridCellStyle> m_styles;     // index 0 is the untouched look
    std::unordered_map<GridCellStyle, std::uint16_t, GridCellStyleHash> m_styleIndex;
    std::vector<QString> m_fontNames;        // cell font names, referenced 1-based
    std::uint64_t m_styleGeneration = 0;     // bumped when the style table is renumbered

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_fillStyle = FillSingle;

    QString m_tag;
    bool m_redraw = true;
    int m_gridLines = 1;
    std::uint32_t m_backColor = 0xFFFFFF;
    std::uint32_t m_backColorFixed = 0xC0C0C0;
    std::uint32_t m_foreColor = 0x000000;
    std::uint32_t m_foreColorFixed = 0x000000;
    GridFont m_font;
    int m_mousePointer = 0;
    int m_focusRect = 1;
    int m_highLight = 1;
    int m_scrollBars = 3;

    std::vector<GridObserver*> m_observers;
    // Changes held back while Redraw is off.
    bool m_pendingReset = false;
    bool m_pendingCells = false;
    bool m_pendingSelection = false;
    bool m_pendingScroll = false;
    GridChange m_pendingRange;
};

} // namespace tabulor
