/*
 * Checks the graph view's two grid helpers with parameterized GoogleTest cases.
 * GraphPager::SelectGraphPage moves the grid selection one page of rows at a time and reports
 * whether Back and Next apply. GraphFill::FillGraph turns a range of grid rows into row labels,
 * series names and a row-major value table. Each test loads rows into a GridToolsFixture, sets the
 * graph label and value column slots in its settings, then reads the grid cursor or the returned
 * GraphData. Paging steps run against one grid, so each step starts from the selection the
 * previous step left.
 */
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "gridtools/functionrowkind.h"
#include "views/graphdata.h"
#include "views/graphpager.h"
#include "support/gridtoolsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

// region (text), city (text), amount (number), count (number); rows as given.
void LoadRows(GridToolsFixture& f, const std::vector<QStringList>& rows)
{
    // Column 2 carries a "#,##0.00" format. The rows fill grid rows 1 onward, since row 0 holds
    // the titles.
    f.Load({{"region", DataKind::Text},
            {"city", DataKind::Text},
            {"amount", DataKind::Number, "#,##0.00"},
            {"count", DataKind::Number}},
           rows);
}

// Data row i gets region "Ri", city "Ci", amount i and count 1, so a row's amount equals its row
// number; for example count 3 gives amounts 1, 2 and 3.
void LoadNumbered(GridToolsFixture& f, int count)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i), QStringLiteral("C%1").arg(i), QString::number(i), "1"});
    LoadRows(f, rows);
}

// ---- Paging ------------------------------------------------------------------------------------

struct PageStep
{
    // Page size and direction in rows. 0 only reports the state of the current selection.
    int delta;
    // 0 continues from the current selection. Otherwise it sets the page's first row: from row 1,
    // delta 10 with start 7 selects 7 to 16. The exception is a start on the last row, which wraps
    // to row 1.
    int startRow;
    int row;      // Row afterwards
    int rowSel;   // RowSel afterwards
    // Expected Back and Next states: Back is off when the page starts on row 1, and Next is off
    // when it reaches the last data row.
    bool back;
    bool next;
};

struct PagingCase
{
    const char* name;
    int dataRows;
    // The cursor row before the first step; with delta 0 it is also the whole selection.
    int fromRow;
    // Run in order against one grid, so a step's result depends on the steps before it.
    std::vector<PageStep> steps;
};

class GraphPaging : public ::testing::TestWithParam<PagingCase>
{
};

// The cursor is put in column 2 first, so the column checks prove that a page move widens the
// selection to every column. It also moves the top row to the page's first row.
TEST_P(GraphPaging, MovesTheSelectionOnePageAndReportsWhereItCanGo)
{
    const PagingCase& c = GetParam();
    GridToolsFixture f;
    LoadNumbered(f, c.dataRows);
    f.grid.SetRow(c.fromRow);
    f.grid.SetCol(2);
    int step = 0;
    for (const PageStep& s : c.steps) {
        SCOPED_TRACE(::testing::Message() << "step " << step++);
        // For example, with 23 rows and the selection on 11 to 20, delta 10 selects 21 to 23 with
        // Next off. A further delta 10 leaves it there.
        const GraphPageState state = GraphPager::SelectGraphPage(f.grid, s.delta, s.startRow);
        EXPECT_EQ(f.grid.Row(), s.row);
        EXPECT_EQ(f.grid.RowSel(), s.rowSel);
        EXPECT_EQ(state.backEnabled, s.back);
        EXPECT_EQ(state.nextEnabled, s.next);
        // With delta 0 the selection is not moved, so column and top-row checks do not apply.
        if (s.delta != 0) {
            EXPECT_EQ(f.grid.Col(), 0);
            EXPECT_EQ(f.grid.ColSel(), f.grid.Cols() - 1);
            EXPECT_EQ(f.grid.TopRow(), s.row);
        }
    }
}

// In TwentyPerPage, 45 rows give pages 1–20, 21–40 and 41–45, and delta -20 from the last page
// returns to 21–40. FewerRowsThanAPage clips 1+5 to the 3 rows and turns both buttons off.
INSTANTIATE_TEST_SUITE_P(
    Pages, GraphPaging,
    ::testing::Values(
        // 23 rows, 10 a page: 1-10, 11-20, 21-23; Next off on the last page; on past it stays.
        PagingCase{"ForwardThroughTwentyThreeRows", 23, 1,
                   {{10, 1, 1, 10, false, true},
                    {10, 0, 11, 20, true, true},
                    {10, 0, 21, 23, true, false},
                    {10, 0, 21, 23, true, false}}},
        PagingCase{"BackFromRowTwentyOneReachesEleven", 23, 21,
                   {{-10, 0, 11, 20, true, true}, {-10, 0, 1, 10, false, true}}},
        PagingCase{"BackFromRowFiveReachesOne", 23, 5, {{-10, 0, 1, 10, false, true}}},
        // The graph command on the last row starts again at the top.
        PagingCase{"StartOnTheLastRowStartsAtTheTop", 23, 23, {{10, 23, 1, 10, false, true}}},
        PagingCase{"StartRowPlacesThePage", 23, 1, {{10, 7, 7, 16, true, true}, {-10, 15, 15, 23, true, false}}},
        PagingCase{"ExactlyOnePage", 10, 1, {{10, 1, 1, 10, false, false}}},
        PagingCase{"FewerRowsThanAPage", 3, 2, {{5, 1, 1, 3, false, false}}},
        PagingCase{"TwentyPerPage", 45, 1,
                   {{20, 1, 1, 20, false, true}, {20, 0, 21, 40, true, true}, {20, 0, 41, 45, true, false},
                    {-20, 0, 21, 40, true, true}}},
        // Delta 0 only reports the page the selection is on.
        PagingCase{"DeltaZeroOnlyReports", 23, 11, {{0, 0, 11, 11, true, true}}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

// ---- Filling -----------------------------------------------------------------------------------

struct FillCase
{
    const char* name;
    // Up to three entries, copied into the label slots in order; -1 marks an unused slot.
    std::vector<int> labelCols;
    // Up to five entries, copied into the value slots; each used slot becomes a series named by
    // its column title.
    std::vector<int> valueCols;
    QStringList expectedSeries;
    QStringList expectedLabels;
    // Entry r * seriesCount + s is series s of graph row r. In OneLabelTwoValues, row 2 gives
    // -12.5 for amount and unset for its count "x".
    std::vector<double> expectedValues; // row-major; NAN = unset
};

class GraphFilling : public ::testing::TestWithParam<FillCase>
{
};

// Five rows covering the awkward cases: a padded label expected back trimmed, an empty label,
// empty cells, a bracketed negative and the unreadable "abc" and "x". Row 4 becomes a subtotal row
// whose label column reads "Sub-Total".
void LoadMixed(GridToolsFixture& f)
{
    LoadRows(f, {{" North ", "Oslo", "1,234.50", "3"},
                 {"", "Bergen", "(12.50)", "x"},
                 {"South", "", "", "7"},
                 {"Sub", "", "1,222.00", "10"},
                 {"East", "Turku", "abc", "2"}});
    f.grid.SetRowData(4, vbFuncSubTotal);
    f.grid.SetTextMatrix(4, f.LabelColumn(), QStringLiteral("Sub-Total"));
}

TEST_P(GraphFilling, BuildsLabelsSeriesAndValuesFromTheGraphColumns)
{
    const FillCase& c = GetParam();
    GridToolsFixture f;
    LoadMixed(f);
    // Every slot is reset to -1 first, so slots the case leaves out are unused rather than
    // whatever the fixture held.
    f.settings.intGraphLabelColumns = {-1, -1, -1};
    f.settings.intGraphValueColumns = {-1, -1, -1, -1, -1};
    for (std::size_t i = 0; i < c.labelCols.size(); ++i)
        f.settings.intGraphLabelColumns[i] = c.labelCols[i];
    for (std::size_t i = 0; i < c.valueCols.size(); ++i)
        f.settings.intGraphValueColumns[i] = c.valueCols[i];

    // Graphs grid rows 1 to 5, all five data rows including the subtotal row.
    const GraphData data = GraphFill::FillGraph(f.grid, f.settings, 1, 5);
    EXPECT_EQ(data.seriesNames, c.expectedSeries);
    EXPECT_EQ(data.rowLabels, c.expectedLabels);
    // ASSERT stops the test before the loop could index past the shorter vector.
    ASSERT_EQ(data.values.size(), c.expectedValues.size());
    for (std::size_t i = 0; i < c.expectedValues.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "value " << i);
        // NaN never compares equal, so expected NaNs are checked with GraphData::IsUnset instead
        // of by value.
        if (std::isnan(c.expectedValues[i]))
            EXPECT_TRUE(GraphData::IsUnset(data.values[i])) << data.values[i];
        else
            EXPECT_DOUBLE_EQ(data.values[i], c.expectedValues[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fill, GraphFilling,
    ::testing::Values(
        // Label column 2 set to column 0 is not used; an empty label cell gives an empty label;
        // a function row is labelled by its kind; unreadable and empty cells stay unset.
        FillCase{"OneLabelTwoValues", {0, 0}, {2, 3},
                 {"amount", "count"},
                 {"North", "", "South", "Sub-Total", "East"},
                 {1234.5, 3, -12.5, NAN, NAN, 7, 1222, 10, NAN, 2}},
        FillCase{"TwoLabelColumnsJoined", {0, 1}, {2},
                 {"amount"},
                 {"North | Oslo", " | Bergen", "South | ", "Sub-Total", "East | Turku"},
                 {1234.5, -12.5, NAN, 1222, NAN}},
        FillCase{"ThreeLabelColumnsJoined", {1, 0, 0}, {3},
                 {"count"},
                 {"Oslo", "Bergen", "", "Sub-Total", "Turku"},
                 {3, NAN, 7, 10, 2}},
        // Without label column 1 every data row keeps the label before it.
        FillCase{"UnsetLabelColumnKeepsThePreviousLabel", {-1, 1}, {3},
                 {"count"},
                 {"", "", "", "Sub-Total", "Sub-Total"},
                 {3, NAN, 7, 10, 2}},
        // A gap between value slots does not move the later slot's data to another series.
        FillCase{"GapBetweenValueSlots", {0}, {3, -1, 2},
                 {"count", "amount"},
                 {"North", "", "South", "Sub-Total", "East"},
                 {3, 1234.5, NAN, -12.5, 7, NAN, 10, 1222, 2, NAN}},
        FillCase{"NoValueColumns", {0}, {},
                 {},
                 {"North", "", "South", "Sub-Total", "East"},
                 {}},
        // A value column past the grid reads nothing.
        FillCase{"ValueColumnOutsideTheGrid", {0}, {40},
                 {""},
                 {"North", "", "South", "Sub-Total", "East"},
                 {NAN, NAN, NAN, NAN, NAN}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// Rows 2 to 9 get kinds 1 to 8. Kinds 1 to 7 are labelled by name, kind 8 gets an empty label, and
// row 1 keeps its own "R1".
TEST(GraphFill, EveryFunctionRowKindHasItsLabel)
{
    GridToolsFixture f;
    LoadNumbered(f, 9);
    f.settings.intGraphLabelColumns = {0, -1, -1};
    f.settings.intGraphValueColumns = {2, -1, -1, -1, -1};
    for (int kind = 1; kind <= 8; ++kind)
        f.grid.SetRowData(kind + 1, kind);
    // Graph row 3 is grid row 4, a Sub-Total row whose amount is still 4.
    const GraphData data = GraphFill::FillGraph(f.grid, f.settings, 1, 9);
    EXPECT_EQ(data.rowLabels, (QStringList{"R1", "Average", "Sum", "Sub-Total", "Grand-Total", "Min",
                                           "Max", "Count", ""}));
    // Function rows are graphed like data rows.
    EXPECT_DOUBLE_EQ(data.Value(3, 0), 4);
}

// With the bounds reversed, 20 to 11 graphs rows 11 to 20 in ascending order. That gives 10 graph
// rows, the last with value 20. Reading graph row 10, past the end, or series 1, which is not
// configured, gives unset instead of failing.
TEST(GraphFill, TakesTheRowsOfTheSelectionInEitherOrderAndNeverTheHeader)
{
    GridToolsFixture f;
    LoadNumbered(f, 23);
    f.settings.intGraphLabelColumns = {0, -1, -1};
    f.settings.intGraphValueColumns = {2, -1, -1, -1, -1};
    const GraphData page = GraphFill::FillGraph(f.grid, f.settings, 20, 11);
    ASSERT_EQ(page.RowCount(), 10);
    EXPECT_EQ(page.rowLabels.first(), "R11");
    EXPECT_EQ(page.rowLabels.last(), "R20");
    EXPECT_DOUBLE_EQ(page.Value(9, 0), 20);
    EXPECT_TRUE(GraphData::IsUnset(page.Value(10, 0)));
    EXPECT_TRUE(GraphData::IsUnset(page.Value(0, 1)));

    // Bounds 0 to 99 are clipped to data rows 1 to 23, so the title row 0 never becomes a label.
    const GraphData clipped = GraphFill::FillGraph(f.grid, f.settings, 0, 99);
    EXPECT_EQ(clipped.RowCount(), 23);
    EXPECT_EQ(clipped.rowLabels.first(), "R1");
}

// Values are read in the grid's locale: grouping, brackets and the decimal comma of de-DE.
TEST(GraphFill, ReadsNumbersInTheGridsLocale)
{
    // Under de-DE "1.234,50" reads 1234.5 and "(12,50)" reads -12.5. The en-US style "1,234.5" and
    // "12.50" stay unset.
    GridToolsFixture f;
    f.grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QLocale::German, QLocale::Germany)));
    LoadRows(f, {{"a", "", "1.234,50", "0,5"}, {"b", "", "(12,50)", "1,234.5"}, {"c", "", "1.234.567", "12.50"}});
    f.settings.intGraphLabelColumns = {0, -1, -1};
    f.settings.intGraphValueColumns = {2, 3, -1, -1, -1};
    const GraphData data = GraphFill::FillGraph(f.grid, f.settings, 1, 3);
    EXPECT_DOUBLE_EQ(data.Value(0, 0), 1234.5);
    EXPECT_DOUBLE_EQ(data.Value(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(data.Value(1, 0), -12.5);
    EXPECT_TRUE(GraphData::IsUnset(data.Value(1, 1))) << "en-US grouping is no number in de-DE";
    EXPECT_DOUBLE_EQ(data.Value(2, 0), 1234567);
    EXPECT_TRUE(GraphData::IsUnset(data.Value(2, 1))) << "a date-like text is no number";
}

} // namespace
