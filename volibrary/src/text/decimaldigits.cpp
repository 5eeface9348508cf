/*
 * Converts doubles and interchange text into a sign, a string of significant digits and a point
 * position, and rounds that form either to a fixed count of decimals or to a count of significant
 * digits. ToDecimalDigits and ParseDecimalDigits build a DecimalDigits. RoundToFixed and
 * RoundToSignificant read one. Both rounders round halves away from zero by carrying through the
 * shared Increment helper. The builders strip trailing zeros and clear the sign of a zero, so a
 * zero never prints as negative.
 */
#include "decimaldigits_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace volibrary::Internal {

DecimalDigits ToDecimalDigits(double value, int significantDigits)
{
    DecimalDigits number;
    // NaN, the infinities and zero all give the default value: empty digits, point position 0, not
    // negative.
    if (!std::isfinite(value) || value == 0.0)
        return number;
    number.negative = value < 0;
    char buffer[64];
    // Scientific form with significantDigits - 1 decimals gives exactly significantDigits mantissa
    // digits, already rounded by to_chars. For example, 2.675 with 15 digits gives
    // "2.67500000000000e+00".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significantDigits - 1);
    const std::string text(buffer, result.ptr); // "d.ddddde+XX"
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    // atoi reads the signed exponent that follows the 'e'.
    const int exponent = std::atoi(text.c_str() + e + 1);
    const auto last = mantissa.find_last_not_of('0');
    // Trailing zeros are dropped, so "267500000000000" becomes "2675". An all-zero mantissa leaves
    // the digits empty.
    number.digits = last == std::string::npos ? std::string() : mantissa.substr(0, last + 1);
    // One mantissa digit stands before the point. So 2.675, whose exponent is 0, gets pointPos 1,
    // meaning 0.2675 x 10^1.
    number.pointPos = exponent + 1;
    if (number.digits.empty())
        number.negative = false;
    return number;
}

std::optional<DecimalDigits> ParseDecimalDigits(std::string_view text)
{
    DecimalDigits number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        number.negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    digits.reserve(text.size());
    int wholeDigits = 0;
    bool any = false;
    // Leading zeros of the whole part are skipped but still mark a digit as seen, so "000" parses
    // as zero.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
        if (digits.empty() && text[i] == '0')
            continue; // leading zeros of the whole part
        digits.push_back(text[i]);
        ++wholeDigits;
    }
    int pointPos = wholeDigits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
            // For "0.05", the whole part adds nothing and pointPos starts at 0. The zero after the
            // point lowers it to -1, and the digits are "5": 0.5 x 10^-1.
            if (digits.empty() && text[i] == '0') {
                --pointPos; // zeros right after the point only move it
                continue;
            }
            digits.push_back(text[i]);
        }
    }
    // A sign or point with no digit, such as "-", "." or "e5", is not a number.
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        int exponent = 0;
        bool expDigits = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            expDigits = true;
            // Exponent digits are still consumed once the value reaches 100000, but they stop
            // accumulating, so the int cannot overflow.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (!expDigits)
            return std::nullopt;
        pointPos += negativeExponent ? -exponent : exponent;
    }
    // Any trailing character, blanks included, rejects the whole text.
    if (i != text.size())
        return std::nullopt;
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
    number.digits = std::move(digits);
    // A zero keeps pointPos 0 whatever exponent was written, so all zeros share one
    // representation.
    number.pointPos = number.digits.empty() ? 0 : pointPos;
    if (number.digits.empty())
        number.negative = false;
    return number;
}

namespace {

// Adds one to a digit string; returns true when it grew by a leading "1".
bool Increment(std::string& digits)
{
    // Carries from the last digit: "199" becomes "200". "99" becomes "00" and then gains a leading
    // "1", giving "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

} // namespace

FixedDigits RoundToFixed(const DecimalDigits& number, int decimals)
{
    FixedDigits fixed;
    fixed.negative = number.negative;
    // A negative decimal count acts as zero.
    decimals = std::max(decimals, 0);
    // Digit i of `digits` stands at the place 10^(pointPos - 1 - i). Build the places from the
    // highest whole place down to 10^-decimals, then round on the first dropped place.
    const int wholeCount = std::max(number.pointPos, 0);
    const auto digitAt = [&number](int i) {
        return (i >= 0 && i < int(number.digits.size())) ? number.digits[size_t(i)] : '0';
    };
    std::string all;
    all.reserve(size_t(wholeCount + decimals) + 1);
    // For digits "2675", pointPos 1 and 2 decimals, wholeCount is 1 and places 0, -1 and -2 read
    // digits 0 to 2, giving "267". Digit 3 ('5') then rounds this to "268", which splits into
    // whole "2" and fraction "68".
    for (int place = wholeCount - 1; place >= -decimals; --place)
        all.push_back(digitAt(number.pointPos - 1 - place));
    // digitAt returns '0' past the stored digits, so a value with no more digits than places never
    // rounds up.
    if (digitAt(number.pointPos + decimals) >= '5')
        Increment(all);
    // The fraction is always the last `decimals` characters, so a carry's new leading "1"
    // lengthens only the whole part. For example, 0.999 with 2 decimals turns "99" into "100":
    // whole "1", fraction "00".
    const size_t fractionStart = all.size() - size_t(decimals);
    fixed.whole = all.substr(0, fractionStart);
    fixed.fraction = all.substr(fractionStart);
    const auto firstNonZero = fixed.whole.find_first_not_of('0');
    fixed.whole = firstNonZero == std::string::npos ? std::string() : fixed.whole.substr(firstNonZero);
    // For -0.004 with 2 decimals, there are no whole places, the fraction is "00" and the rounding
    // digit is '4'. The result is zero, so the sign is dropped.
    if (fixed.IsZero())
        fixed.negative = false;
    return fixed;
}

DecimalDigits RoundToSignificant(const DecimalDigits& number, int significantDigits)
{
    DecimalDigits rounded = number;
    // A zero, or a number already within the limit, is returned unchanged.
    if (number.IsZero() || int(number.digits.size()) <= significantDigits)
        return rounded;
    rounded.digits = number.digits.substr(0, size_t(significantDigits));
    // For "9996" to 3 digits, "999" plus the '6' carries to "1000". The point moves one place
    // right and the extra last digit is removed, giving "100", which trimming then reduces to "1".
    if (number.digits[size_t(significantDigits)] >= '5' && Increment(rounded.digits)) {
        rounded.pointPos += 1;
        rounded.digits.pop_back();
    }
    const auto last = rounded.digits.find_last_not_of('0');
    rounded.digits = last == std::string::npos ? std::string() : rounded.digits.substr(0, last + 1);
    return rounded;
}

} // namespace volibrary::Internal
