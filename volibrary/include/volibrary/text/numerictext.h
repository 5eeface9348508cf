#pragma once

#include <volibrary/volibrary_export.h>

#include <QLocale>
#include <QStringView>

class QVariant;

#include <optional>

namespace volibrary {

// Reads a "numeric" text the way the user writes numbers: the locale's decimal point and thousands
// separator, its currency symbol before or after the number, a leading sign, an exponent, brackets
// for a negative amount, spaces around; also "&H" hexadecimal. Thousands separators are accepted
// only in the whole part, before a group of exactly three digits, after a first group of one to
// three digits without a leading zero; where "." groups (de-DE) "0.5", "-0.001" and "05.01.2024"
// are therefore no numbers, and a text that reads as a date is never one. Where the locale groups
// with U+2019 (de-CH) the plain apostrophe groups too, and any blank where it groups with one.
//   en-US: "1,234.50" -> 1234.5, "($1,234.50)" -> -1234.5, "-$3" -> -3, "1.5E3" -> 1500
//   de-DE: "1.234,50 €" -> 1234.5
// Under the C/POSIX locale numbers are read as en-US ("." decimal point, "," thousands, "$").
// Empty texts, dates and other texts give no value.
VOLIBRARY_EXPORT std::optional<double> ParseNumericText(QStringView text,
                                                        const QLocale& locale);

VOLIBRARY_EXPORT bool IsNumericText(QStringView text, const QLocale& locale);

// The number a variant of a numeric type holds; booleans count as -1 (True) and 0 (False).
// Empty for every other type, texts included (they go through ParseNumericText).
VOLIBRARY_EXPORT std::optional<double> NumberOfVariant(const QVariant& value);

} // namespace volibrary
