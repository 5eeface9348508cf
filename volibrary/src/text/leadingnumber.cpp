/*
 * Reads the number at the start of a text and ignores whatever follows, returning 0.0 when no
 * number starts it. Blanks and tabs are skipped first. "&H" switches to hexadecimal digits read by
 * ReadHex. Otherwise the sign, digits, point and optional exponent are copied into an ASCII string
 * and converted with from_chars, so the point is always '.'.
 */
#include <volibrary/text/leadingnumber.h>

#include <charconv>
#include <cmath>
#include <string>

namespace volibrary {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

double ReadHex(QStringView text, qsizetype pos)
{
    double value = 0.0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexValue(text[pos].unicode());
        if (digit < 0)
            break;
        // Digits accumulate in a double. A value too large for a double becomes infinite and is
        // reported as 0.0, and "&H" with no digits also gives 0.0.
        value = value * 16.0 + digit;
    }
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

double LeadingNumber(QStringView text)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    // "&H" must follow the blanks directly. A sign in front, as in "-&HFF", leaves no mantissa
    // digits and reads 0.
    if (pos + 1 < size && text[pos] == u'&' && (text[pos + 1] == u'H' || text[pos + 1] == u'h'))
        return ReadHex(text, pos + 2);

    // Collect the longest prefix that forms a number into plain ASCII, then convert it with
    // from_chars, which never looks at the C library's locale.
    std::string number;
    number.reserve(32);
    bool negative = false;
    if (pos < size && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    bool mantissaDigits = false;
    while (pos < size && IsDigit(text[pos].unicode())) {
        number.push_back(char(text[pos].unicode()));
        mantissaDigits = true;
        ++pos;
    }
    if (pos < size && text[pos] == u'.') {
        number.push_back('.');
        ++pos;
        while (pos < size && IsDigit(text[pos].unicode())) {
            number.push_back(char(text[pos].unicode()));
            mantissaDigits = true;
            ++pos;
        }
    }
    // A lone sign or point, or text such as "abc", gives 0.0.
    if (!mantissaDigits)
        return 0.0;
    if (pos < size) {
        const char16_t e = text[pos].unicode();
        // 'd' and 'D' are accepted as exponent letters and rewritten as 'e', so "1.5D3" reads
        // 1500. A letter with no exponent digits is left out, so "12e" reads 12.
        if (e == u'e' || e == u'E' || e == u'd' || e == u'D') {
            qsizetype expPos = pos + 1;
            std::string exponent = "e";
            if (expPos < size && (text[expPos] == u'+' || text[expPos] == u'-')) {
                exponent.push_back(char(text[expPos].unicode()));
                ++expPos;
            }
            bool expDigits = false;
            while (expPos < size && IsDigit(text[expPos].unicode())) {
                exponent.push_back(char(text[expPos].unicode()));
                expDigits = true;
                ++expPos;
            }
            if (expDigits)
                number += exponent;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out-of-range results in either direction give 0.0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    // The sign is applied after conversion because number holds only the magnitude.
    return negative ? -value : value;
}

} // namespace volibrary
