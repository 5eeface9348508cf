#pragma once

namespace tabulor {

// What changed in a ResultsGrid, so that a view repaints or re-lays out only that.
// Row and column numbers are grid indexes after the change (for removals: where the rows were).
struct GridChange {
    enum class Kind {
        Cells,            // text or style of cells firstRow..lastRow x firstCol..lastCol
        RowsInserted,     // rows firstRow..lastRow are new; rows below moved down
        RowsRemoved,      // rows firstRow..lastRow went away; rows below moved up
        RowsMoved,        // rows firstRow..lastRow were reordered (sort); all columns affected
        ColumnsInserted,  // columns firstCol..lastCol are new (appended or inserted)
        ColumnsRemoved,   // columns firstCol..lastCol went away
        RowFormat,        // height (or mark) of rows firstRow..lastRow
        ColumnFormat,     // width or alignment of columns firstCol..lastCol
        Selection,        // Row/Col/RowSel/ColSel moved
        Scroll,           // TopRow/LeftCol set
        Appearance,       // grid-wide display settings (colours, font, lines, fixed rows/cols)
        Reset,            // anything may have changed: re-read everything
    };

    Kind kind = Kind::Reset;
    int firstRow = 0;
    int lastRow = -1;
    int firstCol = 0;
    int lastCol = -1;
};

// Receives the grid's changes. Called synchronously on the grid's thread after the change has
// happened, never while the grid's Redraw is off (the grid then reports once when Redraw is
// switched on again: one Cells range when only cells changed, else one Reset). A Qt model adapter
// therefore keeps its own row and column counts, answers from them, and announces each change
// as a begin/end pair when told; cells past the grid's end read as empty, never as an error.
class GridObserver {
public:
    virtual ~GridObserver() = default;
    virtual void GridChanged(const GridChange& change) = 0;
};

} // namespace tabulor
