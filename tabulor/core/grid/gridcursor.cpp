/*
 * Moves the cursor only to positions GridStore reports valid: each setter checks ValidRow or
 * ValidCol before writing, and Clamp pulls all positions back inside after a shape change.
 */
#include "core/grid/gridcursor.h"

#include "core/grid/gridstore.h"

namespace tabulor {

bool GridCursor::OnCell() const
{
    return m_store.ValidCell(m_row, m_col);
}

bool GridCursor::SetRow(int row)
{
    if (!m_store.ValidRow(row))
        return false;
    m_row = m_rowSel = row;
    return true;
}

bool GridCursor::SetCol(int col)
{
    if (!m_store.ValidCol(col))
        return false;
    m_col = m_colSel = col;
    return true;
}

bool GridCursor::SetRowSel(int row)
{
    if (!m_store.ValidRow(row))
        return false;
    m_rowSel = row;
    return true;
}

bool GridCursor::SetColSel(int col)
{
    if (!m_store.ValidCol(col))
        return false;
    m_colSel = col;
    return true;
}

bool GridCursor::SetTopRow(int row)
{
    if (!m_store.ValidRow(row))
        return false;
    // The floor is FixedRows, lowered to the last row when all rows are fixed: with 10 rows and 1
    // fixed, SetTopRow(0) stores 1; with 3 rows all fixed it stores 2.
    m_topRow = std::max(row, std::min(m_store.FixedRows(), m_store.Rows() - 1));
    return true;
}

bool GridCursor::SetLeftCol(int col)
{
    if (!m_store.ValidCol(col))
        return false;
    m_leftCol = std::max(col, std::min(m_store.FixedCols(), m_store.Cols() - 1));
    return true;
}

void GridCursor::Clamp()
{
    // An empty grid gives 0 here, which keeps the clamp bounds ordered; positions then sit at 0
    // while OnCell stays false.
    const int lastRow = std::max(0, m_store.Rows() - 1);
    const int lastCol = std::max(0, m_store.Cols() - 1);
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, lastCol);
    m_colSel = std::clamp(m_colSel, 0, lastCol);
    m_topRow = std::clamp(m_topRow, std::min(m_store.FixedRows(), lastRow), lastRow);
    m_leftCol = std::clamp(m_leftCol, std::min(m_store.FixedCols(), lastCol), lastCol);
}

} // namespace tabulor
