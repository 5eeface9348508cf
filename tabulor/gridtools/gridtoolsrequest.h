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
// Usage() lists the options; a --sort value is a Data Sorting rule (SortRule).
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

    // The usage lines of these options, as the command line's help shows them.
    static QString Usage();
};

} // namespace tabulor
