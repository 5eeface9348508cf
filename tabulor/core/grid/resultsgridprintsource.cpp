/*
 * Adapts a ResultsGrid to the print service's grid source by forwarding sizes, texts and
 * alignments straight to the grid and working out each cell's look. Fonts come from a styled
 * cell's own font, else the grid font, and are copied field by field into the print font. The grid
 * is held by reference, so it must outlive this source.
 */
#include "core/grid/resultsgridprintsource.h"

#include "core/grid/resultsgrid.h"

namespace tabulor {

namespace {

volibrary::PrintFont ToPrintFont(const GridFont& font)
{
    return {font.name, font.size, font.bold, font.italic, font.underline, font.strikeThrough};
}

} // namespace

int ResultsGridPrintSource::Rows() const { return m_grid.Rows(); }
int ResultsGridPrintSource::Cols() const { return m_grid.Cols(); }
int ResultsGridPrintSource::ColWidth(int col) const { return m_grid.ColWidth(col); }
int ResultsGridPrintSource::RowHeight(int row) const { return m_grid.RowHeight(row); }
QString ResultsGridPrintSource::Text(int row, int col) const { return m_grid.TextMatrix(row, col); }

int ResultsGridPrintSource::CellAlignment(int row, int col) const
{
    return m_grid.CellAlignmentAt(row, col);
}

int ResultsGridPrintSource::HeadingAlignment(int col) const { return m_grid.ColAlignmentFixed(col); }

volibrary::PrintFont ResultsGridPrintSource::CellFont(int row, int col) const
{
    return ToPrintFont(m_grid.HasStyleAt(row, col) ? m_grid.CellFontAt(row, col) : m_grid.Font());
}

std::uint32_t ResultsGridPrintSource::CellForeColor(int row, int col) const
{
    // A stored colour of zero counts as unset, so the cell falls back to the fixed-column colour
    // or the normal grid colour.
    if (const std::uint32_t own = m_grid.CellForeColorAt(row, col))
        return own;
    return col < m_grid.FixedCols() ? m_grid.ForeColorFixed() : m_grid.ForeColor();
}

std::uint32_t ResultsGridPrintSource::CellBackColor(int row, int col) const
{
    if (const std::uint32_t own = m_grid.CellBackColorAt(row, col))
        return own;
    return col < m_grid.FixedCols() ? m_grid.BackColorFixed() : m_grid.BackColor();
}

volibrary::PrintFont ResultsGridPrintSource::Font() const { return ToPrintFont(m_grid.Font()); }

bool ResultsGridPrintSource::IsNumeric(const QString& text) const
{
    return m_grid.TextCodec().LooksNumeric(QStringView(text));
}

} // namespace tabulor
