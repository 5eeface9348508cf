#pragma once

#include <QString>

namespace volibrary::Internal {

class TextConventions;
struct DecimalDigits;

// Formats a number with a custom numeric pattern in the classic "Format" syntax:
//   "0" digit or zero, "#" digit or nothing, "." the locale's decimal point, "," thousands
//   grouping between digit placeholders (a "," right before the point or at the end divides by
//   1000), "%" percent (the value is multiplied by 100), "E+00" / "E-00" scientific, "\x" and
//   "quoted text" literals, any other character literal; up to three sections separated by ";"
//   for positive, negative and zero values. Rounding is halves away from zero on the value as
//   written with 15 significant digits.
QString FormatNumberPattern(double value, const QString& pattern, const TextConventions& conventions);
// The same from exact decimal digits (stored decimals keep every digit they have).
QString FormatNumberPattern(const DecimalDigits& number, const QString& pattern,
                            const TextConventions& conventions);

// True when the pattern holds a digit placeholder, i.e. it is a numeric pattern.
bool IsNumberPattern(const QString& pattern);

} // namespace volibrary::Internal
