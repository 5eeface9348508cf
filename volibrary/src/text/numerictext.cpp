/*
 * Decides whether a text is a number in a locale's conventions and reads its value. NumericReader
 * walks the text once with one position. It accepts blanks, an optional opening bracket, the
 * currency symbol, one sign, and then either a "&H" hexadecimal amount or a decimal amount with
 * the locale's point, grouping and an exponent. It then requires that only blanks remain.
 * ReadNumericText builds a new reader per call, and ParseNumericText and IsNumericText supply its
 * conventions from a QLocale. NumberOfVariant separately turns numeric and boolean QVariants into
 * doubles.
 */
#include <volibrary/text/numerictext.h>

#include "numerictext_p.h"
#include "textconventions_p.h"

#include <QVariant>

#include <charconv>
#include <cmath>
#include <string>

namespace volibrary {

namespace {

using Internal::TextConventions;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Besides space and tab, no-break space (U+00A0) and narrow no-break space (U+202F) count as
// blanks.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x202F); }

class NumericReader
{
public:
    NumericReader(QStringView text, const TextConventions& conventions)
        : m_text(text), m_conventions(conventions)
    {
    }

    std::optional<double> Read()
    {
        SkipBlanks();
        // The bracket may come before the currency, so "($5)" reads -5. A sign inside the
        // brackets, as in "(-5)", is refused below.
        if (m_pos < m_text.size() && m_text[m_pos] == u'(') {
            // A bracketed amount is negative; no sign inside.
            ++m_pos;
            m_bracketed = true;
        }
        SkipBlanks();
        // The currency symbol may stand before the sign ("$-5"), after it ("-$5") or after the
        // amount ("5 $").
        const bool currencyFirst = SkipCurrency();
        SkipBlanks();
        ReadSign();
        SkipBlanks();
        if (!currencyFirst && SkipCurrency()) {
            SkipBlanks();
            // "$-5" is as valid as "-$5", but only one sign.
            if (!m_signSeen)
                ReadSign();
        }
        if (m_bracketed && m_signSeen)
            return std::nullopt;

        std::optional<double> magnitude;
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == u'&'
            && (m_text[m_pos + 1] == u'H' || m_text[m_pos + 1] == u'h')) {
            // A sign may come before "&H", so "-&HFF" reads -255.
            m_pos += 2;
            magnitude = ReadHex();
        } else {
            magnitude = ReadDecimal();
        }
        if (!magnitude)
            return std::nullopt;

        SkipBlanks();
        if (!currencyFirst && SkipCurrency())
            SkipBlanks();
        if (m_bracketed) {
            if (m_pos >= m_text.size() || m_text[m_pos] != u')')
                return std::nullopt;
            ++m_pos;
            SkipBlanks();
        }
        if (m_pos != m_text.size())
            return std::nullopt;
        // A bracket and a minus both negate the magnitude.
        return (m_negative || m_bracketed) ? -*magnitude : *magnitude;
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    bool SkipCurrency()
    {
        const QString& symbol = m_conventions.CurrencySymbol();
        // An empty currency symbol never matches. The comparison ignores case.
        if (symbol.isEmpty() || !m_text.mid(m_pos).startsWith(symbol, Qt::CaseInsensitive))
            return false;
        m_pos += symbol.size();
        return true;
    }

    void ReadSign()
    {
        if (m_pos >= m_text.size() || m_signSeen)
            return;
        const QChar c = m_text[m_pos];
        // ASCII plus and minus, the locale's minus sign and U+2212 are all signs. Every one of
        // them except '+' makes the value negative.
        if (c == u'+' || c == u'-' || c == m_conventions.MinusSign() || c == QChar(0x2212)) {
            m_negative = c != u'+';
            m_signSeen = true;
            ++m_pos;
        }
    }

    std::optional<double> ReadHex()
    {
        double value = 0.0;
        bool any = false;
        for (; m_pos < m_text.size(); ++m_pos) {
            const int digit = HexDigit(m_text[m_pos]);
            if (digit < 0)
                break;
            value = value * 16.0 + digit;
            any = true;
        }
        if (!any || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    std::optional<double> ReadDecimal()
    {
        const QChar point = m_conventions.DecimalPoint();
        std::string ascii;
        ascii.reserve(32);
        bool digits = false;
        // Thousands separators count only where they really group: the first group has one to
        // three digits and no leading zero, and every separator is followed by exactly three
        // digits. Where "." groups (de, da, tr, it, es, nl, pt-BR) this keeps "0.5", "-0.001"
        // and "05.01.2024" from reading as 5, -1 and 5012024.
        int run = 0;
        bool leadingZero = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (IsDigit(c)) {
                if (!digits)
                    leadingZero = c == u'0';
                ascii.push_back(char(c.unicode()));
                digits = true;
                ++run;
                ++m_pos;
            } else if (digits && m_conventions.IsGroupSeparator(c) && ThreeDigitGroupAt(m_pos + 1)
                       && (m_grouped ? run == 3 : (run <= 3 && !leadingZero))) {
                m_grouped = true;
                run = 0;
                ++m_pos;
            } else {
                break;
            }
        }
        // The locale's point is written as '.' for from_chars. A point with no digits after it
        // still reads, so "5," gives 5 where ',' is the point.
        if (m_pos < m_text.size() && m_text[m_pos] == point) {
            ascii.push_back('.');
            ++m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
                ascii.push_back(char(m_text[m_pos].unicode()));
                digits = true;
                ++m_pos;
            }
        }
        if (!digits)
            return std::nullopt;
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            qsizetype pos = m_pos + 1;
            std::string exponent = "e";
            if (pos < m_text.size() && (m_text[pos] == u'+' || m_text[pos] == u'-')) {
                exponent.push_back(char(m_text[pos].unicode()));
                ++pos;
            }
            bool expDigits = false;
            while (pos < m_text.size() && IsDigit(m_text[pos])) {
                exponent.push_back(char(m_text[pos].unicode()));
                expDigits = true;
                ++pos;
            }
            // An exponent letter without digits makes the whole text invalid, so "5e" is not a
            // number.
            if (!expDigits)
                return std::nullopt;
            ascii += exponent;
            m_pos = pos;
        }
        double value = 0.0;
        const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
        // On overflow or underflow, an "e-" anywhere or a leading '0' or '.' counts as tiny. So
        // "1e-400" gives 0, while "1e400" is not a number.
        if (result.ec == std::errc::result_out_of_range) {
            // Too small to hold is still a number (zero); too large to hold is not one.
            const bool tiny = ascii.find("e-") != std::string::npos || ascii.front() == '0'
                              || ascii.front() == '.';
            return tiny ? std::optional<double>(0.0) : std::nullopt;
        }
        if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()
            || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    bool ThreeDigitGroupAt(qsizetype pos) const
    {
        // True when exactly three digits start at pos and no fourth digit follows, so "1.2345" is
        // not grouped.
        if (pos + 3 > m_text.size())
            return false;
        for (qsizetype i = pos; i < pos + 3; ++i)
            if (!IsDigit(m_text[i]))
                return false;
        return pos + 3 == m_text.size() || !IsDigit(m_text[pos + 3]);
    }

    QStringView m_text;
    const TextConventions& m_conventions;
    // Once one separator has grouped, every later group must be exactly three digits long.
    bool m_grouped = false;
    qsizetype m_pos = 0;
    bool m_bracketed = false;
    bool m_negative = false;
    bool m_signSeen = false;
};

} // namespace

namespace Internal {

std::optional<double> ReadNumericText(QStringView text, const TextConventions& conventions)
{
    // An empty text is not a number, not even zero.
    if (text.isEmpty())
        return std::nullopt;
    // A text that is a date is never a number: the grouping rule sees to that where the date
    // separator also groups digits (no day or month has three digits after a separator).
    return NumericReader(text, conventions).Read();
}

} // namespace Internal

std::optional<double> ParseNumericText(QStringView text, const QLocale& locale)
{
    return Internal::ReadNumericText(text, TextConventions::For(locale));
}

bool IsNumericText(QStringView text, const QLocale& locale)
{
    return ParseNumericText(text, locale).has_value();
}

std::optional<double> NumberOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

} // namespace volibrary
