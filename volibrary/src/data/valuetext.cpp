/*
 * Writes database values as text onto the end of a std::string: integers and doubles through
 * std::to_chars, bytes as hexadecimal, UTF-16 as UTF-8, and dates and times. DateTextForm chooses
 * once, when constructed, between fixed ISO digits and a CellTextCodec's General Date form. Its
 * Append methods then use the codec only for valid fields and otherwise write the digits, and
 * AppendDateText parses ISO-like text into those fields first.
 */
#include "valuetext.h"

#include <volibrary/text/celltextcodec.h>

#include <QLocale>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace volibrary::data::internal {

namespace {

// Writes only the last two digits, so 7 gives "07".
void AppendTwoDigits(std::string& out, int value)
{
    out.push_back(char('0' + (value / 10) % 10));
    out.push_back(char('0' + value % 10));
}

// 5 gives "0005", -44 gives "-0044" and 12345 stays "12345".
void AppendYear(std::string& out, int year)
{
    if (year < 0) {
        out.push_back('-');
        year = -year;
    }
    // At least four digits; a year past 9999 (PostgreSQL's dates run to 5874897) keeps all.
    if (year >= 10000) {
        AppendInteger(out, year);
        return;
    }
    out.push_back(char('0' + (year / 1000) % 10));
    out.push_back(char('0' + (year / 100) % 10));
    AppendTwoDigits(out, year % 100);
}

// Reads exactly count ASCII digits from pos; fails when the text is too short or a non-digit
// comes, leaving value partly built.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& value)
{
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

void AppendInteger(std::string& out, std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Zero of either sign becomes "0", since -0 == 0. Other values use the shortest round-trip digits:
// 0.1 gives "0.1", and 1e20, outside the plain range, gives "1e+20".
void AppendDouble(std::string& out, double value)
{
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    if (value == 0) {
        out.push_back('0');
        return;
    }
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Plain notation between 1e-5 and 1e15 (as people read amounts), shortest round trip always.
    const auto format = (magnitude >= 1e-5 && magnitude < 1e15) ? std::chars_format::fixed
                                                                 : std::chars_format::general;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    out.append(buffer, result.ptr);
}

void AppendSqliteReal(std::string& out, double value)
{
    // SQLite gives a REAL as text with 15 significant digits (1.36, where the shortest round trip
    // of the binary value is 1.3599999999999999); its NUMERIC columns hold such values, and a
    // column that keeps every digit must keep SQLite's digits, not the binary form's noise. Most
    // values need no more than 15 digits anyway: only those are converted a second time.
    const std::size_t start = out.size();
    AppendDouble(out, value);
    // Counts the significant digits of the shortest form up to any exponent, skipping the sign,
    // the point and leading zeros.
    int significant = 0;
    bool leading = true;
    for (std::size_t i = start; i < out.size() && out[i] != 'e'; ++i) {
        const char c = out[i];
        if (c < '0' || c > '9' || (leading && c == '0'))
            continue;
        leading = false;
        ++significant;
    }
    if (significant <= 15)
        return;
    // Precision 14 in scientific form means 15 significant digits: 0.1 + 0.2, shortest
    // 0.30000000000000004 (17 digits), rounds to 3.00000000000000e-01, which parses back as 0.3.
    char rounded[32];
    const auto r = std::to_chars(rounded, rounded + sizeof rounded, value,
                                 std::chars_format::scientific, 14);
    double nearest = value;
    if (std::from_chars(rounded, r.ptr, nearest).ec != std::errc())
        return;
    out.resize(start);
    AppendDouble(out, nearest);
}

void AppendBoolean(std::string& out, bool value)
{
    out.append(value ? "True" : "False");
}

// Two upper-case digits per byte, high nibble first: the bytes 0x0A and 0xFF give "0AFF".
void AppendHex(std::string& out, const unsigned char* data, std::size_t size)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    out.resize(start + size * 2);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < size; ++i) {
        *p++ = digits[data[i] >> 4];
        *p++ = digits[data[i] & 15];
    }
}

// A trailing point is dropped before the -0 test, so "12." gives "12" and "-0." gives "0"; "-0.0"
// is kept as is.
void AppendDecimalText(std::string& out, std::string_view text)
{
    if (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    if (text == "-0")
        text = "0";
    out.append(text.data(), text.size());
}

// Reserves three bytes per UTF-16 unit, the most any single unit needs (a surrogate pair is two
// units and four bytes), then trims to what was written.
void AppendUtf16(std::string& out, const char16_t* data, std::size_t units)
{
    const std::size_t start = out.size();
    out.resize(start + units * 3);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = data[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && data[i + 1] >= 0xDC00 && data[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t(data[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    out.resize(std::size_t(p - out.data()));
}

// Numbers are stored in the fixed "." form (the grid loader writes them as cells in the display
// locale, keeping every digit), dates already as the cells show them: under the C/POSIX locale
// the general date form is the ISO form, written here without any allocation.
DateTextForm::DateTextForm(const volibrary::CellTextCodec* display)
{
    // Without a display codec, one is built on the default QLocale.
    volibrary::CellTextCodec codec = display != nullptr ? *display : volibrary::CellTextCodec(QLocale());
    const QLocale& locale = codec.Locale();
    // ISO digits are used for the C locale or for a short date format with no four-digit year;
    // only otherwise is the codec kept, and an empty m_codec sends every Append to the digit path.
    const bool iso = locale.language() == QLocale::C
                     || !locale.dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy"));
    if (!iso)
        m_codec.emplace(std::move(codec));
}

// Formats again only when the seven key fields differ from the previous call, so a column
// repeating one value is formatted once; it needs m_codec, which every caller checks first.
void DateTextForm::AppendGeneralDate(std::string& out, int year, int month, int day, int hour, int minute,
                                     int second, bool timeOnly)
{
    const int key[7] = {year, month, day, hour, minute, second, timeOnly ? 1 : 0};
    if (!std::equal(std::begin(key), std::end(key), std::begin(m_lastKey))) {
        volibrary::DateTimeValue value;
        // A time-only value is given the fixed base date here, and timeOnly is part of the key, so
        // it never reuses a date's text.
        value.date = timeOnly ? QDate(1899, 12, 30) : QDate(year, month, day);
        value.time = QTime(hour, minute, second);
        const QByteArray text = m_codec->Format(value, QStringLiteral("General Date")).toUtf8();
        m_lastText.assign(text.constData(), std::size_t(text.size()));
        std::copy(std::begin(key), std::end(key), std::begin(m_lastKey));
    }
    out.append(m_lastText);
}

void DateTextForm::AppendDate(std::string& out, int year, int month, int day)
{
    // Fields QDate rejects, such as month 13, skip the codec and are written as digits.
    if (m_codec && QDate::isValid(year, month, day)) {
        AppendGeneralDate(out, year, month, day, 0, 0, 0, false);
        return;
    }
    AppendYear(out, year);
    out.push_back('-');
    AppendTwoDigits(out, month);
    out.push_back('-');
    AppendTwoDigits(out, day);
}

void DateTextForm::AppendTime(std::string& out, int hour, int minute, int second)
{
    if (m_codec && QTime::isValid(hour, minute, second)) {
        AppendGeneralDate(out, 1899, 12, 30, hour, minute, second, true);
        return;
    }
    AppendTwoDigits(out, hour);
    out.push_back(':');
    AppendTwoDigits(out, minute);
    out.push_back(':');
    AppendTwoDigits(out, second);
}

void DateTextForm::AppendDateTime(std::string& out, int year, int month, int day, int hour, int minute, int second)
{
    // Both parts must be valid for the codec; if only the time is invalid, AppendDate below still
    // formats the date through the codec and the time follows as digits.
    if (m_codec && QDate::isValid(year, month, day) && QTime::isValid(hour, minute, second)) {
        AppendGeneralDate(out, year, month, day, hour, minute, second, false);
        return;
    }
    AppendDate(out, year, month, day);
    // A date-time at midnight shows as the date alone, like the general date form does.
    if (hour == 0 && minute == 0 && second == 0)
        return;
    out.push_back(' ');
    AppendTime(out, hour, minute, second);
}

// Accepts YYYY-MM-DD, optionally followed by a space or T, hh:mm, an optional :ss and a tail of
// only digits, ".", "Z", "+", "-" or ":", which is dropped; or a bare hh:mm:ss, whose tail is
// ignored. Anything else, such as a date followed by a word, is copied unchanged.
void DateTextForm::AppendDateText(std::string& out, std::string_view text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (ReadDigits(text, 0, 4, year) && text.size() >= 10 && text[4] == '-' && text[7] == '-'
        && ReadDigits(text, 5, 2, month) && ReadDigits(text, 8, 2, day)) {
        if (text.size() == 10) {
            AppendDate(out, year, month, day);
            return;
        }
        if ((text[10] == ' ' || text[10] == 'T') && text.size() >= 16 && ReadDigits(text, 11, 2, hour)
            && text[13] == ':' && ReadDigits(text, 14, 2, minute)) {
            std::size_t end = 16;
            if (text.size() >= 19 && text[16] == ':' && ReadDigits(text, 17, 2, second))
                end = 19;
            // Fractions of a second and a zone suffix are not shown.
            bool restIsFraction = true;
            for (std::size_t i = end; i < text.size(); ++i) {
                const char c = text[i];
                if (!((c >= '0' && c <= '9') || c == '.' || c == 'Z' || c == '+' || c == '-' || c == ':'))
                    restIsFraction = false;
            }
            if (restIsFraction) {
                AppendDateTime(out, year, month, day, hour, minute, second);
                return;
            }
        }
    } else if (text.size() >= 8 && ReadDigits(text, 0, 2, hour) && text[2] == ':'
               && ReadDigits(text, 3, 2, minute) && text[5] == ':' && ReadDigits(text, 6, 2, second)) {
        AppendTime(out, hour, minute, second);
        return;
    }
    out.append(text.data(), text.size());
}

} // namespace volibrary::data::internal
