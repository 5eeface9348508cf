#pragma once

#include "core/report/graphoptions.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/propertieschoice.h"

#include <QString>
#include <QVariantMap>

namespace volibrary {
class clsRegistryData;
}

namespace tabulor {

// What applying the properties changes in the window around the grid besides the settings. The
// defaults change the settings and the grid only; the main window also updates its toolbars,
// pointer and chart.
class PropertiesHost
{
public:
    virtual ~PropertiesHost() = default;

    // SetGridLines / SetCellMarkerMode / SetFixedColumns of the grid switches.
    virtual void SetGridLines(GridToolsContext& context, bool show);
    virtual void SetCellMarkerMode(GridToolsContext& context, bool on);
    virtual void SetFixedColumns(GridToolsContext& context, int columns);
    // The graph columns were cleared: the graph toolbar follows the chart type again.
    virtual void GraphColumnsCleared() {}
    // The chart takes legend, automatic scale, maximum and pivot at once.
    virtual void ApplyGraphOptions(const GraphOptions&) {}
    // The grid is on show (the graph then pages and redraws with the new settings).
    virtual bool GridVisible() const { return false; }
    virtual void RedrawGraph() {}
};

// ApplySettings of the properties dialog, in its fixed order: grid switches, graph columns,
// totals columns, graph switches, the totals check, sort rules, colours (also into the
// user's settings store), then the re-sort and the re-inserted sub-totals.
class PropertiesApplier
{
public:
    enum class Result {
        Applied,
        // The totals check failed: the message was shown, the caller shows the totals page and
        // stays open (the grid, graph and totals settings are already in place).
        TotalsColumnsMissing
    };

    // `registry` may be null (nothing is written); `host` may be null (the defaults above).
    PropertiesApplier(GridToolsContext& context, GraphOptions& graph, PropertiesHost* host,
                      volibrary::clsRegistryData* registry);

    // `sortPageShown`: the "Data Sorting" page is the one on show, which sorts the grid now.
    Result ApplySettings(const PropertiesChoice& choice, bool sortPageShown);

    // WriteColourSettings: the ten pairs as "H" + upper-case hexadecimal, the fore value then
    // the back value of each kind, under HKEY_CURRENT_USER\Software\Tabulor. A failing write is
    // skipped. Returns the number of values written.
    static int WriteColourSettings(volibrary::clsRegistryData& registry, const c_typGridSettings& settings);
    static QString ColourSettingText(std::uint32_t oleColour);
    // The answer of an applied "Report Totals" page to the group engine's ask-first run: the
    // totals settings as they now stand.
    static QVariantMap TotalsAnswer(const GridToolsContext& context);

    // The dialog caption, also the title of the totals check's message.
    static inline const QString kCaption = QStringLiteral("Tabulor  -  Properties");
    static inline const QString kTotalsMessage =
        QStringLiteral("Select data grouping and report value columns for your report.");

private:
    GridToolsContext& m_ctx;
    GraphOptions& m_graph;
    PropertiesHost m_defaultHost;
    PropertiesHost* m_host;
    volibrary::clsRegistryData* m_registry;
};

} // namespace tabulor
