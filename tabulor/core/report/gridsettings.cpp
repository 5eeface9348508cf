/*
 * Holds the per-kind name and default colour table behind c_typGridSettings, plus the setters that
 * keep its values in range. The constructor seeds every kind's colours from the table and marks
 * all totals and graph columns unused.
 */
#include "core/report/gridsettings.h"

#include <algorithm>

namespace tabulor {

namespace {

struct KindInfo
{
    const char* name;
    ColourPair defaults;
};

// Rows are indexed by CellKind's numeric value, so their order and number must follow the enum.
constexpr std::array<KindInfo, CellKindCount> kKinds{{
    {"Text", {0x000000, 0x80FF80}},
    {"Sum", {0x000000, 0x80FFFF}},
    {"Average", {0x000000, 0xE0E0E0}},
    {"SubTotal", {0x000000, 0x80C0FF}},
    {"FinalTotal", {0xFFFFFF, 0x404040}},
    {"MaxValues", {0xFFFFFF, 0x0000C0}},
    {"MinValues", {0xFFFFFF, 0xFF8080}},
    {"Count", {0x000000, 0xFFFFC0}},
    {"Formula", {0xFFFFFF, 0x000000}},
    {"Numeric", {0x000000, 0x8080FF}},
}};

} // namespace

c_typGridSettings::c_typGridSettings()
{
    for (int i = 0; i < CellKindCount; ++i)
        m_colours[i] = kKinds[i].defaults;
    ResetCumulativeColumns();
    ResetGraphColumns();
}

QString c_typGridSettings::CellKindName(CellKind kind)
{
    // There is no range check: kind must be one of the enum's values.
    return QString::fromLatin1(kKinds[static_cast<int>(kind)].name);
}

ColourPair c_typGridSettings::DefaultColours(CellKind kind)
{
    return kKinds[static_cast<int>(kind)].defaults;
}

void c_typGridSettings::ResetCumulativeColumns()
{
    // -1 is the "not used" marker for each slot.
    intTotalGroupingColumns.fill(-1);
    intTotalValueColumns.fill(-1);
}

void c_typGridSettings::ResetGraphColumns()
{
    intGraphLabelColumns.fill(-1);
    intGraphValueColumns.fill(-1);
}

void c_typGridSettings::SetFixedColumns(int columns)
{
    // For example, 7 becomes 5 and -2 becomes 0.
    m_columnFixed = std::clamp(columns, 0, MaxFixedColumns);
}

int c_typGridSettings::NormalisedGraphItemsPerPage(int items)
{
    // A value such as 15 rounds up to the next page size, 20.
    if (items >= 1 && items <= 5)
        return 5;
    if (items >= 6 && items <= 10)
        return 10;
    if (items >= 11 && items <= 20)
        return 20;
    return 5;
}

void c_typGridSettings::SetGraphItemsPerPage(int items)
{
    m_graphItemsPerPage = NormalisedGraphItemsPerPage(items);
}

} // namespace tabulor
