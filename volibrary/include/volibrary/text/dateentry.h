#pragma once

#include <volibrary/volibrary_export.h>

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace volibrary {

// What the text of a date filter says. One reading for every way such a text comes in (typed
// or picked from a look-up in the window, a report file's default value, a command line, a host
// program), so the same text never names two dates:
//   blank or "null" (any case): no date;  "now": today;
//   otherwise a date as ParseDateText (datetext.h) reads it in the user's locale: the locale's
//   own forms, ISO "yyyy-mm-dd" and the "dd-MMM-yyyy" form DateEntryText writes (English month
//   names always read). A time of day alone, or any other text, is not a date.
struct VOLIBRARY_EXPORT DateEntry
{
    enum class Kind { NoDate, Date, NotADate };
    Kind kind = Kind::NotADate;
    QDate date; // when kind is Date
};
VOLIBRARY_EXPORT DateEntry ReadDateEntry(QStringView text, const QLocale& locale);

// A date filter's value as the program writes it (report files, summaries): "dd-MMM-yyyy" with
// English month names, which ReadDateEntry reads back under every locale.
VOLIBRARY_EXPORT QString DateEntryText(const QDate& date);

} // namespace volibrary
