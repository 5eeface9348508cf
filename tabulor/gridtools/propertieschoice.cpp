/*
 * Builds the properties dialog's starting state from the grid, the grid settings, the report and
 * the chart. Columns scans the grid once for the columns the lists may offer. Load then uses that
 * list to decide which saved column selections and sort rules still apply, so a setting that names
 * a column no longer offered drops out. Ticked does this filtering for every column list.
 */
#include "gridtools/propertieschoice.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/sortrule.h"

#include <algorithm>

namespace tabulor {

namespace {

// Keeps the offered columns whose index appears anywhere in `settings`, in offered order rather
// than settings order. For example, offered 2, 4, 5 with settings 5, 2, 9 gives 2, 5; 9 is dropped
// because no item offers it.
template <typename Array>
std::vector<int> Ticked(const std::vector<PropertiesColumn>& offered, const Array& settings)
{
    std::vector<int> ticked;
    for (const PropertiesColumn& item : offered)
        if (std::find(settings.begin(), settings.end(), item.column) != settings.end())
            ticked.push_back(item.column);
    return ticked;
}

} // namespace

QString PropertiesSort::RuleText() const
{
    // Any negative column counts as "(none)" and gives an empty rule, not just -1.
    return column < 0 ? QString() : SortRule::Text(column, descending);
}

std::vector<PropertiesColumn> PropertiesChoice::Columns(const GridToolsContext& context)
{
    const ResultsGrid& grid = context.grid;
    std::vector<PropertiesColumn> columns;
    for (int col = 0; col < grid.Cols(); ++col) {
        if (grid.ColData(col) != 0 || grid.ColWidth(col) < 1)
            continue;
        const QString header = grid.TextMatrix(0, col).trimmed();
        // A header of only spaces counts as empty and leaves the column out, but the label built
        // below keeps the untrimmed header.
        if (header.isEmpty())
            continue;
        PropertiesColumn item;
        item.column = col;
        switch (context.ColumnKind(col)) {
        case DataKind::Number:
            item.text = grid.TextMatrix(0, col) + QStringLiteral("   (number)");
            // Only number columns are flagged; Load uses the flag to limit the graph value list.
            item.number = true;
            break;
        case DataKind::Date:
            item.text = grid.TextMatrix(0, col) + QStringLiteral("   (date)");
            break;
        case DataKind::Text: {
            // The maximum length comes from the report's column list when it has an entry for this
            // grid column; a column beyond that list shows 0.
            const long length = col < int(context.columns.size()) ? context.columns[std::size_t(col)].lngMaxLength : 0;
            item.text = grid.TextMatrix(0, col) + QStringLiteral("   (text - ") + QString::number(length) +
                        QLatin1Char(')');
        }
        }
        columns.push_back(std::move(item));
    }
    return columns;
}

PropertiesChoice PropertiesChoice::Load(const GridToolsContext& context, const GraphOptions& graph)
{
    const c_typGridSettings& settings = context.settings;
    PropertiesChoice choice;
    choice.showGridLines = context.grid.GridLines() != 0;
    choice.cellMarkerMode = settings.blnCellMarkerMode;
    choice.useDataCache = context.report.blnUseDataCache;
    choice.subTotalsActive = settings.blnSubTotalsActive;
    choice.autoDataSort = context.report.blnAutoDataSort;
    choice.fixedColumnsText = QString::number(settings.intColumnFixed());
    for (int i = 0; i < CellKindCount; ++i)
        choice.colours[std::size_t(i)] = settings.Colours(CellKind(i));

    const std::vector<PropertiesColumn> offered = Columns(context);
    choice.graphLabelColumns = Ticked(offered, settings.intGraphLabelColumns);
    std::vector<PropertiesColumn> numbers;
    std::copy_if(offered.begin(), offered.end(), std::back_inserter(numbers),
                 [](const PropertiesColumn& item) { return item.number; });
    // Value columns are matched against the number columns only, so a saved value column that is
    // now a date or text column comes back unticked.
    choice.graphValueColumns = Ticked(numbers, settings.intGraphValueColumns);
    choice.groupColumns = Ticked(offered, settings.intTotalGroupingColumns);
    choice.valueColumns = Ticked(offered, settings.intTotalValueColumns);

    for (int k = 0; k < c_typGridSettings::SortKeyCount; ++k) {
        const QString& text = settings.strDataSortingColumns[std::size_t(k)];
        const SortRule rule = SortRule::Parse(text);
        // A rule that is empty, or that names a column not offered, leaves that sort slot at its
        // default of (none), ascending.
        const bool offeredColumn = std::any_of(offered.begin(), offered.end(), [&](const PropertiesColumn& item) {
            return !rule.empty && item.column == rule.column;
        });
        if (offeredColumn)
            choice.sorts[std::size_t(k)] = {rule.column, rule.descending};
    }

    const int items = settings.intGraphItemsPerPage();
    // A saved 10 picks the second tag and 20 the third; any other count falls back to the first.
    choice.itemsPerPageTag = items == 10 ? ItemsPerPageTags[1] : items == 20 ? ItemsPerPageTags[2] : ItemsPerPageTags[0];
    choice.graph = graph;
    choice.maxScaleYText = QString::number(graph.dblMaxScaleY, 'g', 15);
    return choice;
}

} // namespace tabulor
