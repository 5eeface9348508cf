/*
 * Turns filter text into a date entry: blank or null means no date, now means today, and anything
 * else must parse to a real day through ParseDateText; DateEntryText writes a date back.
 */
#include <volibrary/text/dateentry.h>

#include <volibrary/text/datetext.h>

namespace volibrary {

DateEntry ReadDateEntry(QStringView text, const QLocale& locale)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return DateEntry{DateEntry::Kind::NoDate, QDate()};
    if (t.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0)
        return DateEntry{DateEntry::Kind::Date, QDate::currentDate()};
    const std::optional<DateTimeValue> value = ParseDateText(t, locale);
    // A time alone comes back on day 0; a filter wants a day.
    if (!value || !value->date.isValid() || (!value->HasDate() && value->HasTime()))
        return DateEntry{};
    return DateEntry{DateEntry::Kind::Date, value->date};
}

QString DateEntryText(const QDate& date)
{
    // The C locale keeps month names English, e.g. 05-Jan-2024, a form ParseDateText reads back.
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

} // namespace volibrary
