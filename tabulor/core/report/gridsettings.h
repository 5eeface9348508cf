#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace tabulor {

// The ten kinds of cell that carry their own fore/back colour pair, in the order the settings
// store lists them.
enum class CellKind
{
    Text,
    Sum,
    Average,
    SubTotal,
    FinalTotal,
    MaxValues,
    MinValues,
    Count,
    Formula,
    Numeric
};
inline constexpr int CellKindCount = 10;

// Colours stay OLE colours (0xBBGGRR) in the engine; widgets convert them at their edge.
struct ColourPair
{
    std::uint32_t fore = 0;
    std::uint32_t back = 0;
    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

// Display settings of the grid, totals and graph that live beside the report definition and are
// saved into the query file. A column index of -1 means "not used".
class c_typGridSettings
{
public:
    static constexpr int SortKeyCount = 3;
    static constexpr int GroupingColumnCount = 5;
    static constexpr int ValueColumnCount = 10;
    static constexpr int GraphLabelColumnCount = 3;
    static constexpr int GraphValueColumnCount = 5;
    static constexpr int MaxFixedColumns = 5;

    c_typGridSettings();

    // "Text", "Sum", ... as used in the setting names "TextForeColour" / "TextBackColour".
    static QString CellKindName(CellKind kind);
    static ColourPair DefaultColours(CellKind kind);

    ColourPair Colours(CellKind kind) const { return m_colours[static_cast<int>(kind)]; }
    void SetColours(CellKind kind, ColourPair pair) { m_colours[static_cast<int>(kind)] = pair; }

    // Totals and graph columns back to "not used".
    void ResetCumulativeColumns();
    void ResetGraphColumns();

    int intColumnFixed() const { return m_columnFixed; }
    // Kept within 0..5, the fixed-column choices the grid offers.
    void SetFixedColumns(int columns);

    int intGraphItemsPerPage() const { return m_graphItemsPerPage; }
    // 1..5 -> 5, 6..10 -> 10, 11..20 -> 20, anything else -> 5.
    void SetGraphItemsPerPage(int items);
    static int NormalisedGraphItemsPerPage(int items);

    // Pending lists from the query file, applied to the next result.
    QString strColumnFormats;
    QString strColumnWidths;
    QString strColumnDuplicates;

    int intGridDoubleClickAction = 1;
    std::array<QString, SortKeyCount> strDataSortingColumns;
    std::array<int, GroupingColumnCount> intTotalGroupingColumns{};
    std::array<int, ValueColumnCount> intTotalValueColumns{};

    int intGraphDoubleClickAction = 1;
    std::array<int, GraphLabelColumnCount> intGraphLabelColumns{};
    std::array<int, GraphValueColumnCount> intGraphValueColumns{};

    bool blnGridLoaded = false;
    bool blnSubTotalsActive = false;
    bool blnQueryAccepted = false;
    bool blnShowGridLines = true;
    bool blnCellMarkerMode = false;
    QString strLastSortApplied;
    std::uint32_t lngSavedCellForeColour = 0;
    std::uint32_t lngSavedCellBackColour = 0;

private:
    std::array<ColourPair, CellKindCount> m_colours;
    int m_columnFixed = 0;
    int m_graphItemsPerPage = 5;
};

} // namespace tabulor
