#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

class ResultsGrid;

// Formats the data cells of a freshly loaded grid column with a display pattern. The cells hold
// the stored values as the data layer writes them ("." decimals); they become cell text in the
// grid's display locale through its text codec, so everything that reads the cells later reads
// them with the same locale. Exact columns (integers, decimals) keep every digit.
class CellFormatter
{
public:
    // Rows firstRow..lastRow (lastRow -1: to the last row). A load formats each block as it
    // arrives, so the rows on screen are already formatted while the fetch goes on.
    static void FormatColumn(ResultsGrid& grid, int col, const QString& pattern, bool exactDigits,
                             int firstRow = 1, int lastRow = -1);
    // The display text of one stored cell text into `out`; false when the text stays as it is
    // (empty texts always do).
    static bool FormatCell(const volibrary::CellTextCodec& codec, std::string_view text,
                           const QString& pattern, bool exactDigits, std::string& out);
};

} // namespace tabulor
