#pragma once

#include <volibrary/system/printsources.h>

namespace tabulor {

class ResultsGrid;

// The results grid as the print service reads it: sizes, texts, alignments and the looks the
// grid shows (a cell's own colours and font, else the grid's, fixed columns in their own colours).
class ResultsGridPrintSource : public volibrary::PrintGridSource
{
public:
    explicit ResultsGridPrintSource(const ResultsGrid& grid) : m_grid(grid) {}

    int Rows() const override;
    int Cols() const override;
    int ColWidth(int col) const override;
    int RowHeight(int row) const override;
    QString Text(int row, int col) const override;
    int CellAlignment(int row, int col) const override;
    int HeadingAlignment(int col) const override;
    volibrary::PrintFont CellFont(int row, int col) const override;
    std::uint32_t CellForeColor(int row, int col) const override;
    std::uint32_t CellBackColor(int row, int col) const override;
    volibrary::PrintFont Font() const override;
    // Numbers read as the grid reads them (its display locale).
    bool IsNumeric(const QString& text) const override;

private:
    const ResultsGrid& m_grid;
};

} // namespace tabulor
