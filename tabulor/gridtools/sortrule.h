#pragma once

#include <QString>

namespace tabulor {

// One "Data Sorting" specification: the grid column index followed by "+" (ascending) or "-"
// (descending), for example "3+" or "12-"; empty means no sort column.
struct SortSpecification
{
    bool empty = true;
    int column = -1;
    bool descending = false;

    // The column is read with LeadingNumber, the direction from the last character.
    static SortSpecification Parse(const QString& text);
    // 1 ascending, 2 descending, as SortColumnByKey takes it.
    int Order() const { return descending ? 2 : 1; }
};

} // namespace tabulor
