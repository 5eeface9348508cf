#include "core/grid/resultsgrid.h"

#include <gtest/gtest.h>

#include <vector>

using tabulor::GridChange;
using tabulor::GridObserver;
using tabulor::ResultsGrid;

namespace {

struct Recorder : GridObserver {
    std::vector<GridChange> changes;
    void GridChanged(const GridChange& change) override { changes.push_back(change); }
};

void Shape(ResultsGrid& grid, int rows, int cols)
{
    grid.SetCols(cols);
    grid.SetRows(rows);
    grid.SetFixedCols(0);
}

void Select(ResultsGrid& grid, int row, int col, int rowSel, int colSel)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetRowSel(rowSel);
    grid.SetColSel(colSel);
}

} // namespace

TEST(ResultsGridStyle, CellPropertiesReadTheCurrentCellAndWriteByFillStyle)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Shape(grid, 6, 4);
    tabulor::GridFont font;
    font.name = QStringLiteral("DejaVu Sans");
    font.size = 9;
    grid.SetFont(font);

    Select(grid, 2, 1, 4, 2);
    // FillStyle single: only the current cell changes.
    grid.SetCellBackColor(0x00FFFF);
    EXPECT_EQ(grid.CellBackColorAt(2, 1), 0x00FFFFu);
    EXPECT_EQ(grid.CellBackColorAt(3, 1), 0u);
    EXPECT_EQ(grid.CellBackColorAt(grid.Row(), grid.Col()), 0x00FFFFu);

    // FillStyle repeat: every selected cell changes, the rest keeps its look.
    grid.SetFillStyle(ResultsGrid::FillRepeat);
    grid.SetCellForeColor(0xFFFFFF);
    grid.SetCellFontBold(true);
    grid.SetCellFontSize(12);
    grid.SetCellAlignment(7);
    grid.SetText(QStringLiteral("same"));
    for (int r = 1; r <= 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool inside = r >= 2 && r <= 4 && c >= 1 && c <= 2;
            EXPECT_EQ(grid.CellForeColorAt(r, c), inside ? 0xFFFFFFu : 0u) << r << "," << c;
            EXPECT_EQ(grid.CellFontAt(r, c).bold, inside);
            EXPECT_EQ(grid.CellFontAt(r, c).size, inside ? 12.0 : 9.0);
            EXPECT_EQ(grid.CellAlignmentAt(r, c), inside ? 7 : ResultsGrid::AlignGeneral);
            EXPECT_EQ(grid.TextMatrix(r, c), inside ? QStringLiteral("same") : QString());
        }
    // The earlier back colour of (2,1) survived the later edits of the same cell.
    EXPECT_EQ(grid.CellBackColorAt(2, 1), 0x00FFFFu);

    // Unset font attributes follow the grid font, set ones keep their value.
    EXPECT_EQ(grid.CellFontAt(3, 2).name, QStringLiteral("DejaVu Sans"));
    font.name = QStringLiteral("DejaVu Serif");
    font.italic = true;
    font.bold = false;
    grid.SetFont(font);
    EXPECT_EQ(grid.CellFontAt(3, 2).name, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(grid.CellFontAt(3, 2).italic);
    EXPECT_TRUE(grid.CellFontAt(3, 2).bold);
    EXPECT_FALSE(grid.CellFontAt(5, 3).bold);

    grid.SetFillStyle(ResultsGrid::FillSingle);
    grid.SetCellFontUnderline(true);
    grid.SetCellFontStrikeThrough(true);
    grid.SetCellTextStyle(1);
    grid.SetCellFontName(QStringLiteral("Mono"));
    EXPECT_TRUE(grid.CellFontAt(grid.Row(), grid.Col()).underline);
    EXPECT_TRUE(grid.CellFontStrikeThrough());
    EXPECT_EQ(grid.CellTextStyleAt(grid.Row(), grid.Col()), 1);
    EXPECT_EQ(grid.CellFontAt(grid.Row(), grid.Col()).name, QStringLiteral("Mono"));
    EXPECT_FALSE(grid.CellFontAt(3, 2).underline);
    // Switching a flag back off is an explicit "off", even when the grid font says on.
    grid.SetCellFontItalic(false);
    EXPECT_FALSE(grid.CellFontAt(grid.Row(), grid.Col()).italic);
}

TEST(ResultsGridStyle, AlignmentFallsBackToColumnAndHeaderAlignment)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Shape(grid, 3, 2);
    grid.SetColAlignment(1, 6);
    grid.SetColAlignmentFixed(1, 4);
    EXPECT_EQ(grid.CellAlignmentAt(0, 1), 4);
    EXPECT_EQ(grid.CellAlignmentAt(2, 1), 6);
    grid.SetColAlignment(1, 42); // not an alignment: ignored
    EXPECT_EQ(grid.ColAlignment(1), 6);
}

TEST(ResultsGridStyle, StylesOfManyRowsStayRightWhenTheyTurnDenseAndMove)
{
    // Colouring most cells of a long column (as the hide-duplicates view does) switches the style
    // store to its dense form; moving and removing rows must keep every look with its row.
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    const int rows = 20001;
    Shape(grid, rows, 2);
    for (int r = 1; r < rows; ++r)
        grid.SetTextMatrixUtf8(r, 0, std::to_string(rows - r));
    for (int r = 1; r < rows; ++r)
        if (r % 3 != 0)
            grid.SetCellForeColorAt(r, 0, 0x000100u * static_cast<std::uint32_t>(r % 5 + 1));
    // All data rows in reverse, as a sort of this column does.
    std::vector<int> reversed;
    for (int r = rows - 1; r >= 1; --r)
        reversed.push_back(r);
    ASSERT_TRUE(grid.RebuildRows(1, rows - 1, reversed));
    for (int r = 1; r < rows; ++r) {
        const int original = rows - std::stoi(std::string(grid.TextUtf8(r, 0)));
        const std::uint32_t expected = original % 3 != 0 ? 0x000100u * static_cast<std::uint32_t>(original % 5 + 1) : 0u;
        ASSERT_EQ(grid.CellForeColorAt(r, 0), expected) << "row " << r;
    }
    // Remove every other row from the bottom up: the rest keep their looks.
    for (int r = rows - 1; r >= 1; r -= 2)
        ASSERT_TRUE(grid.RebuildRows(r, r, {}));
    for (int r = 1; r < grid.Rows(); ++r) {
        const int original = rows - std::stoi(std::string(grid.TextUtf8(r, 0)));
        const std::uint32_t expected = original % 3 != 0 ? 0x000100u * static_cast<std::uint32_t>(original % 5 + 1) : 0u;
        ASSERT_EQ(grid.CellForeColorAt(r, 0), expected) << "row " << r;
    }
    // Removing most rows renumbers the row ids internally; looks and texts stay paired.
    grid.SetRowData(grid.Rows() - 1, 8);
    const std::string lastText(grid.TextUtf8(grid.Rows() - 1, 0));
    while (grid.Rows() > 3000)
        ASSERT_TRUE(grid.RebuildRows(1, 1, {}));
    EXPECT_EQ(grid.RowData(grid.Rows() - 1), 8);
    EXPECT_EQ(grid.TextUtf8(grid.Rows() - 1, 0), lastText);
    for (int r = 1; r < grid.Rows(); ++r) {
        const int original = rows - std::stoi(std::string(grid.TextUtf8(r, 0)));
        const std::uint32_t expected = original % 3 != 0 ? 0x000100u * static_cast<std::uint32_t>(original % 5 + 1) : 0u;
        ASSERT_EQ(grid.CellForeColorAt(r, 0), expected) << "row " << r;
    }
    // Clearing a look brings the plain style back.
    grid.SetStyleAt(2, 0, tabulor::GridCellStyle{});
    EXPECT_FALSE(grid.HasStyleAt(2, 0));
}

TEST(ResultsGridStyle, NotificationsReportWhatChanged)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Shape(grid, 10, 4);
    Recorder recorder;
    grid.AddObserver(&recorder);
    using K = GridChange::Kind;

    grid.SetTextMatrix(3, 2, QStringLiteral("x"));
    grid.AddItem(QStringLiteral("a\tb"), 5);
    grid.RebuildRows(7, 7, {});
    Select(grid, 2, 1, 4, 3);
    recorder.changes.clear();
    grid.SetFillStyle(ResultsGrid::FillRepeat);
    grid.SetCellBackColor(0xFF);
    grid.RebuildRows(2, 4, std::vector<int>{4, 2, 3});
    grid.SetColWidth(2, 0);
    grid.SetCols(6);
    ASSERT_EQ(recorder.changes.size(), 4u);
    EXPECT_EQ(recorder.changes[0].kind, K::Cells);
    EXPECT_EQ(recorder.changes[0].firstRow, 2);
    EXPECT_EQ(recorder.changes[0].lastRow, 4);
    EXPECT_EQ(recorder.changes[0].firstCol, 1);
    EXPECT_EQ(recorder.changes[0].lastCol, 3);
    EXPECT_EQ(recorder.changes[1].kind, K::RowsMoved);
    EXPECT_EQ(recorder.changes[1].firstRow, 2);
    EXPECT_EQ(recorder.changes[1].lastRow, 4);
    EXPECT_EQ(recorder.changes[2].kind, K::ColumnFormat);
    EXPECT_EQ(recorder.changes[2].firstCol, 2);
    EXPECT_EQ(recorder.changes[3].kind, K::ColumnsInserted);
    EXPECT_EQ(recorder.changes[3].firstCol, 4);
    EXPECT_EQ(recorder.changes[3].lastCol, 5);

    ResultsGrid other{volibrary::CellTextCodec(QLocale::c())};
    Shape(other, 10, 4);
    Recorder r2;
    other.AddObserver(&r2);
    other.SetTextMatrix(3, 2, QStringLiteral("x"));
    other.AddItem(QStringLiteral("a\tb"), 5);
    other.SetRows(8);
    other.RebuildRows(6, 6, {}); // fewer rows than before: the views start over
    ASSERT_EQ(r2.changes.size(), 4u);
    EXPECT_EQ(r2.changes[0].kind, K::Cells);
    EXPECT_EQ(r2.changes[0].firstRow, 3);
    EXPECT_EQ(r2.changes[0].firstCol, 2);
    EXPECT_EQ(r2.changes[1].kind, K::RowsInserted);
    EXPECT_EQ(r2.changes[1].firstRow, 5);
    EXPECT_EQ(r2.changes[1].lastRow, 5);
    EXPECT_EQ(r2.changes[2].kind, K::RowsRemoved);
    EXPECT_EQ(r2.changes[2].firstRow, 8);
    EXPECT_EQ(r2.changes[2].lastRow, 10);
    EXPECT_EQ(r2.changes[3].kind, K::Reset);
    other.RemoveObserver(&r2);
    other.SetTextMatrix(1, 1, QStringLiteral("unseen"));
    EXPECT_EQ(r2.changes.size(), 4u);
}

TEST(ResultsGridStyle, RedrawOffHoldsChangesBackAndReportsOnceWhenOn)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Shape(grid, 100, 5);
    Recorder recorder;
    grid.AddObserver(&recorder);
    using K = GridChange::Kind;

    // Cell edits only: one Cells change spanning them all.
    grid.SetRedraw(false);
    grid.SetTextMatrix(10, 1, QStringLiteral("a"));
    grid.SetCellBackColorAt(40, 3, 0xFF);
    grid.SetTextMatrix(20, 0, QStringLiteral("b"));
    EXPECT_TRUE(recorder.changes.empty());
    grid.SetRedraw(true);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].kind, K::Cells);
    EXPECT_EQ(recorder.changes[0].firstRow, 10);
    EXPECT_EQ(recorder.changes[0].lastRow, 40);
    EXPECT_EQ(recorder.changes[0].firstCol, 0);
    EXPECT_EQ(recorder.changes[0].lastCol, 3);

    // Any change of shape or order: one Reset; selection and scrolling follow it once each.
    recorder.changes.clear();
    grid.SetRedraw(false);
    for (int i = 0; i < 20; ++i) {
        grid.AddItem(QString(), 1);
        grid.SetRow(i + 1);
        grid.SetTopRow(i + 1);
    }
    grid.SetRedraw(false); // no effect: already off
    EXPECT_TRUE(recorder.changes.empty());
    grid.SetRedraw(true);
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.changes[0].kind, K::Reset);
    EXPECT_EQ(recorder.changes[1].kind, K::Selection);
    EXPECT_EQ(recorder.changes[2].kind, K::Scroll);
    EXPECT_EQ(recorder.changes[2].firstRow, 20);

    // Nothing changed while off: nothing to report.
    recorder.changes.clear();
    grid.SetRedraw(false);
    grid.SetRedraw(true);
    EXPECT_TRUE(recorder.changes.empty());
}

TEST(ResultsGridStyle, LookTableDropsUnusedLooksWhenFullAndFallsBackWhenAllAreInUse)
{
    // One cell recoloured more often than the look table has room for: the looks no cell uses
    // any more are dropped and the rest renumbered, and every cell keeps its own look.
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Shape(grid, 3, 2);
    grid.SetCellForeColorAt(2, 1, 0xABCDEF);
    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetCellFontName(QStringLiteral("Mono"));
    for (std::uint32_t colour = 1; colour <= 70000; ++colour) {
        grid.SetCellBackColorAt(1, 0, colour);
        ASSERT_EQ(grid.CellBackColorAt(1, 0), colour);
    }
    EXPECT_EQ(grid.CellForeColorAt(2, 1), 0xABCDEFu);
    EXPECT_EQ(grid.CellFontAt(1, 1).name, QStringLiteral("Mono"));
    EXPECT_FALSE(grid.HasStyleAt(2, 0));

    // Every look still in use: one beyond the table's room falls back to the plain look.
    const int rows = 0x10000 + 10;
    ResultsGrid full{volibrary::CellTextCodec(QLocale::c())};
    Shape(full, rows + 1, 1);
    for (int r = 1; r <= rows; ++r)
        full.SetCellBackColorAt(r, 0, static_cast<std::uint32_t>(r));
    EXPECT_EQ(full.CellBackColorAt(1, 0), 1u);
    EXPECT_EQ(full.CellBackColorAt(0xFFFF, 0), 0xFFFFu);
    EXPECT_FALSE(full.HasStyleAt(0x10000, 0));
    EXPECT_EQ(full.CellBackColorAt(rows, 0), 0u);
}
