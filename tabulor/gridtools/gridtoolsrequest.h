#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tabulor {

struct GridToolsContext;

// Sorts and report functions asked for on the command line, applied to a loaded grid in a fixed
// order: the sort, then the group functions (in the order given, stacking as they do when chosen
// one after the other in the window), then the selection function. Column numbers count from 0.
//
//   --sort SPEC            up to three, e.g. --sort 2+ --sort 0- (the Data Sorting specifications)
//   --group COLS           grouping columns, e.g. 1,3 (default: the report's)
//   --values COLS          value columns, e.g. 4,5 (default: the report's)
//   --subtotals            sub-totals and a grand total
//   --rollup               one row per group
//   --group-function F     average | count | max | min per group
//   --function F           sum | average | count | max | min over all rows of the value columns
struct GridToolsRequest
{
    QStringList sorts;
    std::optional<std::vector<int>> groupColumns;
    std::optional<std::vector<int>> valueColumns;
    std::vector<int> groupFunctions; // the group engine's kinds (1, 3, 5, 6, 7, 8), in order
    int selectionFunction = 0;       // 0 none, else the function row kind (2, 1, 7, 6, 5)

    bool Empty() const;

    // Takes the options above out of `args` (other arguments stay, in order). On a bad option
    // value returns false with a message in `error`.
    bool TakeFrom(QStringList& args, QString& error);

    // Checks the request against the loaded grid before anything is changed: every column named
    // must be a data column of the result, and the functions must have the columns they work on
    // (from the options or the report). Returns false with a message in `error`.
    bool Check(const GridToolsContext& context, QString& error) const;

    // Applies the request to the grid of `context` (settings are changed as the dialog would).
    void Apply(GridToolsContext& context) const;

    // The usage lines of these options.
    static QString Usage();
};

} // namespace tabulor
