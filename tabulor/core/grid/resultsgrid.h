#pragma once

#include "core/grid/gridcellstyle.h"
#include "core/grid/gridchange.h"
#include "core/grid/gridcolumnblock.h"
#include "core/grid/gridcursor.h"
#include "core/grid/gridfont.h"
#include "core/grid/gridstore.h"

#include <volibrary/text/celltextcodec.h>

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tabulor {

// The results grid: the report's one store of rows, with the members and meaning of a hierarchical
// flex grid (rows x columns of text cells indexed from 0, fixed rows/columns at the top/left, a
// current cell Row/Col with the selection's other corner RowSel/ColSel, cell looks, row and column
// marks, AddItem/Clear). It holds no widget: a view reads it and listens to its GridObserver
// notifications.
//
// It puts together the cells (GridStore: text, looks, row order, row and column values) and where
// the user is (GridCursor: current cell, selection, top row), adds the grid-wide display settings,
// and tells the observers what each change touched. Cell reads and writes go straight to the
// store's inline accessors, so the hot passes (load, sort, totals, search) cost no more than one
// call per cell.
//
// Out-of-range indexes never crash: reads give an empty/zero value and writes are ignored.
class ResultsGrid {
public:
    static constexpr int DefaultColWidth = GridStore::DefaultColWidth;    // twips
    static constexpr int DefaultRowHeight = GridStore::DefaultRowHeight;  // twips
    static constexpr int AlignGeneral = GridStore::AlignGeneral;          // left for text, right for numbers
    // FillStyle: Cell* and Text setters change the current cell only, or every selected cell.
    static constexpr int FillSingle = GridCursor::FillSingle;
    static constexpr int FillRepeat = GridCursor::FillRepeat;

    // `codec`: how the cells read as numbers and dates (TextCodec), the session's display codec.
    explicit ResultsGrid(const volibrary::CellTextCodec& codec);
    ResultsGrid(const ResultsGrid&) = delete;
    ResultsGrid& operator=(const ResultsGrid&) = delete;
    ~ResultsGrid();

    // --- Shape -------------------------------------------------------------------------------
    int Rows() const { return m_store.Rows(); }
    void SetRows(int rows);          // growing appends empty rows, shrinking drops the last rows
    int Cols() const { return m_store.Cols(); }
    void SetCols(int cols);          // growing appends empty columns, shrinking drops the last ones
    int FixedRows() const { return m_store.FixedRows(); }
    void SetFixedRows(int fixedRows);
    int FixedCols() const { return m_store.FixedCols(); }
    void SetFixedCols(int fixedCols);
    void ReserveRows(int rows) { m_store.ReserveRows(rows); }

    // --- Text ----------------------------------------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // Fast path for exporters, sorts and totals: the cell's UTF-8 bytes, valid until the grid
    // next changes.
    std::string_view TextUtf8(int row, int col) const { return m_store.Text(row, col); }
    void SetTextMatrixUtf8(int row, int col, std::string_view text)
    {
        if (m_store.SetText(row, col, text))
            NotifyCells(row, row, col, col);
    }
    // Whole-column passes (search): see GridStore::VisitColumnCells.
    template <typename Visit>
    void VisitColumnCells(int col, int first, int last, Visit&& visit) const
    {
        m_store.VisitColumnCells(col, first, last, static_cast<Visit&&>(visit));
    }
    // Current cell; setting it with FillStyle 1 writes every selected cell.
    QString Text() const { return TextMatrix(Row(), Col()); }
    void SetText(const QString& text);

    // --- Bulk load -----------------------------------------------------------------------------
    // Appends `count` rows whose columns firstCol, firstCol + 1, ... come from `columns`
    // (columns past Cols are ignored, grid columns without a block stay empty). One pass, no
    // per-cell allocation. Reports one RowsInserted change.
    void AppendRows(int count, std::span<const ColumnBlock> columns, int firstCol = 0);

    // --- Rows and columns ----------------------------------------------------------------------
    // Inserts a row before `index` (-1 or Rows() appends); the text holds the cells from column 0
    // separated by tabs. Returns false when the index is out of range.
    bool AddItem(const QString& text, int index = -1);
    // Replaces rows firstRow..lastRow (lastRow = firstRow - 1: none) in one move by `plan`: each
    // entry is a row of that range (every row at most once), or a negative number for a new empty
    // row; rows of the range the plan leaves out are removed. Sorts and totals rebuild a whole
    // grid's order with it instead of inserting and removing rows one at a time. False (and
    // nothing changed) when the range or the plan is invalid.
    bool RebuildRows(int firstRow, int lastRow, std::span<const int> plan);
    // Lays every column's storage out in grid order again, so that full passes after a sort read
    // memory front to back instead of hopping through it. One pass; no visible change.
    void CompactRowStorage() { m_store.CompactRowStorage(); }
    // Empties every cell and drops every cell style; shape, marks, widths and heights stay.
    void Clear();
    // Asks the views to repaint everything.
    void Refresh();

    int RowData(int row) const { return m_store.RowData(row); }
    void SetRowData(int row, int value) { m_store.SetRowData(row, value); }
    int RowHeight(int row) const { return m_store.RowHeight(row); }
    void SetRowHeight(int row, int twips);   // -1 restores the default height
    int ColData(int col) const { return m_store.ColData(col); }
    void SetColData(int col, int value) { m_store.SetColData(col, value); }
    int ColWidth(int col) const { return m_store.ColWidth(col); }
    void SetColWidth(int col, int twips);    // -1 restores the default width
    int ColAlignment(int col) const { return m_store.ColAlignment(col); }
    void SetColAlignment(int col, int alignment);
    // Alignment of the column's fixed (header) cells.
    int ColAlignmentFixed(int col) const { return m_store.ColAlignmentFixed(col); }
    void SetColAlignmentFixed(int col, int alignment);

    // --- Current cell, selection, scrolling ------------------------------------------------------
    // Setting Row (Col) moves the current cell and collapses RowSel (ColSel) onto it, as the flex
    // grid does; set RowSel/ColSel afterwards to extend the selection.
    int Row() const { return m_cursor.Row(); }
    void SetRow(int row);
    int Col() const { return m_cursor.Col(); }
    void SetCol(int col);
    int RowSel() const { return m_cursor.RowSel(); }
    void SetRowSel(int row);
    int ColSel() const { return m_cursor.ColSel(); }
    void SetColSel(int col);
    // The selection normalised to first <= last.
    int SelFirstRow() const { return m_cursor.SelFirstRow(); }
    int SelLastRow() const { return m_cursor.SelLastRow(); }
    int SelFirstCol() const { return m_cursor.SelFirstCol(); }
    int SelLastCol() const { return m_cursor.SelLastCol(); }
    int TopRow() const { return m_cursor.TopRow(); }
    void SetTopRow(int row);
    int LeftCol() const { return m_cursor.LeftCol(); }
    void SetLeftCol(int col);

    // --- Cell looks: current cell (reads) / current cell or selection by FillStyle (writes) -------
    int FillStyle() const { return m_cursor.FillStyle(); }
    void SetFillStyle(int fillStyle) { m_cursor.SetFillStyle(fillStyle); }

    void SetCellBackColor(std::uint32_t oleColor);
    std::uint32_t CellForeColor() const { return CellForeColorAt(Row(), Col()); }
    void SetCellForeColor(std::uint32_t oleColor);
    void SetCellFontBold(bool on);
    void SetCellFontItalic(bool on);
    void SetCellFontUnderline(bool on);
    bool CellFontStrikeThrough() const { return CellFontAt(Row(), Col()).strikeThrough; }
    void SetCellFontStrikeThrough(bool on);
    void SetCellFontName(const QString& name);
    void SetCellFontSize(double points);
    void SetCellAlignment(int alignment);
    void SetCellTextStyle(int textStyle);

    // Any cell, without moving the current cell (views, exporters, printing).
    std::uint32_t CellBackColorAt(int row, int col) const { return StyleAt(row, col).backColor; }
    std::uint32_t CellForeColorAt(int row, int col) const { return StyleAt(row, col).foreColor; }
    GridFont CellFontAt(int row, int col) const;
    // Effective alignment: the cell's own, else ColAlignmentFixed in fixed rows, else ColAlignment.
    int CellAlignmentAt(int row, int col) const { return m_store.CellAlignmentAt(row, col); }
    int CellTextStyleAt(int row, int col) const { return StyleAt(row, col).textStyle; }
    // The cell's stored look (zero fields = grid/column defaults; valid until the next change) and
    // whether it has one at all.
    const GridCellStyle& StyleAt(int row, int col) const { return m_store.StyleAt(row, col); }
    bool HasStyleAt(int row, int col) const { return m_store.HasStyleAt(row, col); }
    void SetCellBackColorAt(int row, int col, std::uint32_t oleColor);
    void SetCellForeColorAt(int row, int col, std::uint32_t oleColor);
    void SetStyleAt(int row, int col, const GridCellStyle& style);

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
    std::uint32_t BackColorFixed() const { return m_backColorFixed; }
    std::uint32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(std::uint32_t oleColor);
    std::uint32_t ForeColorFixed() const { return m_foreColorFixed; }
    const GridFont& Font() const { return m_font; }
    void SetFont(const GridFont& font);

    // --- Notifications ---------------------------------------------------------------------------
    void AddObserver(GridObserver* observer);
    void RemoveObserver(GridObserver* observer);

    // Bytes held by the grid's stores (for benchmarks and diagnostics).
    std::size_t MemoryBytes() const { return m_store.MemoryBytes(); }

private:
    void EditCurrentLooks(void (*edit)(GridCellStyle&, const void*), const void* arg);
    void NotifyAll(GridChange::Kind kind) { Notify(kind, 0, Rows() - 1, 0, Cols() - 1); }
    void NotifySelection();
    void NotifyScroll();
    void Notify(GridChange::Kind kind, int firstRow, int lastRow, int firstCol, int lastCol);
    void NotifyCells(int firstRow, int lastRow, int firstCol, int lastCol)
    {
        Notify(GridChange::Kind::Cells, firstRow, lastRow, firstCol, lastCol);
    }
    void NotifyCells(const GridRange& range)
    {
        NotifyCells(range.firstRow, range.lastRow, range.firstCol, range.lastCol);
    }

    GridStore m_store;
    GridCursor m_cursor{m_store};
    volibrary::CellTextCodec m_codec;

    QString m_tag;
    bool m_redraw = true;
    int m_gridLines = 1;
    std::uint32_t m_backColor = 0xFFFFFF;
    std::uint32_t m_backColorFixed = 0xC0C0C0;
    std::uint32_t m_foreColor = 0x000000;
    std::uint32_t m_foreColorFixed = 0x000000;
    GridFont m_font;

    std::vector<GridObserver*> m_observers;
    // Changes held back while Redraw is off.
    bool m_pendingReset = false;
    bool m_pendingCells = false;
    bool m_pendingSelection = false;
    bool m_pendingScroll = false;
    GridChange m_pendingRange;
};

} // namespace tabulor
