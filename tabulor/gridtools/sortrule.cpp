/*
 * Converts sort rules between text and fields: Parse takes the leading number as the column and a
 * final '-' as descending, and Text writes them back.
 */
#include "gridtools/sortrule.h"

#include <cmath>
#include <volibrary/text/leadingnumber.h>

namespace tabulor {

SortRule SortRule::Parse(const QString& text)
{
    SortRule rule;
    if (text.isEmpty())
        return rule;
    rule.empty = false;
    const double number = volibrary::LeadingNumber(text);
    // A non-finite number or one of size 1e9 or more gives column -1, so int(number) stays in
    // range.
    rule.column = std::isfinite(number) && std::abs(number) < 1e9 ? int(number) : -1;
    rule.descending = text.back() == QLatin1Char('-');
    return rule;
}

QString SortRule::Text(int column, bool descending)
{
    return QString::number(column) + (descending ? QLatin1Char('-') : QLatin1Char('+'));
}

} // namespace tabulor
