#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace volibrary::Internal {

// A double as the decimal digits the user expects to see: at most 15 significant digits (what a
// double holds reliably), so 2.675 rounds to 2.68 as written and not to the binary 2.67499...
struct DecimalDigits
{
    bool negative = false;
    std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
    int pointPos = 0;    // value = 0.digits x 10^pointPos (digits before the decimal point)

    bool IsZero() const { return digits.empty(); }
};

DecimalDigits ToDecimalDigits(double value, int significantDigits = 15);

// Every digit of a number written in the fixed interchange form of stored values and SQL:
// "[+|-]digits[.digits][e|E[+|-]digits]" ("-12", "1234.50", "1e+20"). Nothing for other texts.
std::optional<DecimalDigits> ParseDecimalDigits(std::string_view text);

// The number rounded to a fixed count of decimals, halves away from zero.
struct FixedDigits
{
    bool negative = false;
    std::string whole;     // no leading zeros; empty when the whole part is zero
    std::string fraction;  // exactly the requested count of digits

    bool IsZero() const
    {
        return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

FixedDigits RoundToFixed(const DecimalDigits& number, int decimals);

// Rounds to a count of significant digits (halves away from zero); the point moves on a carry.
DecimalDigits RoundToSignificant(const DecimalDigits& number, int significantDigits);

} // namespace volibrary::Internal
