#include "core/leadingvalue.h"

#include <QString>

#include <cctype>
#include <cmath>
#include <limits>

namespace tabulor::detail {

double LeadingValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces and tabs are skipped, not other whitespace.
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i + 1 < n && text[i] == QLatin1Char('&') && (text[i + 1] == QLatin1Char('H') || text[i + 1] == QLatin1Char('h'))) {
        qsizetype j = i + 2;
        // At most 16 hex digits are taken, so the value fits in 64 bits. "&Hff" gives 255, and a
        // bare "&H" gives 0 because the empty span fails to parse.
        while (j < n && j - i - 2 < 16 && std::isxdigit(text[j].toLatin1()))
            ++j;
        bool ok = false;
        const qulonglong v = text.mid(i + 2, j - i - 2).toULongLong(&ok, 16);
        return ok ? static_cast<double>(v) : 0.0;
    }
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts; the check below 128 keeps the scan to ASCII.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) { ++i; ++digits; }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    // An exponent counts only with at least one digit: "2e" stops before the e and reads 2, while
    // "2e3" reads 2000.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].unicode() < 128 && text[j].isDigit())
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double v = text.mid(start, end - start).toString().toDouble(&ok);
    // A span that overflows, such as "1e999", reads 0 rather than infinity.
    return ok && std::isfinite(v) ? v : 0.0;
}

int LeadingInt(QStringView text)
{
    // Flooring comes before clamping: "-2.5" gives -3, and 1e12 clamps to the int maximum.
    const double v = std::floor(LeadingValue(text));
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace tabulor::detail
