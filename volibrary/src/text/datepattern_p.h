#pragma once

#include <volibrary/text/datetext.h>

#include <QString>

namespace volibrary::Internal {

class TextConventions;

// Formats a date/time with a custom date pattern in the classic "Format" syntax, letters in any
// case: d dd (day), ddd dddd (day name), ddddd dddddd (short/long date), w (weekday, Sunday 1),
// ww (week of year), m mm (month, or minutes right after an hour or right before seconds),
// mmm mmmm (month name), q (quarter), y (day of year), yy yyyy (year), h hh, n nn, s ss,
// ttttt (long time), c (general date), AM/PM am/pm A/P a/p AMPM (12-hour clock),
// "/" and ":" the locale's date and time separators, "\x" and "quoted text" literals.
QString FormatDatePattern(const DateTimeValue& value, const QString& pattern,
                          const TextConventions& conventions);

// The general date: the date alone at midnight, the time alone on day 0, else both.
QString FormatGeneralDate(const DateTimeValue& value, const TextConventions& conventions);

// True when the pattern holds a date or time letter outside quotes.
bool IsDatePattern(const QString& pattern);

} // namespace volibrary::Internal
