#include "gridtools/sortrule.h"

#include <cmath>
#include <volibrary/leadingnumber.h>

namespace tabulor {

SortSpecification SortSpecification::Parse(const QString& text)
{
    SortSpecification spec;
    if (text.isEmpty())
        return spec;
    spec.empty = false;
    const double number = volibrary::LeadingNumber(text);
    spec.column = std::isfinite(number) && std::abs(number) < 1e9 ? int(number) : -1;
    spec.descending = text.back() == QLatin1Char('-');
    return spec;
}

} // namespace tabulor
