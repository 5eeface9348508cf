#pragma once

#include <volibrary/volibrary_export.h>

#include <QStringView>

namespace volibrary {

// The value of the number the text starts with, read the classic "Val" way and independent of
// the user's locale (the decimal separator is always "."):
//   - leading spaces and tabs are skipped;
//   - an optional sign, digits, an optional "." with digits, an optional exponent ("e" or "d",
//     either case, with an optional sign) — reading stops at the first character that does not fit;
//   - "&H" (either case) followed by hexadecimal digits reads as a hexadecimal whole number;
//   - a text that does not start with a number gives 0, as does a number too large for a double.
//   LeadingNumber("  12.5kg") == 12.5;  LeadingNumber("3+") == 3;  LeadingNumber("&HFF") == 255
VOLIBRARY_EXPORT double LeadingNumber(QStringView text);

} // namespace volibrary
