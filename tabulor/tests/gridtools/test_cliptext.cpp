// The selection as clipboard text, as the copy commands put it on the clipboard.
#include "core/grid/resultsgrid.h"
#include "gridtools/cliptext.h"

#include <gtest/gtest.h>

using tabulor::ClipboardText;
using tabulor::ResultsGrid;

namespace {

// A rows x cols grid (one fixed row, no fixed column) of "r<row>c<col>" texts.
void Fill(ResultsGrid& grid, int rows, int cols)
{
    grid.SetCols(cols);
    grid.SetRows(rows);
    grid.SetFixedCols(0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
}

void Select(ResultsGrid& grid, int row, int col, int rowSel, int colSel)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetRowSel(rowSel);
    grid.SetColSel(colSel);
}

} // namespace

TEST(ClipboardText, TabsBetweenCellsAndCrLfBetweenRowsOfTheSelectionInGridOrder)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 6, 4);
    // The selection's corners given either way round read the same cells top-left first.
    Select(grid, 4, 2, 2, 1);
    EXPECT_EQ(ClipboardText(grid), QStringLiteral("r2c1\tr2c2\r\nr3c1\tr3c2\r\nr4c1\tr4c2"));
    Select(grid, 2, 1, 4, 2);
    EXPECT_EQ(ClipboardText(grid), QStringLiteral("r2c1\tr2c2\r\nr3c1\tr3c2\r\nr4c1\tr4c2"));
    // Empty cells keep their place.
    grid.SetTextMatrix(3, 1, QString());
    EXPECT_EQ(ClipboardText(grid), QStringLiteral("r2c1\tr2c2\r\n\tr3c2\r\nr4c1\tr4c2"));
}

TEST(ClipboardText, OneCellReadsItsTextAndAnEmptyCellGivesNothing)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 3, 2);
    grid.SetTextMatrix(1, 0, QStringLiteral("Größe – 日本"));
    Select(grid, 1, 0, 1, 0);
    EXPECT_EQ(ClipboardText(grid), QStringLiteral("Größe – 日本"));
    grid.SetTextMatrix(1, 0, QString());
    EXPECT_TRUE(ClipboardText(grid).isNull());
}
