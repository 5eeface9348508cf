/*
 * Turns a date or date-and-time cell text into one integer whose numeric order is its order in
 * time. ISO texts are parsed by hand through ReadDigits and ReadIsoStamp. Any other text goes to
 * the codec's ReadDate. Both paths pack year, month, day, hour, minute and second the same way, so
 * stamps from either path sort together.
 */
#include "gridtools/cellvaluereader.h"

#include <QDateTime>
#include <QString>
#include <volibrary/text/celltextcodec.h>

namespace tabulor {

namespace {

// Reads exactly `count` decimal digits starting at `at`. It gives false when the text is too short
// or a character is not 0..9; `value` then holds a partial number that callers must ignore.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" and "yyyy-MM-dd HH:mm:ss": the form dates take in the grid
// under the C locale, read without building a QDateTime per cell.
std::optional<std::int64_t> ReadIsoStamp(std::string_view text)
{
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The dashes must sit at positions 4 and 7, so "2024-3-05" fails here and is left to the
    // codec.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !ReadDigits(text, 0, 4, year) ||
        !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day))
        return std::nullopt;
    // Only lengths 10, 16 and 19 get past these checks: a date, a date with hours and minutes, and
    // a date with seconds. The date and time are separated by a space or a "T".
    if (text.size() != 10) {
        if ((text[10] != ' ' && text[10] != 'T') || text.size() < 16 || text[13] != ':' ||
            !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute))
            return std::nullopt;
        if (text.size() != 16 &&
            (text.size() != 19 || text[16] != ':' || !ReadDigits(text, 17, 2, second)))
            return std::nullopt;
    }
    // QDate::isValid turns away dates such as 2023-02-29. The digit reader never gives negatives,
    // so only the upper bounds of the time need checking.
    if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // For example, "2024-03-05 10:30:15" gives 20240305 * 1000000 + 103015 = 20240305103015.
    return ((std::int64_t(year) * 100 + month) * 100 + day) * 1000000 +
           (std::int64_t(hour) * 100 + minute) * 100 + second;
}

} // namespace

std::optional<std::int64_t> CellValueReader::ReadDateStamp(std::string_view text,
                                                            const volibrary::CellTextCodec& codec)
{
    if (text.empty())
        return std::nullopt;
    if (auto iso = ReadIsoStamp(text))
        return iso;
    // "05-Mar-2024", locale forms: the shared date reader. A time alone is no date here.
    const auto value = codec.ReadDate(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // A value that holds only a time has no date and gives nothing.
    if (!value || !value->HasDate())
        return std::nullopt;
    const QDate d = value->date;
    const QTime t = value->time;
    return ((std::int64_t(d.year()) * 100 + d.month()) * 100 + d.day()) * 1000000 +
           (std::int64_t(t.hour()) * 100 + t.minute()) * 100 + t.second();
}

} // namespace tabulor
