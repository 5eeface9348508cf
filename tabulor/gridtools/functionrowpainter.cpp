/*
 * Gives function rows their look: the kind's colour pair from the grid settings, bold
 * right-aligned result cells, and a light grey fill for the rest of the row.
 * FindAndWidenLabelColumn must run before MarkRow, because MarkRow writes the label only when a
 * label column was found. FillRest belongs after the results are written, since it repaints only
 * cells still on an unpainted back colour and so leaves result cells in their kind's colours.
 */
#include "gridtools/functionrowpainter.h"

#include "core/report/gridsettings.h"
#include "core/grid/resultsgrid.h"
#include "gridtools/functionrowkind.h"

namespace tabulor {

FunctionRowPainter::FunctionRowPainter(ResultsGrid& grid, const c_typGridSettings& settings)
    : m_grid(grid), m_settings(settings)
{
}

ColourPair FunctionRowPainter::Colours(const c_typGridSettings& settings, long kind)
{
    switch (kind) {
    case vbFuncAverage:
        return settings.Colours(CellKind::Average);
    case vbFuncSum:
        return settings.Colours(CellKind::Sum);
    case vbFuncSubTotal:
        return settings.Colours(CellKind::SubTotal);
    case vbFuncGrandTotal:
        return settings.Colours(CellKind::FinalTotal);
    case vbFuncMin:
        return settings.Colours(CellKind::MinValues);
    case vbFuncMax:
        return settings.Colours(CellKind::MaxValues);
    case vbFuncCount:
        return settings.Colours(CellKind::Count);
    default:
        return settings.Colours(CellKind::Text);
    }
}

int FunctionRowPainter::FindAndWidenLabelColumn()
{
    m_labelCol = -1;
    // Scanning from the right means the right-most marked column wins when several are marked.
    for (int col = m_grid.Cols() - 1; col >= 0; --col) {
        if (m_grid.ColData(col) == kColDataFunctionLabel) {
            m_labelCol = col;
            break;
        }
    }
    if (m_labelCol >= 0 && m_grid.ColWidth(m_labelCol) < kFunctionLabelWidth)
        m_grid.SetColWidth(m_labelCol, kFunctionLabelWidth);
    return m_labelCol;
}

void FunctionRowPainter::MarkRow(int row, long kind)
{
    m_grid.SetRowData(row, static_cast<int>(kind));
    if (m_labelCol >= 0)
        m_grid.SetTextMatrix(row, m_labelCol, FunctionRowLabel(kind));
}

void FunctionRowPainter::WriteResult(int row, int col, const QString& text, long kind)
{
    const ColourPair colours = Colours(m_settings, kind);
    // The cell's existing style is read first, so style fields this method does not set keep their
    // values.
    GridCellStyle style = m_grid.StyleAt(row, col);
    style.foreColor = colours.fore;
    style.backColor = colours.back;
    style.fontFlags |= GridCellStyle::BoldSet | GridCellStyle::Bold;
    style.alignment = static_cast<std::int8_t>(kResultCellAlignment);
    m_grid.SetStyleAt(row, col, style);
    m_grid.SetTextMatrix(row, col, text);
}

void FunctionRowPainter::FillRest(int row)
{
    // An untouched cell stores 0 ("the grid's back colour"); it counts as unpainted too.
    const std::uint32_t back = m_grid.BackColor();
    const std::uint32_t backFixed = m_grid.BackColorFixed();
    for (int col = 0; col < m_grid.Cols(); ++col) {
        const std::uint32_t cellBack = m_grid.CellBackColorAt(row, col);
        // Cells whose back colour a result already set are left alone, unless that colour happens
        // to equal one of the three values tested here.
        if (cellBack == 0 || cellBack == back || cellBack == backFixed)
            m_grid.SetCellBackColorAt(row, col, kFunctionRowFillColour);
    }
}

} // namespace tabulor
