/*
 * Turns stored cell texts into display text through the grid's text codec and a pattern.
 * FormatCell works on one cell, and FormatColumn walks a column that is already in the grid.
 * FormatCell returns true only when the text changes, so callers write back only the cells that
 * differ.
 */
#include "core/run/cellformatter.h"

#include "core/grid/resultsgrid.h"

#include <volibrary/text/celltextcodec.h>

#include <algorithm>
#include <string>

namespace tabulor {

bool CellFormatter::FormatCell(const volibrary::CellTextCodec& codec, std::string_view text,
                               const QString& pattern, bool exactDigits, std::string& out)
{
    if (text.empty())
        return false;
    // Exact keeps every stored digit (integers, decimals); Double goes through the codec's
    // floating-point form.
    const auto digits = exactDigits ? volibrary::CellTextCodec::Digits::Exact
                                    : volibrary::CellTextCodec::Digits::Double;
    // A stored number whose display text equals the input returns false, although `out` was
    // filled.
    if (codec.FormatStored(text, pattern, digits, out))
        return out != text;
    // Not a stored number (a word or a date in a number column): formatted as cell text.
    const QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QString result = codec.Format(value, pattern);
    // On an unchanged text, `out` is left as it was.
    if (result == value)
        return false;
    const QByteArray utf8 = result.toUtf8();
    out.assign(utf8.constData(), std::size_t(utf8.size()));
    return true;
}

void CellFormatter::FormatColumn(ResultsGrid& grid, int col, const QString& pattern,
                                 bool exactDigits, int firstRow, int lastRow)
{
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    std::string formatted;
    // A negative lastRow, or one past the end, is clamped to the last row. Row 0, the header, is
    // never formatted: firstRow 0 with lastRow 500 on a 101-row grid covers rows 1..100.
    const int last = lastRow < 0 ? grid.Rows() - 1 : std::min(lastRow, grid.Rows() - 1);
    for (int row = std::max(firstRow, 1); row <= last; ++row) {
        if (FormatCell(codec, grid.TextUtf8(row, col), pattern, exactDigits, formatted))
            grid.SetTextMatrixUtf8(row, col, formatted);
    }
}

} // namespace tabulor
