/*
 * Formats numbers, dates and variants by a pattern string, using conventions taken from the locale
 * through TextConventions. Each entry point first matches the pattern against the named patterns,
 * then sends numbers through FormatNumber and date-times through FormatDate. Most named number
 * patterns are turned into equal custom patterns for the pattern formatter. Text is parsed first
 * as a number and then as a date, and it comes back unchanged when neither parse works or the
 * pattern does not suit it. A date pattern given a number treats the number as a serial date.
 */
#include <volibrary/formatvalue.h>

#include <volibrary/numerictext.h>

#include "datepattern_p.h"
#include "decimaldigits_p.h"
#include "numberpattern_p.h"
#include "textconventions_p.h"

#include <QDateTime>
#include <QVariant>

#include <charconv>
#include <cmath>

namespace volibrary {

namespace {

using Internal::TextConventions;

enum class Named {
    None, GeneralNumber, Currency, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
    GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime
};

// Matches the whole pattern, ignoring case.
Named NamedPattern(const QString& pattern)
{
    static const struct { const char* name; Named named; } kNames[] = {
        {"general number", Named::GeneralNumber}, {"currency", Named::Currency},
        {"fixed", Named::Fixed},                  {"standard", Named::Standard},
        {"percent", Named::Percent},              {"scientific", Named::Scientific},
        {"yes/no", Named::YesNo},                 {"true/false", Named::TrueFalse},
        {"on/off", Named::OnOff},                 {"general date", Named::GeneralDate},
        {"long date", Named::LongDate},           {"medium date", Named::MediumDate},
        {"short date", Named::ShortDate},         {"long time", Named::LongTime},
        {"medium time", Named::MediumTime},       {"short time", Named::ShortTime},
    };
    // Named patterns are words; a quick length/letter check keeps custom patterns fast.
    if (pattern.size() < 5 || pattern.size() > 14 || !pattern.at(0).isLetter())
        return Named::None;
    for (const auto& entry : kNames)
        if (pattern.compare(QLatin1StringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.named;
    return Named::None;
}

// This relies on the declaration order: every date name is declared after OnOff. A non-date name
// added after GeneralDate would be taken for a date.
bool IsDateName(Named named) { return named >= Named::GeneralDate; }

QString GeneralNumber(double value, const TextConventions& conventions)
{
    using namespace Internal;
    const DecimalDigits number = ToDecimalDigits(value);
    if (number.IsZero())
        return QStringLiteral("0");
    QString text;
    if (number.negative)
        text += conventions.MinusSign();
    // pointPos counts the digits before the decimal point, so the exponent of the first digit is
    // one less. For example, digits "12345" with pointPos 3 stand for 123.45, exponent 2.
    const int exponent = number.pointPos - 1;
    // Values from 1E+15 upward, or below 0.0001, are written in scientific form, for example
    // 0.00001 becomes "1E-05". The exponent is padded to at least two digits.
    if (exponent >= 15 || exponent < -4) {
        text += QChar(number.digits[0]);
        if (number.digits.size() > 1)
            text += conventions.DecimalPoint() + QString::fromLatin1(number.digits.c_str() + 1);
        text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        text += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
        return text;
    }
    // All the significant digits after the point are kept. A value below 1 has an empty whole
    // part, which is written as "0".
    const int decimals = std::max(0, int(number.digits.size()) - number.pointPos);
    const FixedDigits fixed = RoundToFixed(number, decimals);
    text += fixed.whole.empty() ? QStringLiteral("0") : QString::fromLatin1(fixed.whole.c_str());
    if (!fixed.fraction.empty())
        text += conventions.DecimalPoint() + QString::fromLatin1(fixed.fraction.c_str());
    return text;
}

QString Currency(double value, const TextConventions& conventions)
{
    using namespace Internal;
    // Round the written value first so Qt's own binary rounding cannot disagree with ours.
    const FixedDigits fixed = RoundToFixed(ToDecimalDigits(value), 2);
    // The text is built with '.' and '-' whatever the locale, because from_chars reads only that
    // form. If parsing fails, rounded stays 0.0.
    const std::string text = (fixed.negative ? "-" : "") + (fixed.whole.empty() ? "0" : fixed.whole)
                             + "." + fixed.fraction;
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return conventions.Locale().toCurrencyString(rounded, conventions.CurrencySymbol(), 2);
}

// Long and short forms use the locale's own formats, while general and medium forms go through the
// date-pattern formatter. Any other value, including None, formats with the caller's pattern.
QString FormatDate(const DateTimeValue& value, Named named, const QString& pattern,
                   const TextConventions& conventions)
{
    const QLocale& locale = conventions.Locale();
    switch (named) {
    case Named::GeneralDate:
        return Internal::FormatGeneralDate(value, conventions);
    case Named::LongDate:
        return locale.toString(value.date, conventions.LongDateFormat());
    case Named::MediumDate:
        return Internal::FormatDatePattern(value, QStringLiteral("dd-mmm-yy"), conventions);
    case Named::ShortDate:
        return locale.toString(value.date, conventions.ShortDateFormat());
    case Named::LongTime:
        return locale.toString(value.time, conventions.LongTimeFormat());
    case Named::MediumTime:
        return Internal::FormatDatePattern(value, QStringLiteral("hh:nn AMPM"), conventions);
    case Named::ShortTime:
        return locale.toString(value.time, conventions.ShortTimeFormat());
    default:
        return Internal::FormatDatePattern(value, pattern, conventions);
    }
}

QString FormatNumber(double value, Named named, const QString& pattern,
                     const TextConventions& conventions)
{
    // Fixed, Standard, Percent and Scientific are each rewritten as a custom pattern, so they
    // round and group exactly as a user's pattern would.
    switch (named) {
    case Named::GeneralNumber:
        return GeneralNumber(value, conventions);
    case Named::Currency:
        return Currency(value, conventions);
    case Named::Fixed:
        return Internal::FormatNumberPattern(value, QStringLiteral("0.00"), conventions);
    case Named::Standard:
        return Internal::FormatNumberPattern(value, QStringLiteral("#,##0.00"), conventions);
    case Named::Percent:
        return Internal::FormatNumberPattern(value, QStringLiteral("0.00%"), conventions);
    case Named::Scientific:
        return Internal::FormatNumberPattern(value, QStringLiteral("0.00E+00"), conventions);
    case Named::YesNo:
        // Any non-zero value, including a negative one, gives the first word. The words are
        // English whatever the locale.
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case Named::TrueFalse:
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Named::OnOff:
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    case Named::None:
        // A custom pattern is treated as numeric unless it reads as a date pattern and not as a
        // number pattern.
        if (!Internal::IsNumberPattern(pattern) && Internal::IsDatePattern(pattern))
            break;
        return Internal::FormatNumberPattern(value, pattern, conventions);
    default:
        break;
    }
    // A date pattern given a number: the number is a serial date.
    if (const auto date = SerialToDate(value))
        return FormatDate(*date, named, pattern, conventions);
    return GeneralNumber(value, conventions);
}

// A named pattern decides the kind by itself; a custom pattern is a date pattern only when it is
// not also a number pattern.
bool IsDateKind(Named named, const QString& pattern)
{
    if (named != Named::None)
        return IsDateName(named);
    return !Internal::IsNumberPattern(pattern) && Internal::IsDatePattern(pattern);
}

} // namespace

QString FormatValue(const QString& text, const QString& pattern, const QLocale& locale)
{
    // An empty pattern or empty text returns the text unchanged.
    if (pattern.isEmpty() || text.isEmpty())
        return text;
    const TextConventions& conventions = TextConventions::For(locale);
    const Named named = NamedPattern(pattern);
    // The number parse comes first, so text that parses as both a number and a date is formatted
    // as a number.
    if (const auto number = ParseNumericText(text, locale))
        return FormatNumber(*number, named, pattern, conventions);
    // Date text given a number pattern falls through and is returned unchanged.
    if (const auto date = ParseDateText(text, locale)) {
        if (IsDateKind(named, pattern))
            return FormatDate(*date, named, pattern, TextConventions::For(locale));
    }
    return text;
}

QString FormatValue(double value, const QString& pattern, const QLocale& locale)
{
    const TextConventions& conventions = TextConventions::For(locale);
    // NaN and infinity give an empty string, checked before the pattern is even looked at.
    if (!std::isfinite(value))
        return QString();
    if (pattern.isEmpty())
        return GeneralNumber(value, conventions);
    return FormatNumber(value, NamedPattern(pattern), pattern, conventions);
}

QString FormatValue(const DateTimeValue& value, const QString& pattern, const QLocale& locale)
{
    const TextConventions& conventions = TextConventions::For(locale);
    const Named named = NamedPattern(pattern);
    // A number pattern given a date ignores the pattern and writes the general date form.
    if (pattern.isEmpty() || !IsDateKind(named, pattern))
        return Internal::FormatGeneralDate(value, conventions);
    return FormatDate(value, named, pattern, conventions);
}

QString FormatVariant(const QVariant& value, const QString& pattern, const QLocale& locale)
{
    // A null or invalid variant gives an empty string, unlike empty text, which comes back as is.
    if (value.isNull() || !value.isValid())
        return QString();
    // Any variant that NumberOfVariant accepts takes the number route before its type is looked
    // at.
    if (const auto number = NumberOfVariant(value))
        return FormatValue(*number, pattern, locale);
    // Date, time and date-time variants keep their type. Anything else is formatted as its text,
    // so it goes through the number and date parsing.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return FormatValue(DateTimeValue{value.toDate(), QTime(0, 0)}, pattern, locale);
    case QMetaType::QTime:
        return FormatValue(DateTimeValue{QDate(1899, 12, 30), value.toTime()}, pattern, locale);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return FormatValue(DateTimeValue{dateTime.date(), dateTime.time()}, pattern, locale);
    }
    default:
        return FormatValue(value.toString(), pattern, locale);
    }
}

} // namespace volibrary
