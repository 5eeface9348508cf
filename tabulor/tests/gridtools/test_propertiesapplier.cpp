// Applying the properties dialog's choices: the columns it offers, its state on opening, the
// order of ApplySettings (switches, graph, totals, check, sort, colours, re-sort, sub-totals) and
// the colour pairs in the user's settings store.

#include "core/report/sessionstate.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/propertiesapplier.h"
#include "gridtools/propertieschoice.h"
#include "support/gridtoolsfixture.h"

#include <volibrary/system/clsregistrydata.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

// Each test gets a fresh fixture and GraphOptions; Apply builds the applier over them, passing
// nullptr where the colour test passes a registry.
class Properties : public ::testing::Test
{
protected:
    // Five columns (region, rep, sales, day, units) plus the hidden "(Function)" label at column
    // 5; East occurs twice, so grouping by region makes one group of two rows.
    void LoadSales()
    {
        f.Load({{"region", DataKind::Text},
                {"rep", DataKind::Text},
                {"sales", DataKind::Number, "#,##0.00"},
                {"day", DataKind::Date},
                {"units", DataKind::Number, "General Number"}},
               {{"West", "di", "1000", "2024-01-02", "4"},
                {"East", "bob", "50.5", "2024-01-01", "2"},
                {"North", "cy", "10", "2024-01-03", "3"},
                {"East", "ann", "100", "2024-01-04", "1"}});
        // Only rep gets a maximum length, so the list shows "rep   (text - 12)" while region shows
        // "(text - 0)".
        f.columns[1].lngMaxLength = 12;
    }
    // sortPage false means applying from a page other than the sort page, where a sort is not run
    // again.
    PropertiesApplier::Result Apply(const PropertiesChoice& choice, bool sortPage = false)
    {
        return PropertiesApplier(f.ctx, graph, nullptr, nullptr).ApplySettings(choice, sortPage);
    }
    GridToolsFixture f;
    GraphOptions graph;
};

// A column is offered only with a nonzero width and a non-blank header; the flag marks number
// columns.
TEST_F(Properties, ListsOfferVisibleDataColumnsWithTheirKind)
{
    LoadSales();
    f.grid.SetColWidth(4, 0);                 // hidden
    f.grid.SetTextMatrix(0, 3, QStringLiteral("  ")); // no header
    const std::vector<PropertiesColumn> columns = PropertiesChoice::Columns(f.ctx);
    // Three remain: day drops for its blank header, units for its zero width.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], (PropertiesColumn{0, "region   (text - 0)", false}));
    EXPECT_EQ(columns[1], (PropertiesColumn{1, "rep   (text - 12)", false}));
    // Only sales, the number column, carries true; text columns carry false.
    EXPECT_EQ(columns[2], (PropertiesColumn{2, "sales   (number)", true}));

    f.grid.SetTextMatrix(0, 3, QStringLiteral("day"));
    f.grid.SetColWidth(4, 1000);
    // With its header and width back, day is index 3 and units follows at 4.
    EXPECT_EQ(PropertiesChoice::Columns(f.ctx)[3].text, "day   (date)");
    // The label column ("(Function)", ColData 1) never appears, even when widened by the totals.
    f.grid.SetColWidth(f.LabelColumn(), 1200);
    // Five data columns: the label column stays out even with a width.
    EXPECT_EQ(PropertiesChoice::Columns(f.ctx).size(), 5u);
}

TEST_F(Properties, OpeningTicksTheSettingsColumnsAndSortChoices)
{
    LoadSales();
    // Slot order is rep, region; the choice lists them as region, rep.
    f.settings.intTotalGroupingColumns = {1, 0, -1, -1, -1};
    f.settings.intTotalValueColumns[0] = 2;
    f.settings.intTotalValueColumns[1] = 9;   // not offered: not ticked
    f.settings.intGraphLabelColumns = {0, -1, -1};
    f.settings.intGraphValueColumns = {0, 4, -1, -1, -1}; // 0 is text: not in the value list
    // "2-" becomes sort {2, true}, the bool meaning descending.
    f.settings.strDataSortingColumns = {QStringLiteral("2-"), QStringLiteral("0+"), QString()};
    f.settings.SetGraphItemsPerPage(20);
    // Stored as a number, shown in the dialog as the text "2".
    f.settings.SetFixedColumns(2);
    f.grid.SetGridLines(0);
    graph.blnAutoScaleY = false;
    // With automatic scaling off, the stored maximum opens as the text "2500".
    graph.dblMaxScaleY = 2500;

    const PropertiesChoice choice = PropertiesChoice::Load(f.ctx, graph);
    EXPECT_EQ(choice.groupColumns, (std::vector<int>{0, 1})); // list order, not slot order
    EXPECT_EQ(choice.valueColumns, (std::vector<int>{2}));
    EXPECT_EQ(choice.graphLabelColumns, (std::vector<int>{0}));
    EXPECT_EQ(choice.graphValueColumns, (std::vector<int>{4}));
    EXPECT_EQ(choice.sorts[0], (PropertiesSort{2, true}));
    EXPECT_EQ(choice.sorts[1], (PropertiesSort{0, false}));
    // An empty rule reads as column 0 by its leading number, but names no column.
    EXPECT_EQ(choice.sorts[2], (PropertiesSort{-1, false}));
    EXPECT_EQ(choice.itemsPerPageTag, 15);
    EXPECT_EQ(choice.fixedColumnsText, "2");
    EXPECT_FALSE(choice.showGridLines);
    EXPECT_EQ(choice.maxScaleYText, "2500");
    // Index 1 of the colour list is the Sum pair, as the apply test also shows.
    EXPECT_EQ(choice.colours[1], f.settings.Colours(CellKind::Sum));
}

// Every field set below is checked after one Apply against the settings, the grid, the report and
// the graph.
TEST_F(Properties, ApplyStoresEverySettingOfThePages)
{
    LoadSales();
    PropertiesChoice choice = PropertiesChoice::Load(f.ctx, graph);
    choice.showGridLines = false;
    choice.cellMarkerMode = true;
    choice.useDataCache = true;
    choice.fixedColumnsText = QStringLiteral("2.5"); // halves go to the even number
    choice.itemsPerPageTag = 15;                      // the "20 items" option
    choice.graphLabelColumns = {1, 0, 3, 2};          // only the first three count
    choice.graphValueColumns = {4};
    choice.groupColumns = {0};
    choice.valueColumns = {2, 4};
    // The last field, 0 here, is not taken: the maximum comes from maxScaleYText.
    choice.graph = {false, true, true, false, true, 0};
    // The leading number is read and the trailing word ignored, giving 750.5.
    choice.maxScaleYText = QStringLiteral("750.5 units");
    choice.autoDataSort = true;
    // Column 1 descending becomes rule "1-"; the other two rules stay empty.
    choice.sorts[0] = {1, true};
    choice.colours[1] = {0x123456, 0xABCDEF};

    ASSERT_EQ(Apply(choice), PropertiesApplier::Result::Applied);
    EXPECT_FALSE(f.settings.blnShowGridLines);
    EXPECT_EQ(f.grid.GridLines(), 0);
    EXPECT_TRUE(f.settings.blnCellMarkerMode);
    EXPECT_TRUE(f.report.blnUseDataCache);
    // 2.5 goes to the even 2, stored in the settings and set as the grid's fixed columns.
    EXPECT_EQ(f.settings.intColumnFixed(), 2);
    EXPECT_EQ(f.grid.FixedCols(), 2);
    EXPECT_EQ(f.settings.intGraphItemsPerPage(), 20);
    // The fourth label column, 2, is dropped: only three slots exist.
    EXPECT_EQ(f.settings.intGraphLabelColumns, (std::array<int, 3>{1, 0, 3}));
    // Unused slots are filled with -1.
    EXPECT_EQ(f.settings.intGraphValueColumns, (std::array<int, 5>{4, -1, -1, -1, -1}));
    EXPECT_EQ(f.settings.intTotalGroupingColumns, (std::array<int, 5>{0, -1, -1, -1, -1}));
    // The ten value slots take 2 and 4 in order; the rest are -1.
    EXPECT_EQ(f.settings.intTotalValueColumns, (std::array<int, 10>{2, 4, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(graph, (GraphOptions{false, true, true, false, true, 750.5}));
    EXPECT_TRUE(f.report.blnAutoDataSort);
    EXPECT_EQ(f.settings.strDataSortingColumns, (std::array<QString, 3>{"1-", "", ""}));
    EXPECT_EQ(f.settings.Colours(CellKind::Sum), (ColourPair{0x123456, 0xABCDEF}));
    // Not on the sort page and no automatic sub-totals: the rows stay as they were.
    EXPECT_EQ(f.Column(0), (QStringList{"West", "East", "North", "East"}));
    // The pacer's last pop-up is the status shown while applying.
    EXPECT_EQ(f.activity.popups.back(), "Applying settings...");

    // With automatic scaling the typed maximum is not taken; the chart keeps its own.
    choice.graph.blnAutoScaleY = true;
    choice.maxScaleYText = QStringLiteral("1");
    ASSERT_EQ(Apply(choice), PropertiesApplier::Result::Applied);
    // Still 750.5 from the first Apply, not the typed 1.
    EXPECT_EQ(graph.dblMaxScaleY, 750.5);
}

// The graph label column is applied before the totals check, and the sort and colours after it, so
// a stopped Apply shows the first but not the rest.
TEST_F(Properties, TotalsCheckStopsBeforeSortAndColoursButAfterTheGraph)
{
    struct Case
    {
        const char* name;
        std::vector<int> groups;
        std::vector<int> values;
        bool subTotals;
        // true when Apply is expected to return TotalsColumnsMissing and prompt.
        bool stops;
    };
    // No grouping always stops; grouping without values stops only when sub-totals are active;
    // grouping with values passes.
    const Case cases[] = {
        {"NoGrouping", {}, {2}, false, true},
        {"NoGroupingNoSubTotals", {}, {}, false, true},
        {"NoValuesWithSubTotals", {0}, {}, true, true},
        {"NoValuesWithoutSubTotals", {0}, {}, false, false},
        {"Both", {0}, {2}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so Prompts holds only this case's message.
        f.prompter.Clear();
        LoadSales();
        PropertiesChoice choice = PropertiesChoice::Load(f.ctx, graph);
        choice.groupColumns = c.groups;
        choice.valueColumns = c.values;
        choice.subTotalsActive = c.subTotals;
        // Label column 3 marks the step before the check, sort {4, ascending} a step after it.
        choice.graphLabelColumns = {3};
        choice.sorts[0] = {4, false};
        const ColourPair sumBefore = f.settings.Colours(CellKind::Sum);
        choice.colours[1] = {1, 2};
        // Emptied so a stopped case shows rule 0 still "".
        f.settings.strDataSortingColumns = {};

        const auto result = Apply(choice);
        EXPECT_EQ(result == PropertiesApplier::Result::TotalsColumnsMissing, c.stops);
        // Holds in every case, stopped or not.
        EXPECT_EQ(f.settings.intGraphLabelColumns[0], 3); // steps before the check are in place
        if (c.stops) {
            ASSERT_EQ(f.prompter.Prompts().size(), 1u);
            EXPECT_EQ(f.prompter.Prompts()[0].title, "Tabulor  -  Properties");
            EXPECT_EQ(f.prompter.Prompts()[0].text, "Select data grouping and report value columns for your report.");
            EXPECT_EQ(f.settings.strDataSortingColumns[0], "");
            EXPECT_EQ(f.settings.Colours(CellKind::Sum), sumBefore);
        } else {
            EXPECT_TRUE(f.prompter.Prompts().empty());
            EXPECT_EQ(f.settings.strDataSortingColumns[0], "4+");
            EXPECT_EQ(f.settings.Colours(CellKind::Sum), (ColourPair{1, 2}));
        }
        // Reset the fixture's settings for the next case.
        f.settings = c_typGridSettings();
    }
}

TEST_F(Properties, TotalsCheckSkippedWithoutColumns)
{
    // No query loaded: the grid offers nothing, so nothing can be asked for.
    PropertiesChoice choice;
    // A default choice on an empty grid applies without asking for totals columns.
    EXPECT_EQ(Apply(choice), PropertiesApplier::Result::Applied);
    EXPECT_TRUE(f.prompter.Prompts().empty());
}

TEST_F(Properties, SortPageSortsThenSubTotalsAreReinserted)
{
    LoadSales();
    // The last applied sort equals rule 0 before the new rules are chosen.
    f.settings.strLastSortApplied = QStringLiteral("0+");
    f.settings.strDataSortingColumns[0] = QStringLiteral("0+");
    PropertiesChoice choice = PropertiesChoice::Load(f.ctx, graph);
    choice.groupColumns = {0};
    choice.valueColumns = {2};
    choice.subTotalsActive = true;
    // Region ascending, then rep descending.
    choice.sorts[0] = {0, false};
    choice.sorts[1] = {1, true};

    ASSERT_EQ(Apply(choice, true), PropertiesApplier::Result::Applied);
    // Sorted by region ascending, then rep descending, and one sub-total per region after it.
    EXPECT_EQ(f.Column(0), (QStringList{"East", "East", "", "North", "", "West", "", ""}));
    EXPECT_EQ(f.Column(1), (QStringList{"bob", "ann", "", "cy", "", "di", "", ""}));
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 3, 0, 3, 4}));
    // East's sub-total is 50.5 + 100 = 150.50 in the #,##0.00 format.
    EXPECT_EQ(f.Column(2)[2], "150.50");
    // The last applied sort is the rules' texts joined: "0+" and "1-".
    EXPECT_EQ(f.settings.strLastSortApplied, "0+1-");

    // Applying again from another page with the same sort: the sort stays as applied and the
    // sub-totals are put back once, not twice.
    ASSERT_EQ(Apply(choice, false), PropertiesApplier::Result::Applied);
    // The kinds are unchanged, so the sub-totals were replaced, not added a second time.
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 3, 0, 3, 4}));
    EXPECT_EQ(f.settings.strLastSortApplied, "0+1-");
}

TEST_F(Properties, ChangedSortForgetsTheLastAppliedSort)
{
    LoadSales();
    f.settings.strDataSortingColumns = {QStringLiteral("0+"), QString(), QString()};
    f.settings.strLastSortApplied = QStringLiteral("0+");
    PropertiesChoice choice = PropertiesChoice::Load(f.ctx, graph);
    choice.groupColumns = {0};
    // The rule is the same "0+", so the last applied sort is kept.
    ASSERT_EQ(Apply(choice), PropertiesApplier::Result::Applied);
    EXPECT_EQ(f.settings.strLastSortApplied, "0+"); // unchanged rule

    // Changing only the direction is enough to count as a changed sort.
    choice.sorts[0].descending = true;
    ASSERT_EQ(Apply(choice), PropertiesApplier::Result::Applied);
    // Cleared because rule 0 changed to "0-".
    EXPECT_EQ(f.settings.strLastSortApplied, "");
    EXPECT_EQ(f.settings.strDataSortingColumns[0], "0-");
}

TEST(PropertiesColours, WrittenAsHexTextAndReadBackAtTheNextStart)
{
    QTemporaryDir user;
    QTemporaryDir machine;
    // The store is backed by two temporary folders, one for the user and one for the machine.
    volibrary::clsRegistryData registry(user.path(), machine.path());
    c_typGridSettings settings;
    settings.SetColours(CellKind::Sum, {0x0, 0xC0FFEE});
    settings.SetColours(CellKind::Numeric, {0xFF, 0x10000});
    // Writes a fore and a back colour per kind; this store reports 20, the failing one below 0.
    EXPECT_EQ(PropertiesApplier::WriteColourSettings(registry, settings), 20);

    // Reads a value from the user's "Software\Tabulor" key.
    const auto value = [&](const char* name) {
        return registry.GetKeyValue(QString(), "HKEY_CURRENT_USER", "Software\\Tabulor", name).toString();
    };
    // Written as "H" and upper-case hex without padding: 0x0 gives "H0", 0xC0FFEE gives "HC0FFEE".
    EXPECT_EQ(value("SumForeColour"), "H0");
    EXPECT_EQ(value("SumBackColour"), "HC0FFEE");
    EXPECT_EQ(value("NumericForeColour"), "HFF");
    EXPECT_EQ(value("NumericBackColour"), "H10000");

    c_typGridSettings next;
    c_typReportDefinition report;
    // Fresh settings read from the store must equal every kind's pair, including the ones never
    // set.
    SessionState::ReadRegistrySettings(SessionState::RegistryReader(registry), report, next);
    for (int i = 0; i < CellKindCount; ++i)
        EXPECT_EQ(next.Colours(CellKind(i)), settings.Colours(CellKind(i))) << i;
}

TEST(PropertiesColours, ApplyWritesThePairsAndAFailingStoreChangesOnlyMemory)
{
    GridToolsFixture f;
    GraphOptions graph;
    QTemporaryDir dir;
    // The user's folder is a file: every write fails.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The user path is a file, not a folder, so writes to the user's store fail.
    volibrary::clsRegistryData registry(blocked, dir.path());
    PropertiesChoice choice;
    choice.colours[4] = {0x00FF00, 0x0000FF};
    // A failing store does not change the result: Apply still reports Applied.
    EXPECT_EQ(PropertiesApplier(f.ctx, graph, nullptr, &registry).ApplySettings(choice, false),
              PropertiesApplier::Result::Applied);
    // Index 4 of the colour list is the FinalTotal pair, changed in memory.
    EXPECT_EQ(f.settings.Colours(CellKind::FinalTotal), (ColourPair{0x00FF00, 0x0000FF}));
    // Nothing can be written to this store: 0 values.
    EXPECT_EQ(PropertiesApplier::WriteColourSettings(registry, f.settings), 0);
}

} // namespace
