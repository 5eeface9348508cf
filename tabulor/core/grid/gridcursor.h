#pragma once

#include "core/grid/gridrange.h"

#include <algorithm>

namespace tabulor {

class GridStore;

// Where the user is in the results grid: the current cell Row/Col, the selection's other corner
// RowSel/ColSel, the first scrollable row and column on screen (TopRow/LeftCol), and FillStyle,
// which says whether cell edits reach the current cell only or the whole selection. Positions are
// checked against the store's shape: a move outside it is ignored.
class GridCursor {
public:
    static constexpr int FillSingle = 0;
    static constexpr int FillRepeat = 1;

    explicit GridCursor(const GridStore& store) : m_store(store) {}
    GridCursor(const GridCursor&) = delete;
    GridCursor& operator=(const GridCursor&) = delete;

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    int TopRow() const { return m_topRow; }
    int LeftCol() const { return m_leftCol; }
    // The selection normalised to first <= last.
    int SelFirstRow() const { return std::min(m_row, m_rowSel); }
    int SelLastRow() const { return std::max(m_row, m_rowSel); }
    int SelFirstCol() const { return std::min(m_col, m_colSel); }
    int SelLastCol() const { return std::max(m_col, m_colSel); }
    GridRange Selection() const { return {SelFirstRow(), SelLastRow(), SelFirstCol(), SelLastCol()}; }

    // Whether the current cell lies inside the grid (an empty grid has none).
    bool OnCell() const;
    int FillStyle() const { return m_fillStyle; }
    void SetFillStyle(int fillStyle) { m_fillStyle = fillStyle == FillRepeat ? FillRepeat : FillSingle; }
    // The cells an edit of the current cell reaches: that cell, or with FillRepeat the selection.
    GridRange EditRange() const
    {
        return m_fillStyle == FillSingle ? GridRange{m_row, m_row, m_col, m_col} : Selection();
    }

    // Each move answers false, moving nothing, for a row or column outside the grid. Setting Row
    // (Col) collapses RowSel (ColSel) onto it, as the flex grid does.
    bool SetRow(int row);
    bool SetCol(int col);
    bool SetRowSel(int row);
    bool SetColSel(int col);
    // Never above the fixed rows, nor left of the fixed columns.
    bool SetTopRow(int row);
    bool SetLeftCol(int col);
    // Brings every position back inside the grid after its shape changed.
    void Clamp();

private:
    const GridStore& m_store;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_fillStyle = FillSingle;
};

} // namespace tabulor
