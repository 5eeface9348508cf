#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>
#include <QVariant>

#include <cstdint>

namespace volibrary {

enum enuTimeTypes : std::int16_t { intReturnDecimalFormat = 1, intReturnStringFormat = 2 };

// Conversions between minutes, decimal hours and "hh:mm" texts. Times are counts of minutes that
// fit 32 bits; a value beyond that (or NaN) gives the empty text or 0 of a failed conversion.
class VOLIBRARY_EXPORT clsTimeFunctions
{
public:
    // 90 minutes give "01.50" (decimal) or "01:30" (string); 0 or less give the number 0; an
    // unknown format gives an empty text.
    static QVariant ConvertMinsToHours(double minutes, enuTimeTypes& returnFormat);
    // A positive number of hours (1.5 gives 90) or an "h:mm" text ("2:05" gives 125); anything
    // else gives 0.
    static std::int32_t ConvertHoursToMins(const QVariant& hours);
    // 1.75 gives "01:45"; minutes that round to 60 carry into the hour (1.999 gives "02:00");
    // a negative value gives its time with a leading "-".
    static QString ConvertDecimalToNormalTime(double decimalTime);
    // "1:30" gives 1.5, "2:20" gives 2.333; a text without ":" gives 0.
    static double ConvertNormalToDecimalTime(const QString& normalTime);
};

} // namespace volibrary
