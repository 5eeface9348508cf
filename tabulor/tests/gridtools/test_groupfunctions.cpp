/*
 * Exercises the grid function features through a GridToolsFixture, which loads typed columns and
 * rows into a grid and records what the host, prompter and activity display receive. The
 * SelectionFunctions tests write one Sum, Average, Count, Max or Min row for a selected range. The
 * GroupEngine tests run GroupFunctions over the grouping and value column slots in the settings to
 * insert per-group function rows, grand totals or a roll-up. FunctionRowLocator tests move the
 * current row between function rows, clear them and centre a row. The FunctionMenu tests check
 * that a single selected row hands over to the group engine through the totals page.
 */
#include "gridtools/functionrowkind.h"
#include "gridtools/functionrowlocator.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/selectionfunctions.h"
#include "support/gridtoolsfixture.h"

#include <gtest/gtest.h>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

// --- selection functions ---------------------------------------------------------------------

struct SelectionCase
{
    // Becomes the generated test name, so each one must be unique and usable as a gtest name.
    const char* name;
    // Menu index passed to RunFunctionMenu; each case's name tells which function it runs.
    int menu;
    // One data row per entry in the numeric column; an empty string leaves that cell blank.
    QStringList values;
    // Text expected in the result cell after the column's number format is applied.
    QString expected;
};

class SelectionFunction : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(SelectionFunction, WritesOneResultRowBelowTheSelection)
{
    const SelectionCase& c = GetParam();
    GridToolsFixture f;
    // A trailing "end" row sits below the selection so the test can tell an inserted result row
    // from an overwritten one.
    std::vector<QStringList> rows;
    for (const QString& v : c.values)
        rows.push_back({QStringLiteral("x"), v});
    rows.push_back({QStringLiteral("end"), QStringLiteral("100")});
    f.Load({{"name", DataKind::Text}, {"value", DataKind::Number, "General Number"}}, rows);
    // Selects rows 1 to n of the value column, n being the number of values.
    f.grid.SetRow(1);
    f.grid.SetRowSel(int(c.values.size()));
    f.grid.SetCol(1);
    SelectionFunctions(f.ctx).RunFunctionMenu(c.menu);
    // The result row is the one just past the selection, e.g. row 4 for three values.
    const int target = int(c.values.size()) + 1;
    EXPECT_EQ(f.grid.TextMatrix(target, 1), c.expected);
    EXPECT_EQ(f.grid.TextMatrix(target + 1, 0), "end"); // a new row, the data row moved down
    // Running a function marks the grid as modified.
    EXPECT_EQ(f.grid.Tag(), "Modified");
}

// Worked values: Average of 2, blank and 4 is 6 / 3 = 2 because the blank row counts in the
// divisor; Count counts the blank too; Max over text only gives 0; 10 / 3 shows as 3.3333;
// "(0.50)" reads as -0.50, so 1000.50 - 0.50 = 1000. Near 1e16 doubles are 2 apart, so 1e16 + 1
// rounds back to 1e16 and a naive total would end at 0.
INSTANTIATE_TEST_SUITE_P(
    Functions, SelectionFunction,
    ::testing::Values(SelectionCase{"Sum", 0, {"2", "", "4"}, "6"},
                      SelectionCase{"AverageCountsEmptyRows", 1, {"2", "", "4"}, "2"},
                      SelectionCase{"Count", 2, {"2", "", "4"}, "3"},
                      SelectionCase{"MaxOfNegatives", 3, {"-3", "-5"}, "-3"},
                      SelectionCase{"MinWithZero", 4, {"5", "0", "3"}, "0"},
                      SelectionCase{"MaxWithoutNumbers", 3, {"a", "b"}, "0"},
                      SelectionCase{"AverageFourDecimals", 1, {"10", "0", "0"}, "3.3333"},
                      SelectionCase{"SumOfLocaleNumbers", 0, {"$1,000.50", "(0.50)"}, "1000"},
                      // Plain running sums lose the small addend entirely.
                      SelectionCase{"SumKeepsSmallAddends", 0,
                                    {"10000000000000000", "1", "-10000000000000000"}, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionFunctions, SumOfOneSelectedRowTotalsAllRowsAndIsOverwritten)
{
    GridToolsFixture f;
    // With only row 2 selected, Sum totals whole columns: 1+2+3 = 6, and 1000+2000+3000 shows as
    // 6,000.00 under that column's format.
    f.Load({{"name", DataKind::Text},
            {"a", DataKind::Number, "General Number"},
            {"b", DataKind::Number, "#,##0.00"}},
           {{"x", "1", "1000"}, {"y", "2", "2000"}, {"z", "3", "3000"}});
    f.grid.SetRow(2);
    f.grid.SetCol(1);
    f.grid.SetColSel(2);
    SelectionFunctions(f.ctx).RunFunctionMenu(SelectionFunctions::MenuSum);
    // Header, three data rows and the appended Sum row; row texts have a fourth cell because the
    // label column follows the data columns.
    ASSERT_EQ(f.grid.Rows(), 5);
    EXPECT_EQ(f.RowTexts(4), (QStringList{"", "6", "6,000.00", "Sum"}));
    EXPECT_EQ(f.grid.RowData(4), vbFuncSum);
    EXPECT_EQ(f.grid.ColWidth(f.LabelColumn()), kFunctionLabelWidth);

    // Result cells: the Sum colours, bold, right-aligned; the rest of the row light grey.
    const ColourPair sum = f.settings.Colours(CellKind::Sum);
    EXPECT_EQ(f.grid.CellForeColorAt(4, 1), sum.fore);
    EXPECT_EQ(f.grid.CellBackColorAt(4, 1), sum.back);
    EXPECT_TRUE(f.grid.CellFontAt(4, 2).bold);
    EXPECT_EQ(f.grid.CellAlignmentAt(4, 2), 7);
    EXPECT_EQ(f.grid.CellBackColorAt(4, 0), kFunctionRowFillColour);
    EXPECT_EQ(f.grid.CellBackColorAt(4, 3), kFunctionRowFillColour);
    // The data row above the function row keeps no fill.
    EXPECT_EQ(f.grid.CellBackColorAt(3, 0), 0u);

    // A second run with 10 in row 1 lands on the existing Sum row: 10+2+3 = 15, and the row count
    // stays 5.
    f.grid.SetTextMatrix(1, 1, "10");
    f.grid.SetRow(1);
    f.grid.SetCol(1);
    SelectionFunctions(f.ctx).RunFunctionMenu(SelectionFunctions::MenuSum);
    EXPECT_EQ(f.grid.Rows(), 5);
    EXPECT_EQ(f.grid.TextMatrix(4, 1), "15");
    // The host is told 3 records, so the function row is not counted as data.
    EXPECT_EQ(f.host.recordCounts.back(), 3);
}

TEST(SelectionFunctions, TargetRowRules)
{
    GridToolsFixture f;
    f.Load({{"name", DataKind::Text}, {"v", DataKind::Number, "General Number"}},
           {{"a", "1"}, {"b", "2"}, {"", ""}});
    // Apply returns the row it wrote to.
    SelectionFunctions functions(f.ctx);
    // An empty last row takes the result itself.
    EXPECT_EQ(functions.Apply(vbFuncMax, 1, 3, 1, 1), 3);
    // Max of 1, 2 and the blank is 2, written into the empty row 3 without adding a row.
    EXPECT_EQ(f.grid.Rows(), 4);
    EXPECT_EQ(f.RowTexts(3), (QStringList{"", "2", "Max"}));
    // A function row of another kind gets a new row below it; its own kind is overwritten.
    EXPECT_EQ(functions.Apply(vbFuncMin, 1, 3, 1, 1), 4);
    // Row 3 now holds Max, so Min gets a new row 4.
    EXPECT_EQ(f.grid.Rows(), 5);
    // Min again over rows 1 to 4 finds row 4 already holds Min and reuses it.
    EXPECT_EQ(functions.Apply(vbFuncMin, 1, 4, 1, 1), 4);
    EXPECT_EQ(f.grid.Rows(), 5);
    // RowKinds lists each non-header row's RowData kind code.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, vbFuncMax, vbFuncMin}));
    EXPECT_EQ(f.grid.TextMatrix(4, 1), "1"); // function rows are skipped
}

TEST(SelectionFunctions, FunctionNamedColumnsAreSkipped)
{
    GridToolsFixture f;
    // The second column is headed "Function", so its result cell stays blank; 1+2 = 3 goes to the
    // first column.
    f.Load({{"v", DataKind::Number}, {"Function", DataKind::Number}}, {{"1", "5"}, {"2", "6"}});
    f.grid.SetRow(1);
    f.grid.SetRowSel(2);
    f.grid.SetCol(0);
    f.grid.SetColSel(1);
    SelectionFunctions(f.ctx).RunFunctionMenu(SelectionFunctions::MenuSum);
    EXPECT_EQ(f.RowTexts(3), (QStringList{"3", "", "Sum"}));
}

// --- the group engine ----------------------------------------------------------------------

class GroupEngine : public ::testing::Test
{
protected:
    // Five rows in three regions once case is ignored (East/east, North, West), with a blank sales
    // cell in the last West row. Slot 0 groups by region; value slots 0 and 1 total sales and
    // units.
    void LoadSales()
    {
        f.Load({{"region", DataKind::Text},
                {"rep", DataKind::Text},
                {"sales", DataKind::Number, "#,##0.00"},
                {"units", DataKind::Number, "General Number"}},
               {{"East", "ann", "100", "1"},
                {"east", "bob", "50.5", "2"},
                {"North", "cy", "10", "3"},
                {"West", "di", "1000", "4"},
                {"West", "ed", "", "5"}});
        f.settings.intTotalGroupingColumns[0] = 0;
        f.settings.intTotalValueColumns[0] = 2;
        f.settings.intTotalValueColumns[1] = 3;
    }
    // gtest builds a new fixture object for each TEST_F, so every test starts from an empty grid.
    GridToolsFixture f;
};

TEST_F(GroupEngine, SubTotalsPerCaseInsensitiveGroupAndGrandTotalLast)
{
    LoadSales();
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    // East and east share one sub-total, giving two data rows, sub-total, North, sub-total, two
    // West rows, sub-total and grand total.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 3, 0, 0, 3, 4}));
    // Sales sub-totals are 100 + 50.5 = 150.50 and 1000 + blank = 1,000.00 under "#,##0.00";
    // 1,160.50 adds the data rows only. Units give 1+2 = 3, 3, 4+5 = 9 and 15.
    EXPECT_EQ(f.Column(2), (QStringList{"100", "50.5", "150.50", "10", "10.00", "1000", "",
                                        "1,000.00", "1,160.50"}));
    EXPECT_EQ(f.Column(3), (QStringList{"1", "2", "3", "3", "3", "4", "5", "9", "15"}));
    EXPECT_EQ(f.grid.TextMatrix(3, f.LabelColumn()), "Sub-Total");
    EXPECT_EQ(f.grid.TextMatrix(9, f.LabelColumn()), "Grand-Total");
    EXPECT_EQ(f.grid.CellBackColorAt(9, 2), f.settings.Colours(CellKind::FinalTotal).back);
    EXPECT_EQ(f.grid.CellBackColorAt(3, 2), f.settings.Colours(CellKind::SubTotal).back);
    EXPECT_EQ(f.grid.Tag(), "Modified");

    // Twice: one set of sub-totals, the grand total still last.
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    // The second run replaces the old sub-totals instead of adding them into the totals again, so
    // the grand total is not doubled.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 3, 0, 0, 3, 4}));
    EXPECT_EQ(f.grid.TextMatrix(9, 2), "1,160.50");
}

TEST_F(GroupEngine, AverageAfterSubTotalsSitsAboveThem)
{
    LoadSales();
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncAverage, false, false);
    // Each group's Average row goes above its sub-total and uses only the data rows: East 150.50 /
    // 2 = 75.25, West 1000 / 2 = 500.00 because the blank sales row still counts.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 1, 3, 0, 1, 3, 0, 0, 1, 3, 4}));
    // Both function rows of a group show that group's figures.
    EXPECT_EQ(f.Column(2), (QStringList{"100", "50.5", "75.25", "150.50", "10", "10.00", "10.00",
                                        "1000", "", "500.00", "1,000.00", "1,160.50"}));
    EXPECT_EQ(f.grid.TextMatrix(3, f.LabelColumn()), "Average");
}

TEST_F(GroupEngine, CountMinMaxByGroup)
{
    LoadSales();
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncCount, false, false);
    // Count per group includes blank cells (East 2, North 1, West 2) and is shown without the
    // column's decimal format.
    EXPECT_EQ(f.Column(2), (QStringList{"100", "50.5", "2", "10", "1", "1000", "", "2"}));
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncMax, false, false);
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncMin, false, false);
    // Newest kind directly below the data; the empty West cell adds nothing to min or max.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 5, 6, 7, 0, 5, 6, 7, 0, 0, 5, 6, 7}));
    // West's rows 12 and 13 hold the newer Min and Max, both 1,000.00, and row 14 the Count of 2.
    EXPECT_EQ(f.grid.TextMatrix(12, 2), "1,000.00");
    EXPECT_EQ(f.grid.TextMatrix(13, 2), "1,000.00");
    EXPECT_EQ(f.grid.TextMatrix(14, 2), "2");
    // East units: minimum 1 above maximum 2.
    EXPECT_EQ(f.grid.TextMatrix(3, 3), "1");
    EXPECT_EQ(f.grid.TextMatrix(4, 3), "2");
}

TEST_F(GroupEngine, ConcatenatedKeysAndEmptyTrailingGroup)
{
    // Keys join the grouping cells in column order, so "ab"+"c" and "a"+"bc" both give "abc".
    f.Load(
        {{"a", DataKind::Text}, {"b", DataKind::Text}, {"v", DataKind::Number, "General Number"}},
        {{"ab", "c", "1"}, {"a", "bc", "2"}, {"x", "y", "3"}, {"", "", "4"}});
    f.settings.intTotalGroupingColumns[0] = 1; // slot order does not matter: column order does
    f.settings.intTotalGroupingColumns[1] = 0;
    f.settings.intTotalValueColumns[0] = 2;
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    // (ab, c) and (a, bc) are one group; the bottom row with empty grouping cells gets none.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 3, 0, 4}));
    // Sub-totals 1+2 = 3 and 3; the grand total 10 still includes the ungrouped bottom row's 4.
    EXPECT_EQ(f.Column(2), (QStringList{"1", "2", "3", "3", "3", "4", "10"}));
}

// Columns named "Function" are skipped by the group engine as by the selection functions: the
// label column named as a value column keeps its label, a data column aliased "Function" stays
// as it is, and a run whose slots name only such columns changes nothing.
TEST_F(GroupEngine, FunctionNamedColumnsAreSkipped)
{
    // Column 1 is a data column headed "Function", apart from the appended label column.
    f.Load({{"region", DataKind::Text},
            {"Function", DataKind::Number, "General Number"},
            {"v", DataKind::Number, "General Number"}},
           {{"East", "5", "1"}, {"East", "6", "2"}, {"West", "7", "3"}});
    const int label = f.LabelColumn();
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = label; // the label column itself
    f.settings.intTotalValueColumns[1] = 1;     // the data column aliased "Function"
    f.settings.intTotalValueColumns[2] = 2;
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    // Value column 2 totals East 1+2 = 3, West 3 and 6 overall, while the other two slots leave
    // their columns unchanged.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 3, 4}));
    EXPECT_EQ(f.Column(label), (QStringList{"", "", "Sub-Total", "", "Sub-Total", "Grand-Total"}));
    EXPECT_EQ(f.Column(1), (QStringList{"5", "6", "", "7", "", ""}));
    EXPECT_EQ(f.Column(2), (QStringList{"1", "2", "3", "3", "3", "6"}));

    // Each case puts only skipped columns in either the grouping or the value slot, so every kind
    // must leave both rows untouched.
    const struct
    {
        const char* name;
        int group;
        int value;
    } nothingToDo[] = {{"ValueOnlyLabel", 0, label}, {"ValueOnlyAliased", 0, 1},
                       {"GroupOnlyAliased", 1, 2}, {"GroupOnlyLabel", label, 2}};
    for (const auto& c : nothingToDo) {
        GridToolsFixture g;
        g.Load(
            {{"region", DataKind::Text}, {"Function", DataKind::Number}, {"v", DataKind::Number}},
            {{"East", "5", "1"}, {"West", "7", "3"}});
        // label holds f's label column index, so each case maps it to g's own.
        g.settings.intTotalGroupingColumns[0] = c.group == label ? g.LabelColumn() : c.group;
        g.settings.intTotalValueColumns[0] = c.value == label ? g.LabelColumn() : c.value;
        for (const int kind : {int(vbFuncSubTotal), int(vbFuncRollUp), int(vbFuncCount)}) {
            GroupFunctions(g.ctx).InsertGroupFunctions(kind, false, false);
            EXPECT_EQ(g.RowKinds(), (std::vector<int>{0, 0})) << c.name << " kind " << kind;
            EXPECT_EQ(g.Column(0), (QStringList{"East", "West"})) << c.name << " kind " << kind;
        }
    }
}

TEST_F(GroupEngine, RollUpByRegion)
{
    LoadSales();
    // Only sales is totalled; -1 clears the units slot.
    f.settings.intTotalValueColumns[1] = -1;
    // A sort marker and hidden duplicates are set so the test can check that the roll-up resets
    // both.
    f.settings.strLastSortApplied = "0+";
    f.columns[0].blnHideDuplicates = true;
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncRollUp, false, false);
    ASSERT_EQ(f.grid.Rows(), 4);
    // One row per region; East shows "east", the text of its second row.
    EXPECT_EQ(f.Column(0), (QStringList{"east", "North", "West"}));
    EXPECT_EQ(f.Column(2), (QStringList{"150.50", "10.00", "1,000.00"}));
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 0}));
    // Columns neither grouped nor totalled, and the label column, get zero width.
    EXPECT_EQ(f.grid.ColWidth(1), 0);
    EXPECT_EQ(f.grid.ColWidth(3), 0);
    EXPECT_EQ(f.grid.ColWidth(f.LabelColumn()), 0);
    EXPECT_GT(f.grid.ColWidth(0), 0);
    EXPECT_GT(f.grid.ColWidth(2), 0);
    EXPECT_EQ(f.report.lngRecordCount, 3);
    EXPECT_FALSE(f.columns[0].blnHideDuplicates);
    EXPECT_TRUE(f.settings.strLastSortApplied.isEmpty());
    // Rolled-up rows are plain data: no function kind, no fill and no bold.
    EXPECT_EQ(f.grid.CellBackColorAt(1, 2), 0u);
    EXPECT_FALSE(f.grid.CellFontAt(1, 2).bold);
}

TEST_F(GroupEngine, ProgressTexts)
{
    // 250 rows in groups g0 (0-99), g1 (100-199) and g2 (200-249).
    std::vector<QStringList> rows;
    for (int i = 0; i < 250; ++i)
        rows.push_back({QStringLiteral("g%1").arg(i / 100), QString::number(i)});
    f.Load({{"g", DataKind::Text}, {"v", DataKind::Number, "General Number"}}, rows);
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = 1;
    // With a divisor of 500, 51/500, 151/500, 350/500 and 450/500 give the 10, 30, 70 and 90
    // percent checked below.
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    // Divisor 2 x 250 records; shown at rows 200 and 100 going up (51 and 151 rows processed),
    // then at rows 100 and 200 going down (250 + 100, 250 + 200).
    EXPECT_EQ(f.activity.activities, (QStringList{"Processed: 10%", "Processed: 30%",
                                                  "Processed: 70%", "Processed: 90%"}));
    EXPECT_EQ(f.activity.popups, QStringList{"Formatting information..."});
    EXPECT_GE(f.activity.hides, 1);
}

TEST_F(GroupEngine, AskFirstCancelledOrEmptySlotsChangeNothing)
{
    LoadSales();
    // Scripting nullopt makes the totals page come back cancelled.
    f.prompter.Script(std::nullopt);
    // Returns 1, and the six rows and empty tag show that nothing was written.
    EXPECT_EQ(GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, true, true), 1);
    EXPECT_EQ(f.grid.Rows(), 6);
    EXPECT_TRUE(f.grid.Tag().isEmpty());

    // The answered page's columns are used.
    f.prompter.Script(
        QVariantMap{{"GroupingColumns", QVariantList{1}}, {"ValueColumns", QVariantList{3}}});
    // The answer overwrites the slots: grouping slot 0 becomes rep and value slot 1 is cleared.
    // Counting by rep gives a header, five data rows and five count rows.
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncCount, false, true);
    EXPECT_EQ(f.settings.intTotalGroupingColumns[0], 1);
    EXPECT_EQ(f.settings.intTotalValueColumns[1], -1);
    EXPECT_EQ(f.grid.Rows(), 11); // every rep is a group of one

    // A grouping column with no value column returns 1 and adds no rows.
    GridToolsFixture g;
    g.Load({{"a", DataKind::Text}, {"v", DataKind::Number}}, {{"x", "1"}});
    g.settings.intTotalGroupingColumns[0] = 0;
    EXPECT_EQ(GroupFunctions(g.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false), 1);
    EXPECT_EQ(g.grid.Rows(), 2);
}

// --- locating function rows -------------------------------------------------------------------

TEST_F(GroupEngine, LocatePreviousNextAndClearAll)
{
    LoadSales();
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, false, false);
    // After sub-totals, function rows are at 3, 5, 8 and 9.
    FunctionRowLocator locator(f.ctx);
    f.grid.SetRow(4);
    // Searching down from row 5 stops on the sub-total there.
    locator.LocateFunctionRow(f.grid.Row() + 1);
    EXPECT_EQ(f.grid.Row(), 5);
    // Searching up from row 4 finds the sub-total at row 3.
    locator.LocateFunctionRow(f.grid.Row() - 1);
    EXPECT_EQ(f.grid.Row(), 3);
    locator.LocateFunctionRow(f.grid.Row() - 1);
    EXPECT_EQ(f.grid.Row(), 1); // none above: row 1
    f.grid.SetRow(9);
    locator.LocateFunctionRow(f.grid.Row() + 1);
    EXPECT_EQ(f.grid.Row(), 9); // none below: nothing moves

    // kClearAll removes every function row, leaving the five data rows with row 1 current.
    locator.LocateFunctionRow(FunctionRowLocator::kClearAll);
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(f.host.recordCounts.back(), 5);
    EXPECT_EQ(f.grid.Row(), 1);
}

TEST_F(GroupEngine, CentredTopRow)
{
    LoadSales();
    FunctionRowLocator locator(f.ctx);
    f.host.gridHeight = 1000; // half is 500: two rows of 240 fit
    EXPECT_EQ(locator.GetCentredTopRow(1), 1);
    // Row 5 minus the two rows that fit gives top row 3; row 2 would give 0 and is held at 1.
    EXPECT_EQ(locator.GetCentredTopRow(5), 3);
    EXPECT_EQ(locator.GetCentredTopRow(2), 1);
    // With no grid height the top row is 1.
    f.host.gridHeight = 0;
    EXPECT_EQ(locator.GetCentredTopRow(5), 1);
}

} // namespace

namespace {

TEST(FunctionMenu, OneSelectedRowStartsTheGroupEngineAfterAsking)
{
    GridToolsFixture f;
    // Rows b, a, b in this order so the sort step is visible.
    f.Load({{"region", DataKind::Text}, {"v", DataKind::Number, "General Number"}},
           {{"b", "1"}, {"a", "2"}, {"b", "4"}});
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = 1;
    f.grid.SetRow(2);
    f.grid.SetCol(1);
    // An empty answer keeps the slots set above.
    f.prompter.Script(QVariantMap{}); // the page answered without changes
    // Only row 2 is selected, so Average goes through the totals page and the group engine.
    SelectionFunctions(f.ctx).RunFunctionMenu(SelectionFunctions::MenuAverage);
    ASSERT_EQ(f.prompter.Prompts().size(), 1u);
    EXPECT_EQ(f.prompter.Prompts()[0].kind, "Form");
    EXPECT_EQ(f.prompter.Prompts()[0].details.value("GroupingColumns").toList().value(0).toInt(), 0);
    // Sorted by the grouping column first (no rule), then one Average per group.
    EXPECT_EQ(f.Column(0), (QStringList{"a", "", "b", "b", ""}));
    // Averages a = 2 and b = (1+4)/2 = 2.5 after a is sorted before b.
    EXPECT_EQ(f.Column(1), (QStringList{"2", "2", "1", "4", "2.5"}));
    EXPECT_EQ(f.grid.Tag(), "Modified");

    // A cancelled page changes nothing but still marks the grid.
    f.grid.SetTag(QString());
    f.prompter.Script(std::nullopt);
    f.grid.SetRow(1);
    // Roll-up with the page cancelled: the six rows remain.
    SelectionFunctions(f.ctx).RunFunctionMenu(SelectionFunctions::MenuRollUp);
    EXPECT_EQ(f.grid.Rows(), 6);
    EXPECT_EQ(f.grid.Tag(), "Modified");
}

// Sub-Totals (or a roll-up) from the menu whose totals page is cancelled, or answered without a
// grouping or value column, writes nothing: not even the hidden "(Function)" column shows.
struct UnansweredPageCase
{
    const char* name;
    int menu;
    // Scripted reply to the totals page; nullopt means cancelled.
    volibrary::testing::ScriptedPrompter::Answer answer;
};

class UnansweredTotalsPage : public ::testing::TestWithParam<UnansweredPageCase>
{
};

TEST_P(UnansweredTotalsPage, LeavesTheGridAsItWas)
{
    const UnansweredPageCase& c = GetParam();
    GridToolsFixture f;
    f.Load({{"region", DataKind::Text}, {"v", DataKind::Number, "General Number"}},
           {{"b", "1"}, {"a", "2"}, {"b", "4"}});
    // Captures each cell's text together with its row's RowData and its column's width, so any
    // written text, row kind or unhidden column shows as a difference.
    const auto snapshot = [&f] {
        QStringList cells;
        for (int row = 0; row < f.grid.Rows(); ++row)
            for (int col = 0; col < f.grid.Cols(); ++col)
                cells << QStringLiteral("%1,%2:%3|%4|%5")
                             .arg(row)
                             .arg(col)
                             .arg(f.grid.TextMatrix(row, col))
                             .arg(f.grid.RowData(row))
                             .arg(f.grid.ColWidth(col));
        return cells;
    };
    const QStringList before = snapshot();
    // The label column starts hidden.
    ASSERT_EQ(f.grid.ColWidth(f.LabelColumn()), 0);
    f.grid.SetRow(2);
    f.prompter.Script(c.answer);
    SelectionFunctions(f.ctx).RunFunctionMenu(c.menu);
    ASSERT_EQ(f.prompter.Prompts().size(), 1u);
    EXPECT_EQ(f.prompter.Prompts()[0].kind, "Form");
    EXPECT_EQ(snapshot(), before);
    // No column was added: region, v and the label column.
    EXPECT_EQ(f.grid.Cols(), 3);
}

// Covers cancelling Sub-Totals, roll-up and group Average, and answering Sub-Totals with an empty
// grouping or value list.
INSTANTIATE_TEST_SUITE_P(
    Menu, UnansweredTotalsPage,
    ::testing::Values(UnansweredPageCase{"SubTotalsCancelled", SelectionFunctions::MenuSubTotals, std::nullopt},
                      UnansweredPageCase{"SubTotalsWithoutGrouping", SelectionFunctions::MenuSubTotals,
                                         QVariantMap{{"GroupingColumns", QVariantList{}},
                                                     {"ValueColumns", QVariantList{1}}}},
                      UnansweredPageCase{"SubTotalsWithoutValues", SelectionFunctions::MenuSubTotals,
                                         QVariantMap{{"GroupingColumns", QVariantList{0}},
                                                     {"ValueColumns", QVariantList{}}}},
                      UnansweredPageCase{"RollUpCancelled", SelectionFunctions::MenuRollUp, std::nullopt},
                      UnansweredPageCase{"GroupAverageCancelled", SelectionFunctions::MenuAverage,
                                         std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
