#pragma once

#include <volibrary/volibrary_export.h>

namespace volibrary {

// Rounds to a whole number, taking halves to the even neighbour ("banker's rounding"), the way
// the classic integer conversions do: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
// Independent of the floating-point environment's current rounding mode.
VOLIBRARY_EXPORT double RoundHalfEven(double value);

} // namespace volibrary
