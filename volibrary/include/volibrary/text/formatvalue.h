#pragma once

#include <volibrary/text/datetext.h>
#include <volibrary/volibrary_export.h>

#include <QLocale>
#include <QString>

class QVariant;

namespace volibrary {

// Formats a number, a date or a text with a display pattern, the classic "Format" way.
//
// Named patterns (any case): "General Number" (up to 15 significant digits, no grouping,
// scientific beyond 1E+15 and below 1E-04), "Currency" (the locale's currency with two
// decimals), "Fixed" ("0.00"), "Standard" ("#,##0.00"), "Percent" ("0.00%"), "Scientific"
// ("0.00E+00"), "Yes/No", "True/False", "On/Off", "General Date", "Long Date", "Medium Date",
// "Short Date", "Long Time", "Medium Time", "Short Time".
// Custom numeric patterns: "0", "#", ",", ".", "%", "E+00", literals, up to three ";" sections
// ("#,##0.00", "#0.0000", "$###0.00;($###0.00)").
// Custom date patterns: d m y h n s w q, am/pm, any case ("dd-mmm-yyyy", "YYYYMMDDHHNNSS",
// "dd-mmm-yyyy hh:nn:ssam/pm"); "m" after an hour or before seconds means minutes.
//
// A text is formatted as a number when it is numeric (see ParseNumericText), else as a date when it
// reads as one (see ParseDateText), else it is returned as it is; an empty pattern also returns the
// text as it is. A number given a date pattern is taken as a serial date; a date given a numeric
// pattern keeps its text (a date given as a value shows as the general date), so dates never turn
// into numbers behind the user's back. Rounding to the shown decimals takes halves away from zero,
// as the classic formatting does (whole-number conversions use RoundHalfEven instead).
//
// FormatValue is CellTextCodec(locale).Format (celltextcodec.h): grids keep one codec instead.
// Locale: the one passed (callers name it: the session's display locale, or C); its short date always shows
// four-digit years (en-US "1/5/2024"), its long time no time-zone name. Under the C/POSIX locale numbers and
// currency are written as in en-US ("1,234.50", "$1,234.50") while dates are written ISO-like:
// "Short Date" is yyyy-MM-dd, "Long Time" HH:mm:ss, "General Date" "yyyy-MM-dd HH:mm:ss" (the
// date alone at midnight, the time alone for a time without a date), "Long Date"
// "dddd, MMMM d, yyyy". Month and day names of custom patterns are those of the locale (English
// under C).
VOLIBRARY_EXPORT QString FormatValue(const QString& text, const QString& pattern,
                                     const QLocale& locale);
VOLIBRARY_EXPORT QString FormatValue(double value, const QString& pattern,
                                     const QLocale& locale);
VOLIBRARY_EXPORT QString FormatValue(const DateTimeValue& value, const QString& pattern,
                                     const QLocale& locale);

// Numbers (integers, doubles, booleans as -1/0), dates, times and texts in a variant; a null or
// invalid variant gives an empty text.
VOLIBRARY_EXPORT QString FormatVariant(const QVariant& value, const QString& pattern,
                                       const QLocale& locale);

} // namespace volibrary
