#include <volibrary/text/datetext.h>

#include "textconventions_p.h"

#include <QStringList>

#include <cmath>

namespace volibrary {

namespace {

using Internal::TextConventions;

const QDate kSerialEpoch(1899, 12, 30);

// Longer forms with month names, read through Qt (rarer than the quick reader's forms).
const QStringList& NamedMonthFormats()
{
    static const QStringList formats{
        QStringLiteral("d MMM yyyy"),
        QStringLiteral("d MMMM yyyy"),
        QStringLiteral("MMM d, yyyy"),
        QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("dddd, MMMM d, yyyy"),
    };
    return formats;
}

// A hand-written reader for the forms databases and our own formatting produce, which are by far
// the most common: Qt's format-driven parser costs about 50 us per attempt, this a fraction of one.
//   yyyy-M-d | yyyy/M/d | d-MMM-yyyy, optionally followed by " " or "T" and a time;
//   a time alone: H:mm[:ss[.fff]] with an optional AM/PM.
class QuickDateReader
{
public:
    QuickDateReader(QStringView text, const QStringList& shortMonthNames)
        : m_text(text), m_months(shortMonthNames)
    {
    }

    std::optional<DateTimeValue> Read()
    {
        if (auto date = ReadDate()) {
            if (AtEnd())
                return DateTimeValue{*date, QTime(0, 0)};
            if (m_text[m_pos] != u' ' && m_text[m_pos] != u'T')
                return std::nullopt;
            ++m_pos;
            auto time = ReadTime();
            if (!time || !AtEnd())
                return std::nullopt;
            return DateTimeValue{*date, *time};
        }
        m_pos = 0;
        auto time = ReadTime();
        if (!time || !AtEnd())
            return std::nullopt;
        return DateTimeValue{kSerialEpoch, *time};
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }

    int Digits(int minCount, int maxCount)
    {
        int value = 0;
        int count = 0;
        while (count < maxCount && m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
            ++count;
        }
        return count >= minCount ? value : -1;
    }

    bool Take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    int MonthName()
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end].isLetter())
            ++end;
        const QString word = m_text.mid(m_pos, end - m_pos).toString().toLower();
        for (int i = 0; i < int(m_months.size()); ++i) {
            if (m_months.at(i) == word) {
                m_pos = end;
                Take(u'.');
                return i % 12 + 1;
            }
        }
        return -1;
    }

    std::optional<QDate> ReadDate()
    {
        const qsizetype start = m_pos;
        const int first = Digits(1, 4);
        if (first < 0 || m_pos >= m_text.size())
            return std::nullopt;
        if (m_pos - start == 4) {
            const QChar separator = m_text[m_pos];
            if (separator != u'-' && separator != u'/')
                return std::nullopt;
            ++m_pos;
            const int month = Digits(1, 2);
            if (month < 0 || !Take(separator))
                return std::nullopt;
            const int day = Digits(1, 2);
            const QDate date(first, month, day);
            return day >= 0 && date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        }
        if (m_pos - start > 2 || !Take(u'-'))
            return std::nullopt;
        const int month = MonthName();
        if (month < 0 || !Take(u'-'))
            return std::nullopt;
        const qsizetype yearStart = m_pos;
        const int year = Digits(4, 4);
        if (year < 0 || m_pos - yearStart != 4)
            return std::nullopt;
        const QDate date(year, month, first);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }

    std::optional<QTime> ReadTime()
    {
        int hour = Digits(1, 2);
        if (hour < 0 || !Take(u':'))
            return std::nullopt;
        const int minute = Digits(2, 2);
        if (minute < 0)
            return std::nullopt;
        int second = 0;
        int msec = 0;
        if (Take(u':')) {
            second = Digits(2, 2);
            if (second < 0)
                return std::nullopt;
            if (Take(u'.')) {
                const qsizetype fractionStart = m_pos;
                const int fraction = Digits(1, 3);
                if (fraction < 0)
                    return std::nullopt;
                msec = fraction * (m_pos - fractionStart == 1 ? 100 : m_pos - fractionStart == 2 ? 10 : 1);
                while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                    ++m_pos; // digits beyond milliseconds are dropped
            }
        }
        const qsizetype beforeSpace = m_pos;
        Take(u' ');
        const QStringView rest = m_text.mid(m_pos);
        if (rest.size() >= 2 && (rest.startsWith(QLatin1String("am"), Qt::CaseInsensitive)
                                 || rest.startsWith(QLatin1String("pm"), Qt::CaseInsensitive))) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            const bool pm = rest[0].toLower() == u'p';
            hour = hour % 12 + (pm ? 12 : 0);
            m_pos += 2;
        } else {
            m_pos = beforeSpace;
        }
        const QTime time(hour, minute, second, msec);
        return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
    }

    QStringView m_text;
    const QStringList& m_months;
    qsizetype m_pos = 0;
};

// What a locale contributes to date reading, built once per locale and thread.
struct LocaleDateData
{
    QString localeName;
    QStringList names;        // lower-case month and day names (locale and English), am/pm texts
    QStringList shortMonths;  // lower-case short month names, locale then English, 12 each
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
            QString shortName = locale.monthName(i, QLocale::ShortFormat).toLower();
            if (shortName.endsWith(u'.'))
                shortName.chop(1);
            data.shortMonths << shortName;
            data.names << locale.monthName(i, QLocale::LongFormat).toLower()
                       << locale.monthName(i, QLocale::ShortFormat).toLower()
                       << locale.standaloneMonthName(i, QLocale::LongFormat).toLower();
        }
        for (int i = 1; i <= 7; ++i)
            data.names << locale.dayName(i, QLocale::LongFormat).toLower()
                       << locale.dayName(i, QLocale::ShortFormat).toLower();
        data.names << locale.amText().toLower() << locale.pmText().toLower();
    }
    // The "mmm" forms we write ("Mär", "Sep") read back as well.
    for (int i = 1; i <= 12; ++i) {
        data.shortMonths << conventions.MonthAbbreviation(i).toLower();
        data.names << conventions.MonthAbbreviation(i).toLower();
    }
    data.names << QStringLiteral("am") << QStringLiteral("pm") << QStringLiteral("t");
    data.names.removeDuplicates();

    // The locale's own forms; under C the en-US ones stand in for them.
    for (const QString& date : {user.dateFormat(QLocale::ShortFormat),
                                user.dateFormat(QLocale::LongFormat)}) {
        data.formats << date;
        // The long time as general dates write it (da-DK "HH.mm.ss"), then the usual forms.
        for (const QString& time : {conventions.LongTimeFormat(), user.timeFormat(QLocale::ShortFormat),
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
    bool time = false;
    bool named = false;
    int dateSeparators = 0;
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
            named = true;
            i = j;
            continue;
        }
        if (c.isDigit())
            digit = true;
        else if (c == u'-' || c == u'/' || c == u'.')
            ++dateSeparators;
        else if (c == u':')
            time = true;
        else if (c == u' ' || c == u',')
            separator = true;
        ++i;
    }
    // Without a month or day name a date has two separators ("5.1.2024", "2024-01-05") or is a
    // time; "1234.56" or "12-5" go no further (the format-driven tries cost tens of microseconds).
    return digit && (time || dateSeparators >= 2 || (named && (separator || dateSeparators > 0)));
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

    if (auto value = QuickDateReader(text, data.shortMonths).Read())
        return value;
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
