#include <volibrary/datetext.h>

#include "textconventions_p.h"

#include <QStringList>

#include <cmath>

namespace volibrary {

namespace {

using Internal::TextConventions;

const QDate kSerialEpoch(1899, 12, 30);

// Qt format strings tried in order; the first one that reads the whole text wins.
const QStringList& IsoFormats()
{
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

// What a locale contributes to date reading, built once per locale and thread.
struct LocaleDateData
{
    QString localeName;
    QStringList names;        // lower-case month and day names (locale and English), am/pm texts
    QStringList wideFormats;  // the locale's formats with four-digit years
    QStringList formats;      // the locale's own formats, with and without a time
};

const LocaleDateData& DateDataFor(const TextConventions& conventions, const QLocale& asked)
{
    thread_local LocaleDateData data;
    if (!data.localeName.isNull() && data.localeName == asked.name())
        return data;
    data = LocaleDateData{};
    data.localeName = asked.name();
    const QLocale& user = conventions.Locale();
    for (const QLocale& locale : {user, QLocale::c()}) {
        for (int i = 1; i <= 12; ++i) {
            data.names << locale.monthName(i, QLocale::LongFormat).toLower()
                       << locale.monthName(i, QLocale::ShortFormat).toLower()
                       << locale.standaloneMonthName(i, QLocale::LongFormat).toLower();
        }
        for (int i = 1; i <= 7; ++i)
            data.names << locale.dayName(i, QLocale::LongFormat).toLower()
                       << locale.dayName(i, QLocale::ShortFormat).toLower();
        data.names << locale.amText().toLower() << locale.pmText().toLower();
    }
    data.names << QStringLiteral("am") << QStringLiteral("pm") << QStringLiteral("t");
    data.names.removeDuplicates();

    // The locale's own forms; under C the en-US ones stand in for them.
    for (const QString& date : {user.dateFormat(QLocale::ShortFormat),
                                user.dateFormat(QLocale::LongFormat)}) {
        data.formats << date;
        for (const QString& time : {user.timeFormat(QLocale::ShortFormat),
                                    QStringLiteral("H:mm:ss"), QStringLiteral("h:mm:ss AP"),
                                    QStringLiteral("H:mm")})
            data.formats << date + u' ' + time;
    }
    // Four-digit years first, so "1/5/2024" is not read as the year 20 by a "yy" format.
    for (const QString& format : std::as_const(data.formats)) {
        if (format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"))) {
            QString wide = format;
            wide.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            data.wideFormats << wide;
        }
    }
    return data;
}

// Cheap shape test so that plain words, numbers and texts such as "12 Main St" never go through
// the format list: a date has digits, a separator, and no words but month or day names and am/pm.
bool LooksLikeDate(QStringView text, const LocaleDateData& data)
{
    bool digit = false;
    bool separator = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isLetter()) {
            qsizetype j = i;
            while (j < text.size() && text[j].isLetter())
                ++j;
            const QString word = text.mid(i, j - i).toString().toLower();
            bool known = false;
            for (const QString& name : data.names) {
                if (name == word || (word.size() >= 3 && name.startsWith(word))) {
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
            i = j;
            continue;
        }
        if (c.isDigit())
            digit = true;
        else if (c == u'-' || c == u'/' || c == u'.' || c == u':' || c == u' ' || c == u',')
            separator = true;
        ++i;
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
    for (const QString& format : formats) {
        if (matched)
            *matched = format;
        // UTC keeps wall-clock times that fall into a daylight-saving gap readable.
        QDateTime parsed = locale.toDateTime(text, format);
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

bool DateTimeValue::HasDate() const { return date.isValid() && date != kSerialEpoch; }

std::optional<DateTimeValue> ParseDateText(QStringView view, const QLocale& locale)
{
    const QString text = view.trimmed().toString();
    if (text.size() < 4)
        return std::nullopt;
    const TextConventions& conventions = TextConventions::For(locale);
    const LocaleDateData& data = DateDataFor(conventions, locale);
    if (!LooksLikeDate(text, data))
        return std::nullopt;
    const QLocale c = QLocale::c();

    if (auto value = TryFormats(text, IsoFormats(), c))
        return value;
    for (const QString& timeFormat : TimeFormats()) {
        const QTime time = c.toTime(text, timeFormat);
        if (time.isValid())
            return DateTimeValue{kSerialEpoch, time};
    }
    const QLocale& user = conventions.Locale();
    if (auto value = TryFormats(text, NamedMonthFormats(), user))
        return value;
    if (auto value = TryFormats(text, NamedMonthFormats(), c))
        return value;
    if (auto value = TryFormats(text, data.wideFormats, user))
        return value;
    QString matched;
    if (auto value = TryFormats(text, data.formats, user, &matched)) {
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
    const double days = double(kSerialEpoch.daysTo(value.date.isValid() ? value.date : kSerialEpoch));
    const double fraction = value.time.isValid() ? value.time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<DateTimeValue> SerialToDate(double serial)
{
    // The classic date range: years 100 to 9999.
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
        return std::nullopt;
    const double whole = std::trunc(serial);
    qint64 msecs = qRound64(std::fabs(serial - whole) * 86400000.0);
    qint64 days = qint64(whole);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += serial < 0 ? -1 : 1;
    }
    return DateTimeValue{kSerialEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs))};
}

} // namespace volibrary
