#pragma once

#include <volibrary/volibrary_export.h>

#include <QDate>
#include <QLocale>
#include <QStringView>
#include <QTime>

#include <optional>

namespace volibrary {

// A calendar date with a wall-clock time and no time zone, the way database values and grid
// texts carry them. A time of day alone has the date 1899-12-30 (serial day 0).
struct VOLIBRARY_EXPORT DateTimeValue
{
    QDate date;
    QTime time{0, 0};

    bool HasTime() const { return time != QTime(0, 0); }
    bool HasDate() const;
    friend bool operator==(const DateTimeValue&, const DateTimeValue&) = default;
};

// Reads a text that names a date, a date and time, or a time:
//   ISO forms ("2024-01-05", "2024-01-05 14:30[:15[.123]]", "2024-01-05T14:30:15"),
//   "05-Jan-2024" and "05-Jan-2024 02:30:00PM" style texts (month names of the locale or English),
//   the locale's short and long date formats with or without a time, "14:30[:15]" and "2:30 PM".
// Under the C/POSIX locale the en-US forms (M/d/yyyy) are read besides the ISO ones.
VOLIBRARY_EXPORT std::optional<DateTimeValue> ParseDateText(QStringView text,
                                                            const QLocale& locale);

// Serial day numbers as spreadsheets and the classic date type count them: day 0 is 1899-12-30,
// the fraction is the time of day (for days before day 0 the fraction still counts forwards).
VOLIBRARY_EXPORT double DateToSerial(const DateTimeValue& value);
VOLIBRARY_EXPORT std::optional<DateTimeValue> SerialToDate(double serial);

} // namespace volibrary
