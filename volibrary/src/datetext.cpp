/*
 * Reads dates and times from text and converts them to and from serial day numbers counted from
 * 1899-12-30. ParseDateText tries format lists in a fixed order: ISO forms under the C locale,
 * then time alone, then named-month forms in the user locale and in C, then the locale's short and
 * long dates, with two-digit-year forms tried in widened four-digit form first. A time alone
 * carries kSerialEpoch as its date, which HasDate reads as "no date". DateToSerial and
 * SerialToDate map a value to whole days plus a fraction of a day.
 */
#include <volibrary/datetext.h>

#include "textconventions_p.h"

#include <QStringList>

#include <cmath>

namespace volibrary {

namespace {

using Internal::TextConventions;

// Serial day 0, and the date that a time-only value carries.
const QDate kSerialEpoch(1899, 12, 30);

// Qt format strings tried in order; the first one that reads the whole text wins.
const QStringList& IsoFormats()
{
    // Built once on first use. The first format that reads the whole text wins, so the order
    // decides the result.
    static const QStringList formats{
        QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-dd HH:mm:ss.z"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-ddTHH:mm"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.z"),
        QStringLiteral("yyyy/MM/dd"),
        QStringLiteral("yyyy/MM/dd HH:mm:ss"),
    };
    return formats;
}

const QStringList& NamedMonthFormats()
{
    static const QStringList formats{
        QStringLiteral("d-MMM-yyyy"),
        QStringLiteral("d-MMM-yyyy HH:mm:ss"),
        QStringLiteral("d-MMM-yyyy HH:mm"),
        QStringLiteral("d-MMM-yyyy h:mm:ssAP"),
        QStringLiteral("d-MMM-yyyy h:mm:ss AP"),
        QStringLiteral("d-MMM-yyyy h:mmAP"),
        QStringLiteral("d-MMM-yyyy h:mm AP"),
        QStringLiteral("d MMM yyyy"),
        QStringLiteral("d MMMM yyyy"),
        QStringLiteral("MMM d, yyyy"),
        QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("dddd, MMMM d, yyyy"),
    };
    return formats;
}

const QStringList& TimeFormats()
{
    static const QStringList formats{
        QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"),       QStringLiteral("h:mm:ss AP"),
        QStringLiteral("h:mm AP"), QStringLiteral("h:mm:ssAP"), QStringLiteral("h:mmAP"),
    };
    return formats;
}

// For example, "2024-01-05" passes, while "hello" and "12345" are rejected.
bool LooksLikeDate(QStringView text)
{
    // Cheap pre-check so plain words and numbers never go through the format list.
    bool digit = false;
    bool separator = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c == u'-' || c == u'/' || c == u'.' || c == u':' || c == u' ' || c == u',')
            separator = true;
    }
    return digit && separator;
}

std::optional<DateTimeValue> FromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return std::nullopt;
    return DateTimeValue{dateTime.date(), dateTime.time()};
}

std::optional<DateTimeValue> TryFormats(const QString& text, const QStringList& formats,
                                        const QLocale& locale, QString* matched = nullptr)
{
    // matched is set before each try, so on success it names the winning format.
    for (const QString& format : formats) {
        if (matched)
            *matched = format;
        // UTC keeps wall-clock times that fall into a daylight-saving gap readable.
        QDateTime parsed = locale.toDateTime(text, format);
        // A date-only format can fail as a date-time yet read as a date; such a date gets
        // midnight.
        if (!parsed.isValid()) {
            const QDate dateOnly = locale.toDate(text, format);
            if (dateOnly.isValid())
                return DateTimeValue{dateOnly, QTime(0, 0)};
            continue;
        }
        return FromDateTime(parsed);
    }
    return std::nullopt;
}

} // namespace

// A date equal to the epoch counts as no date, so a real 1899-12-30 reads as a time alone.
bool DateTimeValue::HasDate() const { return date.isValid() && date != kSerialEpoch; }

std::optional<DateTimeValue> ParseDateText(QStringView view, const QLocale& locale)
{
    const QString text = view.trimmed().toString();
    // The text is trimmed first; under 4 characters, such as "1/5", it is rejected.
    if (text.size() < 4 || !LooksLikeDate(text))
        return std::nullopt;
    const TextConventions& conventions = TextConventions::For(locale);
    const QLocale c = QLocale::c();

    if (auto value = TryFormats(text, IsoFormats(), c))
        return value;
    // For example, "10:20" matches "H:mm" under C and gives the epoch date at 10:20.
    for (const QString& timeFormat : TimeFormats()) {
        const QTime time = c.toTime(text, timeFormat);
        if (time.isValid())
            return DateTimeValue{kSerialEpoch, time};
    }
    if (auto value = TryFormats(text, NamedMonthFormats(), conventions.Locale()))
        return value;
    if (auto value = TryFormats(text, NamedMonthFormats(), c))
        return value;

    // The locale's own forms; under C the en-US ones stand in for them.
    const QLocale& user = conventions.Locale();
    QStringList localeFormats;
    // For each of the short and long date formats: the date alone and with four time forms, 10
    // formats in all.
    for (const QString& date : {user.dateFormat(QLocale::ShortFormat),
                                user.dateFormat(QLocale::LongFormat)}) {
        localeFormats << date;
        for (const QString& time : {user.timeFormat(QLocale::ShortFormat),
                                    QStringLiteral("H:mm:ss"), QStringLiteral("h:mm:ss AP"),
                                    QStringLiteral("H:mm")})
            localeFormats << date + u' ' + time;
    }
    // Four-digit years first, so "1/5/2024" is not read as the year 20 by a "yy" format.
    QStringList wideFormats;
    for (const QString& format : localeFormats) {
        // For example, "M/d/yy" becomes "M/d/yyyy"; formats that already have "yyyy" are left out.
        if (format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"))) {
            QString wide = format;
            wide.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            wideFormats << wide;
        }
    }
    if (auto value = TryFormats(text, wideFormats, user))
        return value;
    QString matched;
    if (auto value = TryFormats(text, localeFormats, user, &matched)) {
        // For example, "1/5/24" is read with a year ending in 24 and becomes 2024, and "1/5/85"
        // becomes 1985.
        if (!matched.contains(QLatin1String("yyyy")) && matched.contains(QLatin1String("yy"))) {
            // Two-digit years: 00-29 are this century, 30-99 the last one.
            const int y = value->date.year() % 100;
            value->date = QDate(y < 30 ? 2000 + y : 1900 + y, value->date.month(), value->date.day());
        }
        return value;
    }
    return std::nullopt;
}

double DateToSerial(const DateTimeValue& value)
{
    // An invalid date counts as the epoch, so a time alone gives only the fraction. For example,
    // 1900-01-01 12:00 gives 2 + 0.5 = 2.5.
    const double days = double(kSerialEpoch.daysTo(value.date.isValid() ? value.date : kSerialEpoch));
    const double fraction = value.time.isValid() ? value.time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before the epoch the fraction is subtracted: 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<DateTimeValue> SerialToDate(double serial)
{
    // The classic date range: years 100 to 9999.
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
        return std::nullopt;
    const double whole = std::trunc(serial);
    // The time comes from the fraction's magnitude, so -1.25 gives whole -1 and 21600000 ms, which
    // is 1899-12-29 06:00.
    qint64 msecs = qRound64(std::fabs(serial - whole) * 86400000.0);
    qint64 days = qint64(whole);
    // Rounding can reach a full day, as with 0.9999999999; the time then becomes midnight of the
    // next day, or of the day before for negative serials.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += serial < 0 ? -1 : 1;
    }
    return DateTimeValue{kSerialEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs))};
}

} // namespace volibrary
