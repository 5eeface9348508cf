#pragma once

// How values become text. Every backend and reader goes through these, so the shown form of a
// date, a number or a boolean is decided in one place.

#include <volibrary/text/celltextcodec.h>
#include <volibrary/volibrary_export.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace volibrary::data::internal {

void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);
// Shortest text that reads back as the same double, plain notation for everyday magnitudes.
void AppendDouble(std::string& out, double value);
// A SQLite REAL as SQLite writes it: rounded to 15 significant digits, then as AppendDouble.
void AppendSqliteReal(std::string& out, double value);
void AppendBoolean(std::string& out, bool value);
void AppendHex(std::string& out, const unsigned char* data, std::size_t size);
// Trims a decimal text from a driver: "12.50" stays, "0012" never happens; exponent forms of
// DECIMAL values are left alone. Only normalises "-0" and a trailing "." .
void AppendDecimalText(std::string& out, std::string_view text);
// Appends UTF-16 code units as UTF-8 (unpaired surrogates become U+FFFD).
void AppendUtf16(std::string& out, const char16_t* data, std::size_t units);

// How dates and times become text in one fetch: the one date/time text form, the general date.
// Under the C/POSIX locale that is "yyyy-MM-dd" when the time is midnight, else
// "yyyy-MM-dd HH:mm:ss", and a time alone "HH:mm:ss"; under a real locale it is FormatValue's
// "General Date" of that locale (the locale's short date and long time). A locale whose short
// date has a two-digit year keeps the ISO form: these texts are the stored values (grid, cache
// file), and 1924 and 2024 must not become the same text. Each fetch (a cursor, an XML read) has
// its own, made for the locale the rows are shown in.
class VOLIBRARY_EXPORT DateTextForm
{
public:
    // `display`: the codec of the locale the cells are shown in (a session's); without one, the
    // process's default locale as it is when the form is made.
    explicit DateTextForm(const volibrary::CellTextCodec* display);

    void AppendDate(std::string& out, int year, int month, int day);
    void AppendDateTime(std::string& out, int year, int month, int day, int hour, int minute, int second);
    void AppendTime(std::string& out, int hour, int minute, int second);
    // Re-forms ISO-like date/time text ("2024-01-05", "2024-01-05 10:20:30.000",
    // "2024-01-05T10:20:30") into the one form above; other text is appended unchanged.
    void AppendDateText(std::string& out, std::string_view text);

private:
    void AppendGeneralDate(std::string& out, int year, int month, int day, int hour, int minute, int second,
                           bool timeOnly);

    // The locale's general date; empty for the ISO form.
    std::optional<volibrary::CellTextCodec> m_codec;
    // The last date written, remembered because result columns repeat dates a lot.
    int m_lastKey[7] = {-1, -1, -1, -1, -1, -1, -1};
    std::string m_lastText;
};

} // namespace volibrary::data::internal
