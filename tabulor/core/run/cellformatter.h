#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tabulor {

class ResultsGrid;

// Formats the data cells of a grid column with a display pattern. "General Number", the pattern
// every number column gets by default, is done straight on the cells' bytes; other patterns go
// through the shared value formatting.
class CellFormatter
{
public:
    // Rows firstRow..lastRow (lastRow -1: to the last row). A load formats each block as it
    // arrives, so the rows on screen are already formatted while the fetch goes on.
    static void FormatColumn(ResultsGrid& grid, int col, const QString& pattern, int firstRow = 1,
                             int lastRow = -1);

    // "General Number": a number text as its value with up to 15 significant digits; any other
    // text is returned unchanged (false).
    static bool GeneralNumber(std::string_view text, std::string& out);
};

} // namespace tabulor
