#include "gridtools/propertiesapplier.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "core/report/sessionstate.h"
#include "core/run/progresspacer.h"
#include "gridtools/columnsorter.h"
#include "gridtools/groupfunctions.h"

#include <volibrary/system/clsregistrydata.h>
#include <volibrary/text/leadingnumber.h>
#include <volibrary/system/prompter.h>
#include <volibrary/text/rounding.h>

#include <algorithm>
#include <cmath>

namespace tabulor {

namespace {

// Ticked columns in list order fill the columns from the first; the rest stay -1.
template <typename Array> void FillSlots(Array& columns, const std::vector<int>& ticked)
{
    std::fill(columns.begin(), columns.end(), -1);
    for (std::size_t i = 0; i < ticked.size() && i < columns.size(); ++i)
        columns[i] = ticked[i];
}

template <typename Array> bool AllUnused(const Array& columns)
{
    return std::all_of(columns.begin(), columns.end(), [](int col) { return col == -1; });
}

} // namespace

void PropertiesHost::SetGridLines(GridToolsContext& context, bool show)
{
    context.settings.blnShowGridLines = show;
    context.grid.SetGridLines(show ? 1 : 0);
}

void PropertiesHost::SetCellMarkerMode(GridToolsContext& context, bool on)
{
    context.settings.blnCellMarkerMode = on;
}

void PropertiesHost::SetFixedColumns(GridToolsContext& context, int columns)
{
    context.settings.SetFixedColumns(columns);
    // The grid can only freeze columns it has, and never all of them.
    const int fixed = std::clamp(context.settings.intColumnFixed(), 0, std::max(0, context.grid.Cols() - 1));
    context.grid.SetFixedCols(fixed);
}

PropertiesApplier::PropertiesApplier(GridToolsContext& context, GraphOptions& graph, PropertiesHost* host,
                                     volibrary::clsRegistryData* registry)
    : m_ctx(context)
    , m_graph(graph)
    , m_host(host ? host : &m_defaultHost)
    , m_registry(registry)
{
}

QString PropertiesApplier::ColourSettingText(std::uint32_t oleColour)
{
    return QLatin1Char('H') + QString::number(oleColour, 16).toUpper();
}

int PropertiesApplier::WriteColourSettings(volibrary::clsRegistryData& registry, const c_typGridSettings& settings)
{
    const QString root = QStringLiteral("HKEY_CURRENT_USER");
    const QString key = SessionState::SettingsKeyPath();
    int written = 0;
    for (int i = 0; i < CellKindCount; ++i) {
        const QString name = c_typGridSettings::CellKindName(CellKind(i));
        const ColourPair pair = settings.Colours(CellKind(i));
        if (registry.SetKeyValue(QString(), root, key, name + QStringLiteral("ForeColour"),
                                 ColourSettingText(pair.fore)) == volibrary::clsRegistryData::kSuccess)
            ++written;
        if (registry.SetKeyValue(QString(), root, key, name + QStringLiteral("BackColour"),
                                 ColourSettingText(pair.back)) == volibrary::clsRegistryData::kSuccess)
            ++written;
    }
    return written;
}

QVariantMap PropertiesApplier::TotalsAnswer(const GridToolsContext& context)
{
    const auto list = [](const auto& columns) {
        QVariantList values;
        for (const int col : columns)
            values.append(col);
        return values;
    };
    QVariantMap answer;
    answer.insert(GroupFunctions::kGroupingColumns, list(context.settings.intTotalGroupingColumns));
    answer.insert(GroupFunctions::kValueColumns, list(context.settings.intTotalValueColumns));
    answer.insert(GroupFunctions::kSubTotalsActive, context.settings.blnSubTotalsActive);
    answer.insert(GroupFunctions::kAutoDataSort, context.report.blnAutoDataSort);
    return answer;
}

PropertiesApplier::Result PropertiesApplier::ApplySettings(const PropertiesChoice& choice, bool sortPageShown)
{
    c_typGridSettings& settings = m_ctx.settings;
    c_typReportDefinition& report = m_ctx.report;
    ResultsGrid& grid = m_ctx.grid;

    // 1. Grid switches.
    m_host->SetGridLines(m_ctx, choice.showGridLines);
    m_host->SetCellMarkerMode(m_ctx, choice.cellMarkerMode);
    report.blnUseDataCache = choice.useDataCache;
    const double fixed = volibrary::RoundHalfEven(volibrary::LeadingNumber(choice.fixedColumnsText));
    m_host->SetFixedColumns(m_ctx, std::isfinite(fixed) ? int(std::clamp(fixed, -1.0, 99.0)) : 0);
    settings.blnSubTotalsActive = choice.subTotalsActive;
    report.blnAutoDataSort = choice.autoDataSort;

    // 2. Graph columns and items per page.
    settings.ResetGraphColumns();
    m_host->GraphColumnsCleared();
    FillSlots(settings.intGraphLabelColumns, choice.graphLabelColumns);
    FillSlots(settings.intGraphValueColumns, choice.graphValueColumns);
    settings.SetGraphItemsPerPage(choice.itemsPerPageTag);

    // 3. Totals columns.
    FillSlots(settings.intTotalGroupingColumns, choice.groupColumns);
    FillSlots(settings.intTotalValueColumns, choice.valueColumns);

    // 4. Graph switches; the maximum only counts while the scale is not automatic.
    GraphOptions graph = choice.graph;
    graph.dblMaxScaleY = m_graph.dblMaxScaleY;
    if (!graph.blnAutoScaleY) {
        const double maximum = volibrary::LeadingNumber(choice.maxScaleYText);
        graph.dblMaxScaleY = std::isfinite(maximum) ? maximum : 0;
    }
    m_graph = graph;
    m_host->ApplyGraphOptions(m_graph);

    // 5. The totals need grouping columns, and value columns when they are inserted after every
    // load. Only asked for when the grid offers columns at all.
    const bool totalsMissing = AllUnused(settings.intTotalGroupingColumns) ||
                               (AllUnused(settings.intTotalValueColumns) && settings.blnSubTotalsActive);
    if (totalsMissing && !PropertiesChoice::Columns(m_ctx).empty()) {
        if (m_ctx.prompter)
            volibrary::ShowMessage(*m_ctx.prompter, kCaption, kTotalsMessage, volibrary::MessageIcon::Exclamation);
        return Result::TotalsColumnsMissing;
    }

    // 6. Sort rules; a changed one means the grid is no longer sorted as last applied.
    for (int k = 0; k < c_typGridSettings::SortKeyCount; ++k) {
        const QString rule = choice.sorts[std::size_t(k)].RuleText();
        QString& stored = settings.strDataSortingColumns[std::size_t(k)];
        if (rule != stored)
            settings.strLastSortApplied.clear();
        stored = rule;
    }

    // 7. Colours, in memory and in the user's settings.
    for (int i = 0; i < CellKindCount; ++i)
        settings.SetColours(CellKind(i), choice.colours[std::size_t(i)]);
    if (m_registry)
        WriteColourSettings(*m_registry, settings);

    // 8. The graph pages and redraws with the new settings.
    if (m_host->GridVisible()) {
        // A current row past the grid's end would page nothing.
        if (grid.Row() >= grid.Rows())
            grid.SetRow(1);
        m_host->RedrawGraph();
    }

    // 9. Sorting from the "Data Sorting" page sorts now; without a first column the grouping
    // columns are the sort.
    if (sortPageShown)
        ColumnSorter(m_ctx).SortReportColumns(settings.strDataSortingColumns[0].isEmpty());

    // 10. Automatic sub-totals are put back at once.
    if (report.lngRecordCount > 0 && settings.blnSubTotalsActive)
        grid.SetTopRow(GroupFunctions(m_ctx).InsertGroupFunctions(3, !sortPageShown, false));

    // 11.
    if (m_ctx.pacer)
        m_ctx.pacer->ShowPopup(ProgressPacer::Popup::HourGlass, QStringLiteral("Applying settings..."), 1);
    return Result::Applied;
}

} // namespace tabulor
