#pragma once

#include "core/report/gridsettings.h"
#include "core/report/graphoptions.h"

#include <QString>

#include <array>
#include <vector>

namespace tabulor {

struct GridToolsContext;

// One grid column the properties dialog offers in its lists and sort combos.
struct PropertiesColumn
{
    int column = -1;  // grid column index (the item data)
    QString text;     // header + "   (number)", "   (date)" or "   (text - <max length>)"
    bool number = false;
    friend bool operator==(const PropertiesColumn&, const PropertiesColumn&) = default;
};

// One of the three sort choices: a grid column (-1 for "(none)") and its direction.
struct PropertiesSort
{
    int column = -1;
    bool descending = false;
    // "3+" / "3-", empty for "(none)": the form the sort rules are stored in (SortRule).
    QString RuleText() const;
    friend bool operator==(const PropertiesSort&, const PropertiesSort&) = default;
};

// What the controls of the properties dialog hold: filled from the settings when it opens, read
// back from the controls on Apply. Ticked columns are kept in list order.
struct PropertiesChoice
{
    // Grid settings page
    bool showGridLines = true;
    bool cellMarkerMode = false;
    bool useDataCache = false;
    QString fixedColumnsText = QStringLiteral("0");
    std::array<ColourPair, CellKindCount> colours{};
    // Graph settings page
    int itemsPerPageTag = 5; // the Tag of the chosen items-per-page option: 5, 10 or 15
    std::vector<int> graphLabelColumns;
    std::vector<int> graphValueColumns;
    GraphOptions graph;
    QString maxScaleYText;
    // Report totals page
    std::vector<int> groupColumns;
    std::vector<int> valueColumns;
    bool subTotalsActive = false;
    // Data sorting page
    std::array<PropertiesSort, c_typGridSettings::SortKeyCount> sorts{};
    bool autoDataSort = false;

    // The dialog's state on opening, from the grid, the settings and the chart. A ticked column
    // is one the settings name and the list offers.
    static PropertiesChoice Load(const GridToolsContext& context, const GraphOptions& graph);
    // The columns the lists offer: data columns (ColData 0) that are not hidden and have a
    // header; the function label column and temporary columns never appear.
    static std::vector<PropertiesColumn> Columns(const GridToolsContext& context);
    // The option tags of 5, 10 and 20 items per page, in option order.
    static constexpr std::array<int, 3> ItemsPerPageTags{5, 10, 15};
};

} // namespace tabulor
