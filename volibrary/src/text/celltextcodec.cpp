/*
 * Turns cell values (texts, doubles, dates, variants and stored decimal strings) into display text
 * under a number or date pattern, and reads numbers and dates back, all in one locale's
 * conventions. Pattern names such as "Currency" resolve to Named through a per-thread cache.
 * Numbers are laid out from DecimalDigits by the pattern formatters, and a date pattern given a
 * number treats it as a serial date. Bulk paths work on UTF-8 with stack buffers:
 * IsCanonicalGeneralNumber copies stored decimals as they stand, GeneralNumberUtf8 writes doubles
 * through to_chars, and ReadPlainCell reads plain numbers without the general reader. The shared
 * TextConventions supply the decimal point, minus sign, formats and collator.
 */
#include <volibrary/text/celltextcodec.h>

#include <volibrary/text/numerictext.h>

#include "datepattern_p.h"
#include "decimaldigits_p.h"
#include "numberpattern_p.h"
#include "numerictext_p.h"
#include "textconventions_p.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace volibrary {

namespace {

using Internal::DecimalDigits;
using Internal::TextConventions;

// Order matters: IsDateName treats every name from GeneralDate onward as a date, and
// FormatNumber's double overload tests the same bound.
enum class Named {
    None, GeneralNumber, Currency, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
    GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime
};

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

bool IsDateName(Named named) { return named >= Named::GeneralDate; }

// "General Number": up to 15 significant digits, an exponent from 1E+15 and below 1E-04; exact
// numbers keep all their digits and never take an exponent.
QString GeneralNumber(const DecimalDigits& number, bool exact, const TextConventions& conventions)
{
    using namespace Internal;
    // Zero shows as "0" with no sign, negative zero included.
    if (number.IsZero())
        return QStringLiteral("0");
    QString text;
    if (number.negative)
        text += conventions.MinusSign();
    // The value is 0.digits × 10^pointPos, so digits "15" with pointPos 21 give exponent 20 and
    // the text "1.5E+20".
    const int exponent = number.pointPos - 1;
    if (!exact && (exponent >= 15 || exponent < -4)) {
        text += QChar(number.digits[0]);
        if (number.digits.size() > 1)
            text += conventions.DecimalPoint() + QString::fromLatin1(number.digits.c_str() + 1);
        text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        // The exponent is padded to two digits, so 1E-5 shows as "1E-05". Three-digit exponents
        // keep all their digits.
        text += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
        return text;
    }
    // Every stored digit past the point is kept. Digits "12345" with pointPos 2 give 3 decimals,
    // "12.345". Digits "5" with pointPos -2 give 3 decimals, "0.005".
    const int decimals = std::max(0, int(number.digits.size()) - number.pointPos);
    const FixedDigits fixed = RoundToFixed(number, decimals);
    text += fixed.whole.empty() ? QStringLiteral("0") : QString::fromLatin1(fixed.whole.c_str());
    if (!fixed.fraction.empty())
        text += conventions.DecimalPoint() + QString::fromLatin1(fixed.fraction.c_str());
    return text;
}

QString GeneralNumber(double value, const TextConventions& conventions)
{
    return GeneralNumber(Internal::ToDecimalDigits(value), false, conventions);
}

// The two ways GeneralNumberUtf8 writes the form of a finite value other than zero, with "." and
// "-" (the caller puts in the locale's). Both write at most 40 bytes.
//
// The quick way, for the forms without an exponent: when the shortest text that reads back as the
// value has at most fifteen significant digits, it is the form (every decimal of fifteen digits
// survives the trip through a double, so rounding the value to fifteen digits gives it back), and
// it is several times cheaper to write than the rounding. Returns 0 when the form takes an
// exponent.
std::size_t PlainGeneralDigits(double value, char* out)
{
    // These are the same bounds as General Number's exponent test: below 1E-04, or from 1E+15 up,
    // the form takes an exponent.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-4 || magnitude >= 1e15)
        return 0;
    // Without a precision, fixed notation gives the shortest text that reads back as the value.
    std::to_chars_result result = std::to_chars(out, out + 40, value, std::chars_format::fixed);
    if (result.ec == std::errc()) {
        int significant = 0;
        bool leading = true;
        // Digits are counted from the first non-zero one on, so "0.00012" counts 2 and "100000"
        // counts 6.
        for (const char* p = out; p != result.ptr; ++p) {
            if (*p >= '1' && *p <= '9')
                leading = false;
            if (!leading && *p >= '0' && *p <= '9')
                ++significant;
        }
        if (significant > 15)
            result.ec = std::errc::value_too_large;
    }
    if (result.ec != std::errc())
        result = std::to_chars(out, out + 40, value, std::chars_format::general, 15);
    // For example, 999999999999999.9 has 16 digits and rounds to "1e+15". That needs an exponent,
    // so the rounding way takes it.
    if (result.ec != std::errc() || std::find(out, result.ptr, 'e') != result.ptr)
        return 0; // rounding carried it to an exponent form
    return static_cast<std::size_t>(result.ptr - out);
}

// The rounding way, laid out as GeneralNumber lays out the value's fifteen digits: exponent forms
// ("1.5E+20", "1E-05") and values that rounding carries across the ends of the plain form.
std::size_t RoundedGeneralDigits(double value, char* out)
{
    // One leading digit and 14 decimals give 15 significant digits. "d." plus 14 digits plus
    // "e+308" fits in 21 bytes.
    char scientific[32]; // "d.dddddddddddddde+XXX"
    const std::to_chars_result result = std::to_chars(
        scientific, scientific + sizeof scientific, std::fabs(value), std::chars_format::scientific, 14);
    const char* e = std::find(scientific, result.ptr, 'e');
    int exponent = 0;
    // from_chars does not accept a leading "+", so it is skipped.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), result.ptr, exponent);
    char digits[16];
    int count = 0;
    for (const char* p = scientific; p != e; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    // Trailing zeros are trimmed, keeping at least one digit, so 1e20 gives the digits "1" and the
    // text "1E+20".
    while (count > 1 && digits[count - 1] == '0')
        --count;
    std::size_t n = 0;
    if (value < 0)
        out[n++] = '-';
    if (exponent >= 15 || exponent < -4) {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = '.';
            std::memcpy(out + n, digits + 1, std::size_t(count - 1));
            n += std::size_t(count - 1);
        }
        out[n++] = 'E';
        out[n++] = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            out[n++] = '0';
        // The exponent is written after the padding, and n is recomputed from where to_chars
        // stopped.
        n = std::size_t(std::to_chars(out + n, out + 40, magnitude).ptr - out);
    } else if (exponent >= 0) {
        // The whole part takes exponent + 1 digits, padded with zeros: digits "12" with exponent 3
        // give "1200", and digits "12345" with exponent 1 give "12.345".
        for (int i = 0; i <= exponent; ++i)
            out[n++] = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            out[n++] = '.';
            std::memcpy(out + n, digits + exponent + 1, std::size_t(count - exponent - 1));
            n += std::size_t(count - exponent - 1);
        }
    } else {
        // For exponent -4 and digits "1", three zeros follow "0.", giving "0.0001". This is how a
        // value just below 1E-04 that rounds up is written.
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exponent; --i)
            out[n++] = '0';
        std::memcpy(out + n, digits, std::size_t(count));
        n += std::size_t(count);
    }
    return n;
}

QString Currency(const DecimalDigits& number, const TextConventions& conventions)
{
    using namespace Internal;
    // Our own rounding and grouping on the decimal digits; the locale places symbol and sign.
    const FixedDigits fixed = RoundToFixed(number, 2);
    // With no whole digits a "0" leads. Grouping then puts a separator wherever a multiple of
    // three digits remains: "1234567" gives separators before positions 1 and 4, "1,234,567".
    QString text = fixed.whole.empty() ? QStringLiteral("0") : QString();
    const int n = int(fixed.whole.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            text += conventions.GroupSeparator();
        text += QChar(fixed.whole[size_t(i)]);
    }
    text += conventions.DecimalPoint();
    text += QString::fromLatin1(fixed.fraction.c_str());
    // The digits carry no sign; the negative flag lets the locale place the sign together with the
    // currency symbol.
    return conventions.CurrencyText(text, fixed.negative);
}

// General, long and short forms take the locale's formats. Medium forms use fixed patterns through
// the date-pattern writer, and any other name or custom pattern is written as given.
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

// A number as exact decimal digits (or a double's 15) with a numeric or named pattern.
QString FormatNumber(const DecimalDigits& number, bool exact, Named named, const QString& pattern,
                     const TextConventions& conventions)
{
    // Named numeric forms map to fixed patterns, and the three boolean names test only for zero.
    // Date names, and a custom pattern that reads only as a date, drop out of the switch to the
    // serial-date conversion below.
    switch (named) {
    case Named::GeneralNumber:
        return GeneralNumber(number, exact, conventions);
    case Named::Currency:
        return Currency(number, conventions);
    case Named::Fixed:
        return Internal::FormatNumberPattern(number, QStringLiteral("0.00"), conventions);
    case Named::Standard:
        return Internal::FormatNumberPattern(number, QStringLiteral("#,##0.00"), conventions);
    case Named::Percent:
        return Internal::FormatNumberPattern(number, QStringLiteral("0.00%"), conventions);
    case Named::Scientific:
        return Internal::FormatNumberPattern(number, QStringLiteral("0.00E+00"), conventions);
    case Named::YesNo:
        return !number.IsZero() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Named::TrueFalse:
        return !number.IsZero() ? QStringLiteral("True") : QStringLiteral("False");
    case Named::OnOff:
        return !number.IsZero() ? QStringLiteral("On") : QStringLiteral("Off");
    case Named::None:
        // A pattern that reads both as a number pattern and as a date pattern is taken as a number
        // pattern.
        if (!Internal::IsNumberPattern(pattern) && Internal::IsDatePattern(pattern))
            break;
        return Internal::FormatNumberPattern(number, pattern, conventions);
    default:
        break;
    }
    // A date pattern given a number: the number is a serial date.
    double value = 0.0;
    // The double is rebuilt from the digits as "0.<digits>e<pointPos>": digits "45" with pointPos
    // 5 give "0.45e5", which is 45000. Empty digits read as zero.
    const std::string text = std::string(number.negative ? "-" : "") + "0."
                             + (number.digits.empty() ? "0" : number.digits) + "e"
                             + std::to_string(number.pointPos);
    std::from_chars(text.data(), text.data() + text.size(), value);
    // When the value is not a date SerialToDate accepts, the number is shown in General Number
    // form instead.
    if (const auto date = SerialToDate(value))
        return FormatDate(*date, named, pattern, conventions);
    return GeneralNumber(number, exact, conventions);
}

QString FormatNumber(double value, Named named, const QString& pattern,
                     const TextConventions& conventions)
{
    // Date names and date-only patterns turn the double into a serial date directly, without first
    // reducing it to decimal digits.
    if (named == Named::None || named >= Named::GeneralDate) {
        // A date pattern given a number: the number is a serial date.
        if (named != Named::None || (!Internal::IsNumberPattern(pattern) && Internal::IsDatePattern(pattern))) {
            if (const auto date = SerialToDate(value))
                return FormatDate(*date, named, pattern, conventions);
            return GeneralNumber(value, conventions);
        }
    }
    return FormatNumber(Internal::ToDecimalDigits(value), false, named, pattern, conventions);
}

// The pattern's name, remembered for the last pattern: a column formats every cell with one.
Named CachedNamedPattern(const QString& pattern)
{
    thread_local QString last;
    thread_local Named named = Named::None;
    thread_local bool filled = false;
    // The filled flag makes the first call on each thread compute the name rather than trust the
    // empty initial values.
    if (!filled || last != pattern) {
        named = NamedPattern(pattern);
        last = pattern;
        filled = true;
    }
    return named;
}

// Plain stored decimals that "General Number" shows digit for digit: no "+", no leading zeros,
// no trailing fraction zeros, no exponent; for a double at most 15 significant digits and a size
// that needs no exponent. Database texts nearly always are such, and skipping the conversion for
// them is most of a load's formatting time.
bool IsCanonicalGeneralNumber(std::string_view t, bool exact)
{
    // For example, "123.45" and "0.0001" pass. "0123", "1.50", "-0", ".5", "1e5" and, for a
    // double, "0.00001" do not.
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    const std::size_t intDigits = i - intStart;
    // For a double, more than 15 whole digits would take the exponent form.
    if (intDigits == 0 || (!exact && intDigits > 15))
        return false;
    if (intDigits > 1 && t[intStart] == '0')
        return false;
    const bool zeroInt = intDigits == 1 && t[intStart] == '0';
    std::size_t significant = zeroInt ? 0 : intDigits;
    // A whole number passes unless it is "-0": intStart of 1 means a minus came first, and General
    // Number shows zero unsigned.
    if (i == t.size())
        return !(zeroInt && intStart == 1); // "-0" becomes "0"
    if (t[i] != '.')
        return false;
    ++i;
    const std::size_t fracStart = i;
    std::size_t leadingZeros = 0;
    bool seenDigit = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        if (zeroInt && !seenDigit && t[i] == '0')
            ++leadingZeros;
        else {
            seenDigit = true;
            ++significant;
        }
        ++i;
    }
    // A trailing point, a trailing fraction zero, any other character, or a fraction of zeros only
    // (as in "0.0") all fail.
    if (i != t.size() || i == fracStart || t.back() == '0' || !seenDigit)
        return false;
    // Three leading fraction zeros at most mean an exponent of -4 or more. "0.0001" is the
    // smallest plain form; one more zero would take "E-05".
    return exact || (significant <= 15 && leadingZeros <= 3);
}

bool IsDateKind(Named named, const QString& pattern)
{
    if (named != Named::None)
        return IsDateName(named);
    return !Internal::IsNumberPattern(pattern) && Internal::IsDatePattern(pattern);
}


// A short UTF-8 text widened into a stack buffer, so reading a cell allocates nothing. Longer
// texts and ones with characters beyond the basic plane take a QString.
class Utf16Buffer
{
public:
    // Texts longer than 96 bytes go to the fallback. Up to that size, each 1-, 2- or 3-byte
    // sequence gives one UTF-16 unit, so the text always fits. A 4-byte lead, a stray continuation
    // byte or a sequence cut short at the end also take the fallback.
    explicit Utf16Buffer(std::string_view utf8)
    {
        if (utf8.size() > sizeof m_units / sizeof m_units[0]) {
            Fallback(utf8);
            return;
        }
        qsizetype n = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                m_units[n++] = char16_t(c);
                ++i;
            } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
                m_units[n++] = char16_t(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
                i += 2;
            } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
                m_units[n++] = char16_t(((c & 0x0F) << 12)
                                        | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6)
                                        | (static_cast<unsigned char>(utf8[i + 2]) & 0x3F));
                i += 3;
            } else {
                Fallback(utf8);
                return;
            }
        }
        // The view points into this object's own storage, so it is valid only while the object
        // lives.
        m_view = QStringView(m_units, n);
    }

    QStringView View() const { return m_view; }

private:
    void Fallback(std::string_view utf8)
    {
        m_string = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        m_view = m_string;
    }

    char16_t m_units[96];
    QString m_string;
    QStringView m_view;
};

// Plain ASCII "[-]digits[<point>digits]" in the locale's decimal point: the usual number cell,
// read without the general reader. Anything else (grouping, currency, signs...) is left to it.
std::optional<double> ReadPlainCell(std::string_view text, char point)
{
    // At most 40 characters, so the minus, digits and point fit in the 48-byte buffer.
    if (text.empty() || text.size() > 40)
        return std::nullopt;
    // Powers of ten a double holds exactly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExact = std::uint64_t(1) << 53;
    char buffer[48];
    std::size_t n = 0;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    // The minus is copied so the from_chars path below reads a signed text.
    if (negative)
        buffer[n++] = text[i++];
    bool digits = false;
    bool pointSeen = false;
    // The digits as one integer and the count of them after the point, while that integer stays
    // below 2^53: such a number is that integer over a power of ten, both exact doubles, and one
    // correctly rounded division gives the very value from_chars reads.
    std::uint64_t mantissa = 0;
    std::size_t decimals = 0;
    bool exact = true;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            buffer[n++] = c;
            mantissa = mantissa * 10 + std::uint64_t(c - '0');
            // Once the mantissa reaches 2^53, exact stays false. Any later wrapping of the
            // mantissa does not matter, since it is then never used.
            exact = exact && mantissa < kExact;
            decimals += pointSeen ? 1 : 0;
        } else if (c == point && !pointSeen) {
            pointSeen = true;
            buffer[n++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // "12.5" gives mantissa 125 and 1 decimal: 125 / 1e1 = 12.5. More than 22 decimals, or a
    // mantissa not held exactly, goes to from_chars.
    if (exact && decimals < std::size(kPowers)) {
        const double value = double(mantissa) / kPowers[decimals];
        return negative ? -value : value;
    }
    double value = 0;
    // The buffer always uses ".", whatever the locale's point, because from_chars reads only that.
    const auto [end, ec] = std::from_chars(buffer, buffer + n, value);
    if (ec != std::errc() || end != buffer + n)
        return std::nullopt;
    return value;
}

// The out string is assigned, so its earlier contents are replaced, not kept.
void AppendUtf8(std::string& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    out.assign(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

CellTextCodec::CellTextCodec(const QLocale& locale)
    : m_locale(locale), m_conventions(TextConventions::Shared(locale))
{
}

QChar CellTextCodec::DecimalPoint() const { return m_conventions->DecimalPoint(); }

QChar CellTextCodec::MinusSign() const { return m_conventions->MinusSign(); }

// Empty texts and empty patterns come back unchanged. A text that reads as a number is formatted
// under the pattern. A text that reads as a date is formatted only under a date pattern or name,
// and anything else is returned as it was.
QString CellTextCodec::Format(const QString& text, const QString& pattern) const
{
    if (pattern.isEmpty() || text.isEmpty())
        return text;
    const TextConventions& conventions = *m_conventions;
    const Named named = CachedNamedPattern(pattern);
    if (const auto number = Internal::ReadNumericText(text, conventions))
        return FormatNumber(*number, named, pattern, conventions);
    if (const auto date = ReadDate(text)) {
        if (IsDateKind(named, pattern))
            return FormatDate(*date, named, pattern, conventions);
    }
    return text;
}

QString CellTextCodec::Format(double value, const QString& pattern) const
{
    const TextConventions& conventions = *m_conventions;
    // Infinity and NaN give an empty text; with no pattern a number shows in General Number form.
    if (!std::isfinite(value))
        return QString();
    if (pattern.isEmpty())
        return GeneralNumber(value, conventions);
    return FormatNumber(value, CachedNamedPattern(pattern), pattern, conventions);
}

QString CellTextCodec::Format(const DateTimeValue& value, const QString& pattern) const
{
    const TextConventions& conventions = *m_conventions;
    const Named named = CachedNamedPattern(pattern);
    // A date under an empty or numeric pattern falls back to the general date form.
    if (pattern.isEmpty() || !IsDateKind(named, pattern))
        return Internal::FormatGeneralDate(value, conventions);
    return FormatDate(value, named, pattern, conventions);
}

QString CellTextCodec::FormatVariant(const QVariant& value, const QString& pattern) const
{
    // Values that NumberOfVariant yields a number for are taken first. Dates, times and date-times
    // follow, and all other types format their string form.
    if (value.isNull() || !value.isValid())
        return QString();
    if (const auto number = NumberOfVariant(value))
        return Format(*number, pattern);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Format(DateTimeValue{value.toDate(), QTime(0, 0)}, pattern);
    case QMetaType::QTime:
        // A time on its own is given the date 1899-12-30 as its day part.
        return Format(DateTimeValue{QDate(1899, 12, 30), value.toTime()}, pattern);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return Format(DateTimeValue{dateTime.date(), dateTime.time()}, pattern);
    }
    default:
        return Format(value.toString(), pattern);
    }
}

// Returns false only when the stored text is not a decimal the parser accepts. Digits::Exact keeps
// every stored digit; otherwise the number is treated as a double of 15 significant digits.
bool CellTextCodec::FormatStored(std::string_view stored, const QString& pattern, Digits digits,
                                 std::string& out) const
{
    const TextConventions& conventions = *m_conventions;
    const bool exact = digits == Digits::Exact;
    const Named named = CachedNamedPattern(pattern);
    // Stored text already in General Number form is copied byte for byte, which skips parsing and
    // rounding.
    if (named == Named::GeneralNumber && IsCanonicalGeneralNumber(stored, exact)) {
        // Digit for digit: only the decimal point and the minus sign take the locale's form.
        out.clear();
        for (const char c : stored) {
            if (c == '.')
                out += conventions.DecimalPointUtf8();
            else if (c == '-')
                out += conventions.MinusSignUtf8();
            else
                out.push_back(c);
        }
        return true;
    }
    std::optional<DecimalDigits> number = Internal::ParseDecimalDigits(stored);
    if (!number)
        return false;
    // The rounding gives a non-exact number the same 15 digits a double would show.
    if (!exact && int(number->digits.size()) > 15)
        *number = Internal::RoundToSignificant(*number, 15);
    AppendUtf8(out, FormatNumber(*number, exact, named, pattern, conventions));
    return true;
}

// Writes no bytes for a non-finite value and "0" for zero, negative zero included. The 40-byte
// bound holds before the locale's signs go in, so a point or minus that takes several UTF-8 bytes
// makes the result longer.
std::size_t CellTextCodec::GeneralNumberUtf8(double value, char* out) const
{
    if (!std::isfinite(value))
        return 0;
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }
    char plain[40];
    std::size_t n = PlainGeneralDigits(value, plain);
    if (n == 0)
        n = RoundedGeneralDigits(value, plain);
    // The locale's decimal point and minus sign (the "-" of an exponent stays as it is).
    const std::string& point = m_conventions->DecimalPointUtf8();
    const std::string& minus = m_conventions->MinusSignUtf8();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = plain[i];
        // Only a minus in the first position is the sign. The "-" of an exponent, as in "1E-05",
        // stays ASCII.
        const std::string* sign = c == '.' ? &point : (c == '-' && i == 0 ? &minus : nullptr);
        if (sign == nullptr) {
            out[length++] = c;
        } else {
            std::memcpy(out + length, sign->data(), sign->size());
            length += sign->size();
        }
    }
    return length;
}

std::optional<double> CellTextCodec::ReadNumber(QStringView text) const
{
    return Internal::ReadNumericText(text, *m_conventions);
}

std::optional<double> CellTextCodec::ReadNumber(std::string_view utf8) const
{
    if (utf8.empty())
        return std::nullopt;
    const QChar point = m_conventions->DecimalPoint();
    // The plain fast path needs a single-byte decimal point to compare bytes against. Other texts
    // are widened and read by the general reader.
    if (point.unicode() < 0x80) {
        if (auto plain = ReadPlainCell(utf8, char(point.unicode())))
            return plain;
    }
    const Utf16Buffer text(utf8);
    return Internal::ReadNumericText(text.View(), *m_conventions);
}

// Gives the number in "." form. A plain cell is copied with its point replaced, so "1234,5" in a
// comma locale becomes "1234.5". Other readable numbers are written as the shortest text that
// reads back as the value. Non-numbers and infinite values give false and an empty out.
bool CellTextCodec::PlainNumber(std::string_view utf8, std::string& out) const
{
    out.clear();
    const QChar point = m_conventions->DecimalPoint();
    if (point.unicode() < 0x80 && ReadPlainCell(utf8, char(point.unicode()))) {
        out.assign(utf8.data(), utf8.size());
        if (point != u'.') {
            for (char& c : out) {
                if (c == char(point.unicode()))
                    c = '.';
            }
        }
        return true;
    }
    const std::optional<double> value = ReadNumber(utf8);
    if (!value || !std::isfinite(*value))
        return false;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value);
    if (ec != std::errc())
        return false;
    out.assign(buffer, end);
    return true;
}

std::optional<DateTimeValue> CellTextCodec::ReadDate(std::string_view utf8) const
{
    const auto digits = [&utf8](std::size_t at, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (utf8[i] < '0' || utf8[i] > '9')
                return false;
            value = value * 10 + (utf8[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test runs before any index, so all positions read are inside the text. Only
    // "yyyy-mm-dd", optionally followed by a space or "T" and "hh:mm:ss", is read here.
    if ((utf8.size() == 10 || (utf8.size() == 19 && (utf8[10] == ' ' || utf8[10] == 'T')))
        && utf8[4] == '-' && utf8[7] == '-' && digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day)
        && (utf8.size() == 10
            || (utf8[13] == ':' && utf8[16] == ':' && digits(11, 2, hour) && digits(14, 2, minute)
                && digits(17, 2, second)))) {
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        // An out-of-range month, day or time is not rejected outright: it falls through to the
        // locale-aware reader below.
        if (date.isValid() && time.isValid())
            return DateTimeValue{date, time};
    }
    return ReadDate(QStringView(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
}

QCollatorSortKey CellTextCodec::SortKey(const QString& text) const
{
    // Keys and comparisons come from the same locale collator, so sorting by key agrees with
    // CompareText.
    return m_conventions->Collator().sortKey(text);
}

int CellTextCodec::CompareText(const QString& a, const QString& b) const
{
    return m_conventions->Collator().compare(a, b);
}

std::optional<DateTimeValue> CellTextCodec::ReadDate(QStringView text) const
{
    return ParseDateText(text, m_locale);
}

} // namespace volibrary
