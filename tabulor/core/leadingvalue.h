#pragma once

#include <QStringView>

namespace tabulor::detail {

// The number a text starts with after leading blanks (sign, digits, decimal point, exponent;
// "&H" for hexadecimal), 0 when it starts with none. Private stand-in until voLibrary's
// LeadingNumber is available to the engine.
double LeadingValue(QStringView text);

// The same, cut to a whole number (towards minus infinity) and kept within int range.
int LeadingInt(QStringView text);

} // namespace tabulor::detail
