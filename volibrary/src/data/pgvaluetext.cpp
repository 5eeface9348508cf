#include "pgvaluetext.h"

#include "valuetext.h"

#include <charconv>

namespace volibrary::data::internal {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& value)
{
    if (pos + digits > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return true;
}

// "Y-MM-DD[ HH:MM:SS[.ffffff][+zz[:mm]]]" as the ISO DateStyle writes dates and timestamps,
// with years of four digits or more. BC dates and anything else are left to the caller.
bool ParseIsoDateTime(std::string_view text, int (&part)[6], bool& hasTime)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    if (pos < 4 || pos > 9)
        return false;
    std::size_t at = 0;
    if (!ReadNumber(text, at, pos, part[0]) || at >= text.size() || text[at] != '-')
        return false;
    ++at;
    if (!ReadNumber(text, at, 2, part[1]) || at >= text.size() || text[at] != '-')
        return false;
    ++at;
    if (!ReadNumber(text, at, 2, part[2]))
        return false;
    hasTime = false;
    part[3] = part[4] = part[5] = 0;
    if (at == text.size())
        return true;
    if (text[at] != ' ')
        return false;
    ++at;
    if (!ReadNumber(text, at, 2, part[3]) || at >= text.size() || text[at++] != ':' || !ReadNumber(text, at, 2, part[4])
        || at >= text.size() || text[at++] != ':' || !ReadNumber(text, at, 2, part[5]))
        return false;
    hasTime = true;
    // Fractions of a second and the zone offset are not shown (the value is in the session's
    // time zone already).
    for (; at < text.size(); ++at)
        if (!(IsDigit(text[at]) || text[at] == '.' || text[at] == '+' || text[at] == '-' || text[at] == ':'))
            return false;
    return true;
}

} // namespace

void PgValueText::Append(std::string& out, Conversion conversion, std::string_view text, DateTextForm& dates)
{
    switch (conversion) {
    case Conversion::Copy:
        out.append(text);
        return;
    case Conversion::Double: {
        // The server writes the shortest exact digits; the shown form is the data layer's one
        // (plain notation for everyday magnitudes).
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            AppendDouble(out, value);
        else
            out.append(text);
        return;
    }
    case Conversion::Decimal:
        AppendDecimalText(out, text);
        return;
    case Conversion::Money: {
        // Money comes formatted by the server's lc_monetary ("$1,234.50", "-$0.75"); the number
        // is kept.
        char digits[64];
        std::size_t n = 0;
        for (const char c : text)
            if ((IsDigit(c) || c == '-' || c == '.') && n < sizeof digits)
                digits[n++] = c;
        AppendDecimalText(out, std::string_view(digits, n));
        return;
    }
    case Conversion::Boolean:
        AppendBoolean(out, !text.empty() && text[0] == 't');
        return;
    case Conversion::Date:
    case Conversion::Timestamp: {
        int part[6];
        bool hasTime = false;
        if (!ParseIsoDateTime(text, part, hasTime)) {
            // 'infinity', '-infinity' and BC dates: the server's own words, which no date form
            // can carry.
            out.append(text);
            return;
        }
        if (hasTime)
            dates.AppendDateTime(out, part[0], part[1], part[2], part[3], part[4], part[5]);
        else
            dates.AppendDate(out, part[0], part[1], part[2]);
        return;
    }
    case Conversion::Time:
        dates.AppendDateText(out, text);
        return;
    case Conversion::Bytea: {
        // "\x00ff10" (bytea_output = hex): the digits, upper case.
        if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') {
            out.append(text);
            return;
        }
        const std::size_t start = out.size();
        out.append(text.substr(2));
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] >= 'a' && out[i] <= 'f')
                out[i] = char(out[i] - 'a' + 'A');
        return;
    }
    }
}

} // namespace volibrary::data::internal
