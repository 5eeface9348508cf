#include "core/run/cellformatter.h"

#include "core/grid/resultsgrid.h"

#include <volibrary/celltextcodec.h>

#include <algorithm>
#include <string>

namespace tabulor {

void CellFormatter::FormatColumn(ResultsGrid& grid, int col, const QString& pattern,
                                 bool exactDigits, int firstRow, int lastRow)
{
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    const auto digits = exactDigits ? volibrary::CellTextCodec::Digits::Exact
                                    : volibrary::CellTextCodec::Digits::Double;
    std::string formatted;
    const int last = lastRow < 0 ? grid.Rows() - 1 : std::min(lastRow, grid.Rows() - 1);
    for (int row = std::max(firstRow, 1); row <= last; ++row) {
        const std::string_view text = grid.TextUtf8(row, col);
        if (text.empty())
            continue;
        if (codec.FormatStored(text, pattern, digits, formatted)) {
            if (formatted != text)
                grid.SetTextMatrixUtf8(row, col, formatted);
            continue;
        }
        // Not a stored number (a word or a date in a number column): formatted as cell text.
        const QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
        const QString result = codec.Format(value, pattern);
        if (result != value)
            grid.SetTextMatrix(row, col, result);
    }
}

} // namespace tabulor
