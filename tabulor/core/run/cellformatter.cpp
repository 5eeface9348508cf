#include "core/run/cellformatter.h"

#include "core/filters/filtervalueformat.h"
#include "core/grid/resultsgrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tabulor {

namespace {

// True when "General Number" would give the text back unchanged: a plain decimal without a
// leading "+", leading zeros or trailing fraction zeros, with at most 15 significant digits and a
// size that needs no exponent. Database texts are nearly always such, and skipping the
// conversion for them is most of a load's formatting time.
bool IsCanonicalGeneralNumber(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || intDigits > 15)
        return false;
    if (intDigits > 1 && t[intStart] == '0')
        return false;
    const bool zeroInt = intDigits == 1 && t[intStart] == '0';
    std::size_t significant = zeroInt ? 0 : intDigits;
    if (i == t.size())
        return !(zeroInt && intStart == 1); // "-0" becomes "0"
    if (t[i] != '.')
        return false;
    ++i;
    const std::size_t fracStart = i;
    std::size_t leadingZeros = 0;
    bool seenDigit = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        if (zeroInt && !seenDigit && t[i] == '0')
            ++leadingZeros;
        else {
            seenDigit = true;
            ++significant;
        }
        ++i;
    }
    if (i != t.size() || i == fracStart || t.back() == '0')
        return false;
    return significant <= 15 && leadingZeros <= 3;
}

} // namespace

bool CellFormatter::GeneralNumber(std::string_view text, std::string& out)
{
    if (IsCanonicalGeneralNumber(text)) {
        out.assign(text.data(), text.size());
        return true;
    }
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    std::string_view digits = text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return false;
    char buffer[40];
    int length = 0;
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        length = std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        length = std::snprintf(buffer, sizeof buffer, "%.15G", value);
    if (length <= 0)
        return false;
    if (std::string_view(buffer, std::size_t(length)) == "-0")
        length = 1, buffer[0] = '0';
    out.assign(buffer, std::size_t(length));
    return true;
}

void CellFormatter::FormatColumn(ResultsGrid& grid, int col, const QString& pattern, int firstRow,
                                 int lastRow)
{
    const bool general = pattern.compare(u"General Number", Qt::CaseInsensitive) == 0;
    std::string formatted;
    const int last = lastRow < 0 ? grid.Rows() - 1 : std::min(lastRow, grid.Rows() - 1);
    for (int row = std::max(firstRow, 1); row <= last; ++row) {
        const std::string_view text = grid.TextUtf8(row, col);
        if (text.empty())
            continue;
        if (general) {
            if (GeneralNumber(text, formatted) && formatted != text)
                grid.SetTextMatrixUtf8(row, col, formatted);
            continue;
        }
        const QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
        const QString result = FilterValueFormat::Text(value, pattern);
        if (result != value)
            grid.SetTextMatrix(row, col, result);
    }
}

} // namespace tabulor
