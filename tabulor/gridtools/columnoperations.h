#pragma once

#include "gridtools/gridtoolscontext.h"

#include <QString>

namespace tabulor {

// The column menu's work on the results grid: adding and renaming columns, widening, narrowing,
// hiding, showing and auto-sizing the selected columns, and the fixed (anchor) columns.
class ColumnOperations
{
public:
    // ResizeColumns factors with a meaning of their own; any other positive factor multiplies.
    static constexpr double kAutoSize = -1;
    static constexpr double kHide = 0;
    static constexpr double kShowAll = 10000;
    static constexpr int kShownWidth = 1000;    // what "Show all" gives a hidden data column
    static constexpr int kNewColumnWidth = 1500;

    explicit ColumnOperations(GridToolsContext& context);

    // Adds "Column <n>" at the right, makes it current and asks for its name.
    void AddColumn();
    // Asks for a new title of column `col`; the SQL aliases ("old" and [old]) follow the new name.
    // False when nothing changed (cancelled, empty or the same name).
    bool RenameColumn(int col);
    // The rename without asking: the header, the column name and the SQL aliases.
    void ApplyRename(int col, const QString& newName);
    void ResizeColumns(double factor);
    void SetFixedColumns(int fixedCols);

    // The width auto-size gives one column over rows 0..last: never narrower than now, at most
    // half the grid. One pass over the column's stored text; ASCII texts are measured from a
    // table of character widths, so a million cells cost a few milliseconds.
    int AutoSizedWidth(int col) const;

private:
    GridToolsContext& m_ctx;
};

} // namespace tabulor
