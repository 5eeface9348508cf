/*
 * Tests the sorting of grid rows. SortKeyBuilder is tested on its own, turning cell texts of one
 * data kind into keys and returning a stable order of indices. ColumnSorter is tested on the grid
 * for one-column sorts, report sorts of up to three levels, and the removal and restoring of
 * function rows and of the hierarchy view. Report rules in strDataSortingColumns are a column
 * number followed by + or -; strLastSortApplied records the applied rules so that a repeated sort
 * is skipped. ResultsGrid::RebuildRows is also tested, and the final tests check row order against
 * a reference std::stable_sort.
 */
#include "gridtools/columnsorter.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/selectionfunctions.h"
#include "gridtools/sortkeybuilder.h"
#include "support/gridtoolsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

// The same kind of shared C-locale codec as in the value-reader tests, built once on first use.
const volibrary::CellTextCodec& CCodec()
{
    static const volibrary::CellTextCodec codec{QLocale::c()};
    return codec;
}

struct KeyCase
{
    const char* name;
    DataKind kind;
    bool descending;
    QStringList input;
    // expected lists the input texts in the order whose indices StableOrder returns.
    QStringList expected;
};

class SortKeyOrder : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(SortKeyOrder, SortsByDataKind)
{
    const KeyCase& c = GetParam();
    SortKeyBuilder keys(c.kind, CCodec());
    // The UTF-8 copies live for the whole test, so the views passed to Add stay valid for as long
    // as the builder holds them.
    std::vector<QByteArray> utf8;
    for (const QString& text : c.input)
        utf8.push_back(text.toUtf8());
    for (const QByteArray& text : utf8)
        keys.Add(std::string_view(text.constData(), std::size_t(text.size())));
    QStringList sorted;
    // StableOrder returns positions in Add order; they are mapped back to the input texts for
    // comparison.
    for (const std::uint32_t i : keys.StableOrder(c.descending))
        sorted.append(c.input[qsizetype(i)]);
    EXPECT_EQ(sorted, c.expected);
}

// Worked rows: in a number column "" sorts first, then numbers by value, then other texts such as
// "abc". Values that are equal, such as 1234.5 and "1,234.50", keep their input order. In
// "TextDescendingStable", B and b compare equal and stay in input order even when descending,
// giving B, b, a, A. Non-dates come before dates in input order.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SortKeyOrder,
    ::testing::Values(
        KeyCase{
            "NumbersNumerically", DataKind::Number, false, {"10", "9", "100"}, {"9", "10", "100"}},
        KeyCase{
            "NumbersDescending", DataKind::Number, true, {"10", "9", "100"}, {"100", "10", "9"}},
        KeyCase{"NumbersWithSeparators",
                DataKind::Number,
                false,
                {"1,234.50", "-3", "", "999", "abc"},
                {"", "-3", "999", "1,234.50", "abc"}},
        KeyCase{"EqualNumbersKeepOrder",
                DataKind::Number,
                false,
                {"1234.5", "1,234.50", "1234.50"},
                {"1234.5", "1,234.50", "1234.50"}},
        KeyCase{"TextIgnoresCase", DataKind::Text, false, {"b", "A", "c"}, {"A", "b", "c"}},
        KeyCase{"TextDescendingStable",
                DataKind::Text,
                true,
                {"a", "B", "A", "b"},
                {"B", "b", "a", "A"}},
        KeyCase{"NonDatesFirst",
                DataKind::Date,
                false,
                {"2024-03-05", "n/a", "2023-01-01", ""},
                {"n/a", "", "2023-01-01", "2024-03-05"}},
        KeyCase{"DatesWithTimes",
                DataKind::Date,
                false,
                {"2024-03-05 10:00:00", "2024-03-05 09:00:00", "05-Mar-2023"},
                {"05-Mar-2023", "2024-03-05 09:00:00", "2024-03-05 10:00:00"}},
        // A value outside the three kinds (the program never makes one) sorts nothing.
        KeyCase{"OtherKindNeverSorts", static_cast<DataKind>(11), false, {"b", "a"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SortKeyBuilderDates, MidnightOnlyFirstTenRowsGiveDayKeys)
{
    // Ten rows at midnight, then two rows of one day whose times are out of order: day keys,
    // so the times of the later rows do not order them.
    QStringList input;
    for (int i = 0; i < 10; ++i)
        input.append(QStringLiteral("2024-01-%1").arg(20 - i, 2, 10, QLatin1Char('0')));
    input.append(QStringLiteral("2024-01-01 18:00:00"));
    input.append(QStringLiteral("2024-01-01 06:00:00"));
    SortKeyBuilder dayKeys(DataKind::Date, CCodec());
    for (const QString& text : input)
        dayKeys.Add(text.toStdString());
    const auto order = dayKeys.StableOrder(false);
    // Day keys make the two 2024-01-01 rows equal, so the 18:00 row (index 10) keeps its place
    // ahead of the 06:00 row (index 11).
    EXPECT_EQ(order[0], 10u);
    EXPECT_EQ(order[1], 11u);
    // Day keys have eight digits, as in 20240120.
    EXPECT_EQ(dayKeys.KeyText(0), "20240120");
    EXPECT_EQ(dayKeys.KeyText(11), "20240101");

    // The same rows with a time among the first ten: second keys, 06:00 before 18:00.
    input[3] = QStringLiteral("2024-01-17 12:30:00");
    SortKeyBuilder secondKeys(DataKind::Date, CCodec());
    for (const QString& text : input)
        secondKeys.Add(text.toStdString());
    const auto timed = secondKeys.StableOrder(false);
    // Once a time appears among the first ten rows, keys carry seconds and have fourteen digits,
    // so the 06:00 row (11) now sorts before the 18:00 row (10).
    EXPECT_EQ(secondKeys.KeyText(3), "20240117123000");
    EXPECT_EQ(timed[0], 11u);
    EXPECT_EQ(timed[1], 10u);
}

class ColumnSorterTest : public ::testing::Test
{
protected:
    // Column n holds count down to 1, so an ascending sort reverses it; column t records each
    // row's original index as t<i>.
    void LoadNumbers(int count)
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({QString::number(count - i), QStringLiteral("t%1").arg(i)});
        f.Load({{"n", DataKind::Number}, {"t", DataKind::Text}}, rows);
    }
    GridToolsFixture f;
};

TEST_F(ColumnSorterTest, OneColumnSortWithSingleRowSortsAllRows)
{
    LoadNumbers(12);
    // A selection of one row makes the sort cover every data row.
    f.grid.SetRow(4);
    f.grid.SetCol(0);
    const int cols = f.grid.Cols();
    // The one-column sort returns -1 here, adds a temporary sort-key column, and removes it again,
    // which the unchanged column count confirms.
    EXPECT_EQ(ColumnSorter(f.ctx).SortCurrentColumn(false), -1);
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(QString::number(i));
    EXPECT_EQ(f.Column(0), expected);
    EXPECT_EQ(f.grid.Cols(), cols); // the sort-key column is gone again
    EXPECT_EQ(f.grid.SelFirstRow(), 1);
    EXPECT_EQ(f.grid.SelLastRow(), 12);
    EXPECT_EQ(f.activity.popups, QStringList{"Sorting information..."});
    EXPECT_GE(f.host.searchClears, 1);
}

TEST_F(ColumnSorterTest, OneColumnSortOfPartialRangeLeavesOtherRowsAndSelection)
{
    LoadNumbers(12);
    f.grid.SetRow(5);
    f.grid.SetRowSel(9);
    f.grid.SetCol(0);
    ColumnSorter(f.ctx).SortCurrentColumn(false);
    // Rows 5 to 9 held 8, 7, 6, 5, 4 and now hold 4 to 8; the rows outside the range and the
    // selection stay as they were.
    EXPECT_EQ(f.Column(0),
              (QStringList{"12", "11", "10", "9", "4", "5", "6", "7", "8", "3", "2", "1"}));
    EXPECT_EQ(f.grid.Row(), 5);
    EXPECT_EQ(f.grid.RowSel(), 9);
    EXPECT_EQ(f.grid.Col(), 0);
}

TEST_F(ColumnSorterTest, SortRemovesFunctionRowsAndPutsSubTotalsBackWhenActive)
{
    f.Load({{"region", DataKind::Text}, {"amount", DataKind::Number, "General Number"}},
           {{"b", "1"}, {"a", "2"}, {"b", "3"}});
    f.grid.SetRow(1);
    f.grid.SetRowSel(3);
    f.grid.SetCol(1);
    // Sum over rows 1 to 3 adds rows, bringing the grid to five rows including the header.
    SelectionFunctions(f.ctx).RunFunctionMenu(SelectionFunctions::MenuSum);
    ASSERT_EQ(f.grid.Rows(), 5);

    // Without automatic sub-totals the Sum row just goes.
    f.grid.SetRow(1);
    f.grid.SetCol(0);
    // The argument true sorts descending, giving b, b, a, and every row kind is back to 0, so the
    // Sum row is gone.
    ColumnSorter(f.ctx).SortCurrentColumn(true);
    EXPECT_EQ(f.Column(0), (QStringList{"b", "b", "a"}));
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 0}));

    // With them on, the totals page is asked and sub-totals come back.
    f.settings.blnSubTotalsActive = true;
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = 1;
    // The scripted answer fills the Report Totals page that the sort opens, with grouping column 0
    // and value column 1.
    f.prompter.Script(
        QVariantMap{{"GroupingColumns", QVariantList{0}}, {"ValueColumns", QVariantList{1}}});
    f.grid.SetRow(1);
    f.grid.SetCol(1);
    const int top = ColumnSorter(f.ctx).SortCurrentColumn(false);
    EXPECT_GE(top, 1);
    ASSERT_EQ(f.prompter.Prompts().size(), 1u);
    EXPECT_EQ(f.prompter.Prompts()[0].title, "Report Totals");
    // The engine re-sorts by the grouping column before totalling.
    EXPECT_EQ(f.Column(0), (QStringList{"a", "", "b", "b", "", ""}));
    EXPECT_EQ(f.Column(1), (QStringList{"2", "2", "1", "3", "4", "6"}));
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 3, 0, 0, 3, 4}));
}

TEST_F(ColumnSorterTest, SecondLevelSortsWithinRunsOfTheFirstColumn)
{
    f.Load({{"id", DataKind::Number}, {"x", DataKind::Text}, {"group", DataKind::Text}},
           {{"1", "", "A"}, {"2", "", "A"}, {"3", "", "B"}, {"5", "", "B"}, {"4", "", "B"}});
    // Rows are sorted ascending by column 2, then descending by column 0 within each run of equal
    // column 2 values: A gives 2, 1 and B gives 5, 4, 3.
    f.settings.strDataSortingColumns = {"2+", "0-", ""};
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_EQ(f.Column(0), (QStringList{"2", "1", "5", "4", "3"}));
    EXPECT_EQ(f.settings.strLastSortApplied, "2+0-");

    // A last row that starts a new value of the first column is never moved by the second level.
    GridToolsFixture g;
    g.Load({{"id", DataKind::Number}, {"x", DataKind::Text}, {"group", DataKind::Text}},
           {{"1", "", "A"}, {"3", "", "A"}, {"2", "", "B"}});
    g.settings.strDataSortingColumns = {"2+", "0-", ""};
    ColumnSorter(g.ctx).SortReportColumns(false);
    EXPECT_EQ(g.Column(0), (QStringList{"3", "1", "2"}));
}

TEST_F(ColumnSorterTest, ThirdLevelAndHiddenColumnsEndTheLevels)
{
    const std::vector<QStringList> rows{
        {"b", "2", "x"}, {"a", "1", "y"}, {"b", "1", "z"}, {"a", "1", "w"}, {"b", "2", "a"}};
    f.Load({{"k1", DataKind::Text}, {"k2", DataKind::Number}, {"k3", DataKind::Text}}, rows);
    // Group a: y and w tie on k2=1 and are ordered by k3 as w, y. Group b: k2 descending puts x
    // and a (both 2) before z, and k3 orders them a, x.
    f.settings.strDataSortingColumns = {"0+", "1-", "2+"};
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_EQ(f.Column(2), (QStringList{"w", "y", "a", "x", "z"}));

    // The second rule names a hidden column: only the first level sorts.
    GridToolsFixture g;
    g.Load({{"k1", DataKind::Text}, {"k2", DataKind::Number}, {"k3", DataKind::Text}}, rows);
    // A width of 0 hides column 1, so the levels stop before its rule, and each k1 group keeps its
    // input order.
    g.grid.SetColWidth(1, 0);
    g.settings.strDataSortingColumns = {"0+", "1-", "2+"};
    ColumnSorter(g.ctx).SortReportColumns(false);
    EXPECT_EQ(g.Column(2), (QStringList{"y", "w", "x", "z", "a"}));

    // A hidden first column sorts nothing at all.
    GridToolsFixture h;
    h.Load({{"k1", DataKind::Text}, {"k2", DataKind::Number}, {"k3", DataKind::Text}}, rows);
    h.grid.SetColWidth(0, 0);
    // With column 0 hidden, the first rule is dropped and the rows stay in load order.
    h.settings.strDataSortingColumns = {"0+", "", ""};
    ColumnSorter(h.ctx).SortReportColumns(false);
    EXPECT_EQ(h.Column(2), (QStringList{"x", "y", "z", "w", "a"}));
}

TEST_F(ColumnSorterTest, GroupingColumnsBecomeSortColumns)
{
    f.Load({{"region", DataKind::Text}, {"amount", DataKind::Number}},
           {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}});
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = 1;
    // No rule at all: the grouping column (here column 0) is taken ascending.
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_EQ(f.settings.strDataSortingColumns[0], "0+");
    EXPECT_EQ(f.Column(1), (QStringList{"2", "4", "1", "3"}));

    // A different rule after an earlier sort is replaced by the grouping column.
    f.settings.strDataSortingColumns = {"1-", "", ""};
    // The last applied sort differs from the current rule, so the grouping column replaces the
    // rule.
    f.settings.strLastSortApplied = "1+";
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_EQ(f.settings.strDataSortingColumns[0], "0+");

    // Before any sort, a user rule stands unless grouping is asked for.
    GridToolsFixture g;
    g.Load({{"region", DataKind::Text}, {"amount", DataKind::Number}},
           {{"b", "1"}, {"a", "2"}, {"b", "3"}});
    g.settings.intTotalGroupingColumns[0] = 0;
    g.settings.strDataSortingColumns = {"1-", "", ""};
    // No sort has been applied and grouping was not asked for, so the user's "1-" rule is used and
    // amounts come out as 3, 2, 1.
    ColumnSorter(g.ctx).SortReportColumns(false);
    EXPECT_EQ(g.Column(1), (QStringList{"3", "2", "1"}));
    g.settings.strLastSortApplied.clear();
    // Passing true asks for grouping, so "0+" replaces the user rule even before any earlier sort.
    ColumnSorter(g.ctx).SortReportColumns(true);
    EXPECT_EQ(g.settings.strDataSortingColumns[0], "0+");
    EXPECT_EQ(g.Column(0), (QStringList{"a", "b", "b"}));
}

TEST_F(ColumnSorterTest, RepeatedSortIsSkippedAndKeepsFunctionRows)
{
    f.Load({{"region", DataKind::Text}, {"amount", DataKind::Number, "General Number"}},
           {{"b", "1"}, {"a", "2"}, {"b", "3"}});
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = 1;
    // The first insert sorts by the grouping column, which strLastSortApplied records as "0+".
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, true, false);
    EXPECT_EQ(f.settings.strLastSortApplied, "0+");
    const auto kinds = f.RowKinds();
    const int popups = int(f.activity.popups.count("Sorting information..."));
    // The rule matches strLastSortApplied, so the sort is skipped and the subtotal rows stay where
    // they were.
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, true, false);
    EXPECT_EQ(f.activity.popups.count("Sorting information..."), popups); // no second sort
    EXPECT_EQ(f.RowKinds(), kinds);
}

TEST_F(ColumnSorterTest, SortColumnByKeyNeedsTheKeyColumn)
{
    LoadNumbers(3);
    // Without a sort-key column the call changes nothing, and 3, 2, 1 remain.
    ColumnSorter(f.ctx).SortColumnByKey(0, 1, 3, 1);
    EXPECT_EQ(f.Column(0), (QStringList{"3", "2", "1"}));
    ColumnSorter sorter(f.ctx);
    sorter.AddSortKeyColumn();
    sorter.AddSortKeyColumn(); // only one
    // LoadNumbers gives three columns, the third being the function label column; one key column
    // makes four.
    EXPECT_EQ(f.grid.Cols(), 4);
    sorter.SortColumnByKey(0, 3, 1, 1); // reversed range is taken in order
    EXPECT_EQ(f.Column(0), (QStringList{"1", "2", "3"}));
    sorter.RemoveSortKeyColumn();
    sorter.RemoveSortKeyColumn(); // the function column stays
    EXPECT_EQ(f.grid.Cols(), 3);
    // Only the key column is removed; the function label column is left in place.
    EXPECT_EQ(f.grid.ColData(2), kColDataFunctionLabel);
}

} // namespace

namespace {

TEST_F(ColumnSorterTest, HierarchyViewIsSwitchedOffAndOnAroundSorts)
{
    f.Load({{"region", DataKind::Text}, {"n", DataKind::Number}},
           {{"b", "1"}, {"a", "2"}, {"b", "3"}});
    // The hierarchy view hides duplicates in column 0; the report sort must switch it off and on
    // again and leave the flag as it was.
    f.columns[0].blnHideDuplicates = true;
    f.settings.strDataSortingColumns = {"0+", "", ""};
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_TRUE(f.columns[0].blnHideDuplicates);
    EXPECT_EQ(f.host.hierarchyChanged, (std::vector<int>{0, 0})); // off before, on after

    f.grid.SetRow(1);
    f.grid.SetCol(1);
    ColumnSorter(f.ctx).SortCurrentColumn(true);
    // A one-column sort reapplies the view once, and the column is sorted descending to 3, 2, 1.
    EXPECT_EQ(f.host.hierarchyReapplied, 1);
    EXPECT_EQ(f.Column(1), (QStringList{"3", "2", "1"}));
}

TEST(ResultsGridRebuildRows, MovesInsertsAndRemovesRowsWithTheirMarks)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    grid.SetCols(2);
    grid.SetRows(5);
    for (int r = 1; r < 5; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetRowData(r, r * 10);
    }
    grid.SetCellBackColorAt(3, 1, 0x123456);
    // In the plan each entry is an old row for the new row at that position, and -1 makes a new
    // empty row. For range 1 to 3 this takes old row 3, then a new row, then old row 1, and drops
    // old row 2.
    const std::vector<int> plan{3, -1, 1};
    ASSERT_TRUE(grid.RebuildRows(1, 3, plan)); // row 2 goes, a new row between 3 and 1
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.TextMatrix(1, 0), "3");
    // Row data and cell colours move with their rows; the new row holds empty text and row data 0.
    EXPECT_EQ(grid.RowData(1), 30);
    EXPECT_EQ(grid.CellBackColorAt(1, 1), 0x123456u);
    EXPECT_EQ(grid.TextMatrix(2, 0), "");
    EXPECT_EQ(grid.RowData(2), 0);
    EXPECT_EQ(grid.TextMatrix(3, 0), "1");
    EXPECT_EQ(grid.TextMatrix(4, 0), "4"); // rows below the range stay
    // Compacting the storage after a rebuild keeps each row's text and colour.
    grid.CompactRowStorage();
    EXPECT_EQ(grid.TextMatrix(1, 0), "3");
    EXPECT_EQ(grid.CellBackColorAt(1, 1), 0x123456u);

    // A row outside the range or named twice is refused and nothing changes.
    EXPECT_FALSE(grid.RebuildRows(1, 2, std::vector<int>{4}));
    EXPECT_FALSE(grid.RebuildRows(1, 2, std::vector<int>{1, 1}));
    // A range that starts at row 0 is refused as well.
    EXPECT_FALSE(grid.RebuildRows(0, 2, std::vector<int>{0, 1, 2}));
    EXPECT_EQ(grid.TextMatrix(4, 0), "4");
    // An empty range at the end appends.
    ASSERT_TRUE(grid.RebuildRows(5, 4, std::vector<int>{-1}));
    EXPECT_EQ(grid.Rows(), 6);
}

} // namespace

// --- Order of the rows ---------------------------------------------------------------------------
// What a sort promises about the rows it moves, through the report sort over the whole grid.

namespace {

using Strings = QStringList;

// Column 0 holds the values (of `kind`), column 1 each row's original position.
void LoadValues(GridToolsFixture& f, DataKind kind, const Strings& values)
{
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < values.size(); ++i)
        rows.push_back({values[i], QString::number(i)});
    f.Load({{"value", kind}, {"seq", DataKind::Text}}, rows);
}

void SortBy(GridToolsFixture& f, int col, bool descending)
{
    // The rule is the column number with + or -, for example "0-".
    f.settings.strDataSortingColumns = {QString::number(col) + (descending ? "-" : "+"), "", ""};
    // Clearing the last applied rule keeps a repeated call from being skipped as a sort already
    // done.
    f.settings.strLastSortApplied.clear();
    ColumnSorter(f.ctx).SortReportColumns(false);
}

struct OrderCase
{
    DataKind kind;
    bool descending;
    Strings in;
    Strings values;
    // values is column 0 after the sort, and sequence is column 1 holding each row's original
    // index.
    Strings sequence; // empty: not checked
};

} // namespace

// Ascending numbers: 10 (row 0) and 10.0 (row 4) are equal and keep that order. Mixed column: the
// empties (rows 2 and 5) come first, then 9 and 10, then a1, b, B, with b before B by input order.
// Descending puts texts first and empties last, still keeping ties in input order.
TEST(ColumnSorterOrder, NumbersByValueTextsAfterThemEqualsInOrder)
{
    const OrderCase cases[] = {
        {DataKind::Number, false, {"10", "9", "100", "-2.5", "10.0"}, {"-2.5", "9", "10", "10.0", "100"}, {"3", "1", "0", "4", "2"}},
        {DataKind::Number, true, {"10", "9", "100", "-2.5", "10.0"}, {"100", "10", "10.0", "9", "-2.5"}, {"2", "0", "4", "1", "3"}},
        // Mixed: empty first, then numbers by value, then the other texts; always a total order.
        {DataKind::Number, false, {"b", "10", "", "9", "B", "", "a1"}, {"", "", "9", "10", "a1", "b", "B"},
         {"2", "5", "3", "1", "6", "0", "4"}},
        {DataKind::Number, true, {"b", "10", "", "9", "B"}, {"b", "B", "10", "9", ""}, {"0", "4", "1", "3", "2"}},
        // Text columns ignore case, also beyond ASCII; texts equal but for case keep their order.
        {DataKind::Text, false, {"b", "A", "c", "a", "B"}, {"A", "a", "b", "B", "c"}, {"1", "3", "0", "4", "2"}},
        {DataKind::Text, true, {"b", "A", "c", "a", "B"}, {"c", "b", "B", "A", "a"}, {"2", "0", "4", "1", "3"}},
        {DataKind::Text, false, {"Émile", "zoe", "émile", "Zoe", "eve"}, {"Émile", "émile", "eve", "zoe", "Zoe"},
         {"0", "2", "4", "1", "3"}},
        // Non-ASCII texts differing only at their ends.
        {DataKind::Text, false, {"Ünïcödé-long-text-B", "ünïcödé-long-text-a", "ÜNÏCÖDÉ-LONG-TEXT-C", "ünïcödé-long-text-"},
         {"ünïcödé-long-text-", "ünïcödé-long-text-a", "Ünïcödé-long-text-B", "ÜNÏCÖDÉ-LONG-TEXT-C"}, {}},
        {DataKind::Text, true, {"Ünïcödé-long-text-B", "ünïcödé-long-text-a", "ÜNÏCÖDÉ-LONG-TEXT-C"},
         {"ÜNÏCÖDÉ-LONG-TEXT-C", "Ünïcödé-long-text-B", "ünïcödé-long-text-a"}, {}},
        // Numbers in a text column are plain text: "10" sorts before "9".
        {DataKind::Text, false, {"9", "10", "100"}, {"10", "100", "9"}, {}},
    };
    for (const OrderCase& c : cases) {
        GridToolsFixture f;
        LoadValues(f, c.kind, c.in);
        SortBy(f, 0, c.descending);
        EXPECT_EQ(f.Column(0), c.values) << c.in.join(' ').toStdString();
        if (!c.sequence.isEmpty()) {
            EXPECT_EQ(f.Column(1), c.sequence) << c.in.join(' ').toStdString();
        }
    }
}

TEST(ColumnSorterOrder, RangeReachingIntoTheHeaderSortsTheDataRowsOnly)
{
    GridToolsFixture f;
    LoadValues(f, DataKind::Text, {"e", "d", "c", "b", "a", "z"});
    ColumnSorter sorter(f.ctx);
    sorter.AddSortKeyColumn();
    // Rows given bottom-up: only rows 2..5 move.
    sorter.SortColumnByKey(0, 5, 2, 1);
    EXPECT_EQ(f.Column(0), (Strings{"e", "a", "b", "c", "d", "z"}));
    // The range begins at row 0, but the header row keeps its titles; rows 1 to 6 come out
    // descending.
    sorter.SortColumnByKey(0, 0, 6, 2);
    EXPECT_EQ(f.grid.TextMatrix(0, 0), QStringLiteral("value"));
    EXPECT_EQ(f.grid.TextMatrix(0, 1), QStringLiteral("seq"));
    EXPECT_EQ(f.Column(0), (Strings{"z", "e", "d", "c", "b", "a"}));
}

TEST(ColumnSorterOrder, HeightsAndCellLooksTravelWithTheirRows)
{
    GridToolsFixture f;
    LoadValues(f, DataKind::Text, {"c", "a", "d", "b"});
    // Height and background are set on row 1 ("c"); the italic serif font is set on (3,1), the row
    // holding "d".
    f.grid.SetRowHeight(1, 411);
    f.grid.SetCellBackColorAt(1, 0, 0x0000FF);
    f.grid.SetRow(3);
    f.grid.SetCol(1);
    f.grid.SetCellFontItalic(true);
    f.grid.SetCellFontName(QStringLiteral("DejaVu Serif"));
    SortBy(f, 0, false);
    EXPECT_EQ(f.Column(0), (Strings{"a", "b", "c", "d"}));
    // "c" (was row 1) is now row 3; "d" (was row 3) is now row 4.
    EXPECT_EQ(f.grid.RowHeight(3), 411);
    EXPECT_EQ(f.grid.CellBackColorAt(3, 0), 0x0000FFu);
    EXPECT_TRUE(f.grid.CellFontAt(4, 1).italic);
    EXPECT_EQ(f.grid.CellFontAt(4, 1).name, QStringLiteral("DejaVu Serif"));
    // Rows 1 and 2 now hold "a" and "b", and none of their cells may keep a look left behind by
    // the moved rows.
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(f.grid.HasStyleAt(r, c)) << r << "," << c;
    EXPECT_EQ(f.grid.RowHeight(1), ResultsGrid::DefaultRowHeight);
}

TEST(ColumnSorterOrder, LooksOfMostCellsOfALongColumnStayWithTheirRows)
{
    // Colouring most cells of a long column (as the hierarchy view does) turns the column's look
    // store dense; sorts and the storage compaction after them keep every look with its row.
    const int count = 20000;
    std::vector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QString::number(count - i)});
    GridToolsFixture f;
    f.Load({{"n", DataKind::Number}}, rows);
    // The colour depends only on the cell's value and is 0 for multiples of three, so about two
    // thirds of the cells get a look.
    const auto colour = [](int value) {
        return value % 3 != 0 ? 0x000100u * static_cast<std::uint32_t>(value % 5 + 1) : 0u;
    };
    for (int r = 1; r <= count; ++r)
        if (colour(count + 1 - r))
            f.grid.SetCellForeColorAt(r, 0, colour(count + 1 - r));
    for (const bool descending : {false, true}) {
        SortBy(f, 0, descending);
        ASSERT_EQ(f.grid.TextMatrix(1, 0), QString::number(descending ? count : 1));
        for (int r = 1; r <= count; ++r) {
            const int value = f.grid.TextMatrix(r, 0).toInt();
            // After each sort the colour must still match the value now in that row.
            ASSERT_EQ(f.grid.CellForeColorAt(r, 0), colour(value)) << "row " << r;
        }
    }
}

TEST(ColumnSorterOrder, LargeNumberSortAgreesWithAReferenceStableSort)
{
    // Many equal keys across a few thousand rows, some texts among the numbers: the result must
    // equal std::stable_sort's.
    Strings values;
    std::vector<int> numbers;
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        // A fixed linear congruential step makes the values 0 to 49 repeat the same way on every
        // run.
        seed = seed * 1103515245u + 12345u;
        const int v = int((seed >> 16) % 50);
        numbers.push_back(v);
        // Multiples of 7 become lowercase texts of "x" and a letter; these count as texts in a
        // number column.
        values.append(v % 7 == 0 ? QStringLiteral("x") + QChar('a' + v % 26) : QString::number(v));
    }
    GridToolsFixture f;
    LoadValues(f, DataKind::Number, values);
    SortBy(f, 0, true);
    std::vector<int> reference(values.size());
    std::iota(reference.begin(), reference.end(), 0);
    const auto isText = [&](int i) { return numbers[std::size_t(i)] % 7 == 0; };
    std::stable_sort(reference.begin(), reference.end(), [&](int a, int b) {
        // In a descending number sort, texts come before numbers, as in the mixed case above.
        if (isText(a) != isText(b))
            return isText(a);
        if (!isText(a))
            return numbers[std::size_t(a)] > numbers[std::size_t(b)];
        // The texts are all lowercase, so plain QString comparison agrees with a case-insensitive
        // order.
        return values[a] > values[b];
    });
    const Strings sequence = f.Column(1);
    for (std::size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(sequence[qsizetype(i)], QString::number(reference[i])) << "row " << i + 1;
}

TEST(ColumnSorterOrder, LongTextsWithSharedBeginningsMatchAReferenceSort)
{
    // Long common beginnings, texts that are beginnings of others, and case differences: the
    // order must agree with a plain stable sort by the grid's own text comparison.
    Strings values;
    unsigned seed = 777;
    const char* stems[] = {"https://example.org/reports/", "HTTPS://EXAMPLE.ORG/REPORTS/", "https://example.org/",
                           "same-same-same-same", ""};
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // When the step's tail is a multiple of 4, the stem is left alone, so some values are bare
        // stems, including the empty one.
        QString v = QString::fromLatin1(stems[(seed >> 10) % 5]);
        const unsigned tail = (seed >> 16) % 40;
        if (tail % 4 != 0)
            v += QString::number(tail) + ((tail % 3) ? "/Index" : "/index");
        values.append(v);
    }
    for (const bool descending : {false, true}) {
        GridToolsFixture f;
        LoadValues(f, DataKind::Text, values);
        SortBy(f, 0, descending);
        std::vector<int> reference(values.size());
        std::iota(reference.begin(), reference.end(), 0);
        // The reference uses the grid's own codec comparison, so both sides agree on case and on
        // texts that are beginnings of others.
        const volibrary::CellTextCodec& codec = f.grid.TextCodec();
        std::stable_sort(reference.begin(), reference.end(), [&](int a, int b) {
            const int c = codec.CompareText(values[a], values[b]);
            // std::stable_sort keeps equal texts in index order, which the grid's sort must match
            // in both directions.
            return descending ? c > 0 : c < 0;
        });
        const Strings sequence = f.Column(1);
        for (std::size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(sequence[qsizetype(i)], QString::number(reference[i]))
                << "descending " << descending << " row " << i + 1;
    }
}
