#pragma once

#include <QString>

namespace tabulor {

// One "Data Sorting" rule: the grid column index followed by "+" (ascending) or "-"
// (descending), for example "3+" or "12-"; empty means no sort column. The settings keep the
// three rules in this text form, and the command line's --sort takes it; this is the one place
// that reads and writes it.
struct SortRule
{
    bool empty = true;
    int column = -1;
    bool descending = false;

    // The column is read with LeadingNumber, the direction from the last character.
    static SortRule Parse(const QString& text);
    // The text of a rule for a column and direction: "3+" / "3-".
    static QString Text(int column, bool descending);
    // 1 ascending, 2 descending, as SortColumnByKey takes it.
    int Order() const { return descending ? 2 : 1; }
};

} // namespace tabulor
