/*
 * Checks that ColumnOperations::ResizeColumns multiplies the width of each selected column by a
 * factor and rounds the result to whole twips, with halves going to the even neighbour. Only
 * column 0 is selected, and column 1 must keep its width of 1000.
 */
#include "gridtools/columnoperations.h"
#include "support/gridtoolsfixture.h"

#include <gtest/gtest.h>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

struct ResizeCase
{
    const char* name;
    int width;
    double factor;
    int expected;
};

class ResizeColumn : public ::testing::TestWithParam<ResizeCase>
{
};

// Reduce (× 0.5) and Widen (× 1.3) round the new width to whole twips, halves to the even
// neighbour.
TEST_P(ResizeColumn, RoundsHalvesToTheEvenWidth)
{
    const ResizeCase& c = GetParam();
    GridToolsFixture f;
    f.Load({{"a"}, {"b"}}, {{"1", "2"}});
    f.grid.SetColWidth(0, c.width);
    f.grid.SetColWidth(1, 1000);
    f.grid.SetRow(1);
    f.grid.SetCol(0);
    f.grid.SetRowSel(1);
    f.grid.SetColSel(0);
    // Worked rows: 1001*0.5=500.5 gives 500, 1003*0.5=501.5 gives 502, 25*1.3=32.5 gives 32, and
    // 35*1.3=45.5 gives 46. A width of 10 stays 10 instead of becoming 13.
    ColumnOperations(f.ctx).ResizeColumns(c.factor);
    EXPECT_EQ(f.grid.ColWidth(0), c.expected);
    EXPECT_EQ(f.grid.ColWidth(1), 1000); // not selected
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResizeColumn,
    ::testing::Values(ResizeCase{"ReduceHalfToEvenBelow", 1001, 0.5, 500},
                      ResizeCase{"ReduceHalfToEvenAbove", 1003, 0.5, 502},
                      ResizeCase{"ReduceWhole", 1000, 0.5, 500},
                      ResizeCase{"WidenHalfToEvenBelow", 25, 1.3, 32},
                      ResizeCase{"WidenHalfToEvenAbove", 35, 1.3, 46},
                      ResizeCase{"WidenNotAHalf", 1001, 1.3, 1301},
                      ResizeCase{"HiddenStaysHidden", 10, 1.3, 10}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
