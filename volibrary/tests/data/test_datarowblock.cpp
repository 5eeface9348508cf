// Row blocks keep to the columns they were made for: every misuse that would leave columns of
// different lengths (and readers past a column's end) is refused where it happens.
#include <volibrary/data/dataerror.h>
#include <volibrary/data/rowblock.h>

#include <gtest/gtest.h>

#include <functional>

using namespace volibrary::data;

namespace {

TEST(RowBlock, AppendsThatBreakTheShapeAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(RowBlock&)> misuse;
    };
    const Case cases[] = {
        {"a column past the end", [](RowBlock& b) { b.Append(2, "x"); }},
        {"a negative column", [](RowBlock& b) { b.AppendNull(-1); }},
        {"in-place text for a missing column", [](RowBlock& b) { b.Bytes(5); }},
        {"a finished cell for a missing column", [](RowBlock& b) { b.FinishCell(2, false); }},
        {"two cells in one column of a row", [](RowBlock& b) { b.Append(0, "x"); b.Append(0, "y"); }},
        {"a row missing a cell", [](RowBlock& b) { b.Append(0, "x"); b.EndRow(); }},
        {"a row of another width",
         [](RowBlock& b) {
             RowBlock wide(3);
             for (int c = 0; c < 3; ++c)
                 wide.AppendNull(c);
             wide.EndRow();
             b.AppendRow(wide, 0);
         }},
    };
    for (const Case& c : cases) {
        RowBlock block(2);
        block.Append(0, "kept");
        block.AppendNull(1);
        block.EndRow();
        EXPECT_THROW(c.misuse(block), DataError) << c.name;
        // What was complete before stays readable.
        EXPECT_EQ(block.RowCount(), 1) << c.name;
        EXPECT_EQ(block.Text(0, 0), "kept") << c.name;
        EXPECT_TRUE(block.IsNull(0, 1)) << c.name;
    }
}

TEST(RowBlock, WellFormedRowsAreKept)
{
    RowBlock block(2);
    for (int r = 0; r < 3; ++r) {
        block.Bytes(0).append(std::to_string(r));
        block.FinishCell(0, false);
        block.AppendNull(1);
        block.EndRow();
    }
    RowBlock copy(2);
    copy.AppendRow(block, 2);
    EXPECT_EQ(block.RowCount(), 3);
    EXPECT_EQ(block.Text(1, 0), "1");
    EXPECT_EQ(copy.Text(0, 0), "2");
    EXPECT_TRUE(copy.IsNull(0, 1));
    block.Clear();
    EXPECT_EQ(block.RowCount(), 0);
    block.Append(0, "again");
    block.Append(1, "");
    block.EndRow();
    EXPECT_EQ(block.Text(0, 0), "again");
}

} // namespace
