#include "core/grid/resultsgrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tabulor::ColumnBlock;
using tabulor::ResultsGrid;

namespace {

// Fills a rows x cols grid (one fixed row) with "r<row>c<col>" texts.
void Fill(ResultsGrid& grid, int rows, int cols)
{
    grid.SetCols(cols);
    grid.SetRows(rows);
    grid.SetFixedCols(0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
}

std::vector<std::string> ColumnTexts(const ResultsGrid& grid, int col)
{
    std::vector<std::string> out;
    for (int r = 0; r < grid.Rows(); ++r)
        out.emplace_back(grid.TextUtf8(r, col));
    return out;
}

} // namespace

TEST(ResultsGrid, StartsAsTheFlexGridDoes)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(grid.Redraw());
    EXPECT_EQ(grid.TextMatrix(1, 1), QString());
}

TEST(ResultsGrid, TextRoundTripsIncludingNonAsciiAndEdits)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 4, 3);
    const QString samples[] = {
        QStringLiteral("Zürich – Ærøskøbing"), QStringLiteral("日本語のテキスト"),
        QStringLiteral("emoji 😀 pair"), QString(), QStringLiteral("plain"),
    };
    for (const QString& s : samples) {
        grid.SetTextMatrix(2, 1, s);
        EXPECT_EQ(grid.TextMatrix(2, 1), s);
        EXPECT_EQ(grid.TextUtf8(2, 1), std::string(s.toUtf8().constData()));
    }
    // Growing and shrinking edits of one cell never disturb its neighbours.
    grid.SetTextMatrix(2, 1, QStringLiteral("a much longer text than before"));
    grid.SetTextMatrix(2, 1, QStringLiteral("short"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("short"));
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("r2c0"));
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("r2c2"));
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("r3c1"));
    // Copying one cell onto another through the fast path (the source lives in the same arena).
    grid.SetTextMatrixUtf8(1, 1, grid.TextUtf8(2, 1));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("short"));
    // Text / SetText work on the current cell only.
    grid.SetRow(3);
    grid.SetCol(2);
    grid.SetText(QStringLiteral("current"));
    EXPECT_EQ(grid.Text(), QStringLiteral("current"));
    EXPECT_EQ(grid.TextMatrix(3, 2), QStringLiteral("current"));
    // Out of range: reads are empty, writes are ignored.
    grid.SetTextMatrix(9, 0, QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(9, 0), QString());
    EXPECT_EQ(grid.TextMatrix(-1, 0), QString());
}

TEST(ResultsGrid, ManyEditsKeepEveryCellRight)
{
    // Enough rewrites to force arena compactions several times over.
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 200, 2);
    for (int round = 0; round < 50; ++round)
        for (int r = 1; r < 200; ++r)
            grid.SetTextMatrix(r, 1, QString(QChar('a' + round % 26)).repeated(r % 37 + round % 5 + 1));
    for (int r = 1; r < 200; ++r) {
        EXPECT_EQ(grid.TextMatrix(r, 1), QString(QChar('a' + 49 % 26)).repeated(r % 37 + 49 % 5 + 1));
        EXPECT_EQ(grid.TextMatrix(r, 0), QStringLiteral("r%1c0").arg(r));
    }
}

TEST(ResultsGrid, AddedAndRemovedRowsCarryMarksHeightsAndStyles)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 5, 3);
    for (int r = 1; r < 5; ++r) {
        grid.SetRowData(r, r * 10);
        grid.SetRowHeight(r, 300 + r);
    }
    grid.SetCellBackColorAt(3, 1, 0x00FF00);
    grid.SetRow(3);
    grid.SetCol(2);
    grid.SetCellFontBold(true);

    ASSERT_TRUE(grid.AddItem(QStringLiteral("n0\tn1\tn2\textra field ignored"), 2));
    ASSERT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("n0"));
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("n2"));
    EXPECT_EQ(grid.RowData(2), 0);
    EXPECT_EQ(grid.RowHeight(2), ResultsGrid::DefaultRowHeight);
    EXPECT_FALSE(grid.HasStyleAt(2, 1));
    // The old row 3 is now row 4, with everything that belonged to it.
    EXPECT_EQ(grid.TextMatrix(4, 0), QStringLiteral("r3c0"));
    EXPECT_EQ(grid.RowData(4), 30);
    EXPECT_EQ(grid.RowHeight(4), 303);
    EXPECT_EQ(grid.CellBackColorAt(4, 1), 0x00FF00u);
    EXPECT_TRUE(grid.CellFontAt(4, 2).bold);
    EXPECT_FALSE(grid.HasStyleAt(3, 1));

    // A short text fills the first cells only; -1 appends.
    ASSERT_TRUE(grid.AddItem(QStringLiteral("only first"), -1));
    EXPECT_EQ(grid.TextMatrix(6, 0), QStringLiteral("only first"));
    EXPECT_EQ(grid.TextMatrix(6, 1), QString());
    EXPECT_FALSE(grid.AddItem(QString(), 99));

    ASSERT_TRUE(grid.RebuildRows(2, 2, {}));
    EXPECT_EQ(grid.TextMatrix(3, 0), QStringLiteral("r3c0"));
    EXPECT_EQ(grid.RowData(3), 30);
    EXPECT_EQ(grid.CellBackColorAt(3, 1), 0x00FF00u);
    ASSERT_TRUE(grid.RebuildRows(3, 3, {}));
    EXPECT_EQ(grid.TextMatrix(3, 0), QStringLiteral("r4c0"));
    EXPECT_EQ(grid.RowData(3), 40);
    EXPECT_FALSE(grid.HasStyleAt(3, 1));
    // A row id freed by a removal and reused by AddItem comes back untouched.
    ASSERT_TRUE(grid.AddItem(QString(), 1));
    EXPECT_EQ(grid.TextMatrix(1, 0), QString());
    EXPECT_EQ(grid.RowData(1), 0);
    EXPECT_EQ(grid.RowHeight(1), ResultsGrid::DefaultRowHeight);
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(grid.HasStyleAt(1, c));
}

TEST(ResultsGrid, RowsAndColsResizingKeepsData)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 4, 4);
    for (int c = 0; c < 4; ++c) {
        grid.SetColData(c, c - 1);
        grid.SetColWidth(c, 1000 + c);
        grid.SetColAlignment(c, c);
    }
    grid.SetCellBackColorAt(1, 3, 0xFF);
    grid.SetCols(3); // drops column 3 with its cells and styles
    grid.SetCols(5);
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("r1c2"));
    EXPECT_EQ(grid.ColData(2), 1);
    EXPECT_EQ(grid.ColWidth(2), 1002);
    EXPECT_EQ(grid.ColAlignment(2), 2);
    EXPECT_EQ(grid.TextMatrix(1, 3), QString());
    EXPECT_EQ(grid.ColData(3), 0);
    EXPECT_EQ(grid.ColWidth(3), ResultsGrid::DefaultColWidth);
    EXPECT_FALSE(grid.HasStyleAt(1, 3));

    grid.SetRowData(3, 7);
    grid.SetRows(3);
    grid.SetRows(6);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("r2c0"));
    EXPECT_EQ(grid.TextMatrix(3, 0), QString());
    EXPECT_EQ(grid.RowData(3), 0);

    // Shrinking below the fixed rows/columns lowers them; the current cell stays inside.
    grid.SetRow(5);
    grid.SetRows(1);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Row(), 0);
    grid.SetRows(0);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.TextMatrix(0, 0), QString());
}

TEST(ResultsGrid, SelectionFollowsTheFlexGridRules)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 10, 5);
    grid.SetRow(7);
    grid.SetRowSel(3);
    grid.SetCol(4);
    grid.SetColSel(1);
    EXPECT_EQ(grid.Row(), 7);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.SelFirstRow(), 3);
    EXPECT_EQ(grid.SelLastRow(), 7);
    EXPECT_EQ(grid.SelFirstCol(), 1);
    EXPECT_EQ(grid.SelLastCol(), 4);
    // Setting Row/Col collapses the selection onto the new current cell.
    grid.SetRow(5);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.ColSel(), 1);
    grid.SetCol(2);
    EXPECT_EQ(grid.ColSel(), 2);
    grid.SetRow(99); // ignored
    EXPECT_EQ(grid.Row(), 5);
    grid.SetTopRow(0); // never above the fixed rows
    EXPECT_EQ(grid.TopRow(), 1);
    grid.SetTopRow(8);
    EXPECT_EQ(grid.TopRow(), 8);
}

TEST(ResultsGrid, ClearEmptiesCellsAndStylesButKeepsShapeAndMarks)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    Fill(grid, 4, 3);
    grid.SetRowData(2, 4);
    grid.SetColData(1, 1);
    grid.SetColWidth(1, 0);
    grid.SetRowHeight(2, 500);
    grid.SetCellBackColorAt(2, 1, 0xFF);
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Cols(), 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(grid.TextMatrix(r, c), QString());
            EXPECT_FALSE(grid.HasStyleAt(r, c));
        }
    EXPECT_EQ(grid.RowData(2), 4);
    EXPECT_EQ(grid.ColData(1), 1);
    EXPECT_EQ(grid.ColWidth(1), 0);
    EXPECT_EQ(grid.RowHeight(2), 500);
    // The grid is fully usable afterwards.
    grid.SetTextMatrix(2, 1, QStringLiteral("again"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("again"));
}

TEST(ResultsGrid, BulkAppendReadsEveryBlockLayout)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    grid.SetCols(4);
    grid.SetRows(1);
    // Column 0: per-row pointers with lengths (NULL as -1).
    const char* names[] = {"alpha", "", "γάμμα"};
    const std::int64_t nameLengths[] = {5, -1, static_cast<std::int64_t>(std::strlen("γάμμα"))};
    // Column 1: an ODBC-style fixed-stride buffer; row 1 claims more bytes than its slot holds.
    char fixed[3][8] = {"12", "1234567", "-3.5"};
    const std::int64_t fixedLengths[] = {2, 40, 4};
    // Column 2: NUL-terminated pointers and a null-flag array.
    const char* plain[] = {"x", "y", "z"};
    const std::uint8_t nulls[] = {0, 1, 0};
    std::vector<ColumnBlock> blocks(3);
    blocks[0].values = names;
    blocks[0].lengths = nameLengths;
    blocks[1].data = &fixed[0][0];
    blocks[1].stride = 8;
    blocks[1].lengths = fixedLengths;
    blocks[2].values = plain;
    blocks[2].nulls = nulls;
    grid.AppendRows(3, blocks);
    grid.AppendRows(3, blocks, 1); // shifted one column to the right; column 3 gets column 2's block
    ASSERT_EQ(grid.Rows(), 7);
    EXPECT_EQ(ColumnTexts(grid, 0), (std::vector<std::string>{"", "alpha", "", "γάμμα", "", "", ""}));
    EXPECT_EQ(ColumnTexts(grid, 1),
              (std::vector<std::string>{"", "12", "1234567", "-3.5", "alpha", "", "γάμμα"}));
    EXPECT_EQ(ColumnTexts(grid, 2), (std::vector<std::string>{"", "x", "", "z", "12", "1234567", "-3.5"}));
    EXPECT_EQ(ColumnTexts(grid, 3), (std::vector<std::string>{"", "", "", "", "x", "", "z"}));
    for (int r = 1; r < 7; ++r)
        EXPECT_EQ(grid.RowData(r), 0);
}

TEST(ResultsGrid, RandomRowEditsMatchAPlainModel)
{
    // Inserts, removes, resizes and walks in both directions (as the totals engines do), checked
    // against a plain vector of (text, mark) after every step.
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    grid.SetCols(2);
    grid.SetRows(1);
    std::vector<std::pair<std::string, int>> model{{"", 0}};
    unsigned seed = 99;
    auto next = [&](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    int serial = 0;
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = next(10);
        const int rows = grid.Rows();
        if (op < 5) {
            const int index = 1 + static_cast<int>(next(static_cast<unsigned>(rows)));
            const std::string text = "t" + std::to_string(++serial);
            ASSERT_TRUE(grid.AddItem(QString::fromStdString(text + "\tx"), index));
            grid.SetRowData(index, serial);
            model.insert(model.begin() + index, {text, serial});
        } else if (op < 9) {
            if (rows <= 1)
                continue;
            const int index = 1 + static_cast<int>(next(static_cast<unsigned>(rows - 1)));
            ASSERT_TRUE(grid.RebuildRows(index, index, {}));
            model.erase(model.begin() + index);
        } else {
            const int target = std::max(2, rows + static_cast<int>(next(21)) - 10);
            grid.SetRows(target);
            model.resize(static_cast<std::size_t>(target), {"", 0});
        }
        ASSERT_EQ(grid.Rows(), static_cast<int>(model.size()));
        if (step % 50 == 0 || step > 3900)
            for (int r = 0; r < grid.Rows(); ++r) {
                ASSERT_EQ(grid.TextUtf8(r, 0), model[static_cast<std::size_t>(r)].first) << "step " << step;
                ASSERT_EQ(grid.RowData(r), model[static_cast<std::size_t>(r)].second) << "step " << step;
            }
    }
}

TEST(GridTextColumn, RewritesReclaimTheirWasteAndKeepEveryText)
{
    tabulor::GridTextColumn column;
    const std::uint32_t ids = 5000;
    std::vector<std::string> model(ids);
    for (int round = 0; round < 30; ++round)
        for (std::uint32_t id = 0; id < ids; ++id) {
            model[id] = std::string(static_cast<std::size_t>((id + round) % 50), static_cast<char>('a' + round % 26));
            column.SetText(id, model[id]);
        }
    std::size_t live = 0;
    for (std::uint32_t id = 0; id < ids; ++id) {
        ASSERT_EQ(column.Text(id), model[id]);
        live += model[id].size();
    }
    // Waste never outgrows the live text by much: compaction has run along the way.
    EXPECT_EQ(column.LiveBytes(), live);
    EXPECT_LE(column.WasteBytes(), live + (std::size_t(1) << 16));
    column.Compact();
    EXPECT_EQ(column.WasteBytes(), 0u);
    for (std::uint32_t id = 0; id < ids; ++id)
        ASSERT_EQ(column.Text(id), model[id]);
    // A cell copied from another cell of the same column, also when the copy has to grow.
    column.SetText(1, column.Text(49));
    column.SetText(49, column.Text(2));
    EXPECT_EQ(column.Text(1), model[49]);
    EXPECT_EQ(column.Text(49), model[2]);
    // A text beyond the cell limit is cut at a character boundary.
    std::string huge(tabulor::GridTextColumn::MaxCellBytes - 1, 'x');
    huge += "é";
    column.SetText(7, huge);
    EXPECT_EQ(column.Text(7).size(), tabulor::GridTextColumn::MaxCellBytes - 1);
}

TEST(ResultsGrid, StorageStaysCompact)
{
    // 200,000 rows x 2 columns of 10-byte texts: 4 MB of text. The grid may add its 8-byte cell
    // references, its row order and chunk slack, but nothing per cell beyond that.
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    grid.SetCols(2);
    grid.SetRows(1);
    const int rows = 200000;
    std::vector<std::string> texts(1000);
    std::vector<const char*> pointers(1000);
    for (int i = 0; i < 1000; ++i) {
        texts[static_cast<std::size_t>(i)] = "cell" + std::to_string(100000 + i);
        pointers[static_cast<std::size_t>(i)] = texts[static_cast<std::size_t>(i)].c_str();
    }
    std::vector<ColumnBlock> blocks(2);
    blocks[0].values = pointers.data();
    blocks[1].values = pointers.data();
    for (int done = 0; done < rows; done += 1000)
        grid.AppendRows(1000, blocks);
    const std::size_t textBytes = std::size_t(rows) * 2 * 10;
    const std::size_t cellBytes = std::size_t(rows) * 2 * 8;
    const std::size_t loaded = grid.MemoryBytes();
    EXPECT_LT(loaded, textBytes + cellBytes + std::size_t(rows) * 4 * 2 + (std::size_t(8) << 20));

    // A few highlighted cells cost next to nothing; colouring a whole column stays at 2 bytes a cell.
    for (int r = 1; r < 200; r += 20)
        grid.SetCellBackColorAt(r, 1, 0xFF);
    EXPECT_LT(grid.MemoryBytes() - loaded, std::size_t(4096));
    grid.SetRow(1);
    grid.SetCol(0);
    grid.SetRowSel(rows);
    grid.SetFillStyle(ResultsGrid::FillRepeat);
    grid.SetCellForeColor(0xFFFFFF);
    EXPECT_LT(grid.MemoryBytes() - loaded, std::size_t(rows) * 2 * 2);
    EXPECT_EQ(grid.CellForeColorAt(rows, 0), 0xFFFFFFu);
    EXPECT_EQ(grid.CellBackColorAt(21, 1), 0xFFu);
}
