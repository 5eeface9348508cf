#pragma once

#include <cmath>
#include <limits>
#include <volibrary/text/leadingnumber.h>

namespace tabulor::detail {

// The whole number a text starts with (volibrary::LeadingNumber cut towards minus infinity), kept
// within int range: "30 second(s)" reads 30, "x" reads 0.
inline int LeadingInt(QStringView text)
{
    const double v = std::floor(volibrary::LeadingNumber(text));
    if (!(v < static_cast<double>(std::numeric_limits<int>::max())))
        return std::isnan(v) ? 0 : std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace tabulor::detail
