/*
 * Decides how a number column's cell is exported, and gives numbers one text form. OfNumberCell
 * asks the grid codec for a plain number and normalises it. FallbackNumber turns anything else
 * into the number its text starts with. Value reads a normalised number back as a double.
 * FromValue and Normalise are the shared formatting path, so every writer gets the same digits.
 */
#include "export/typedexportvalue.h"

#include <volibrary/text/celltextcodec.h>
#include <volibrary/text/leadingnumber.h>

#include <QString>

#include <charconv>
#include <cmath>

namespace tabulor {

namespace {

// Writes the shortest text std::to_chars finds that reads back as the same double. NaN and
// infinities become 0, and a failed conversion leaves an empty buffer that falls back to "0".
void FromValue(std::string& number, double value)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    number.assign(buffer, ec == std::errc() ? end : buffer);
    if (number.empty())
        number = "0";
}

// A plain cell keeps its digits ("12.50" stays as typed); a form some grammar refuses (a
// leading zero, a bare point, an exponent) is written from its value instead.
void Normalise(std::string& number)
{
    const std::size_t sign = number[0] == '-' || number[0] == '+' ? 1 : 0;
    const std::size_t point = number.find('.');
    const std::size_t intEnd = point == std::string::npos ? number.size() : point;
    // Examples: "007" has a leading zero and is rewritten as "7"; ".5" has no integer digits and
    // becomes "0.5"; "5." ends on the point and becomes "5". "-0.5" and "12.50" pass unchanged.
    const bool leadingZero = intEnd - sign > 1 && number[sign] == '0';
    const bool bareInt = intEnd == sign;
    const bool barePoint = point != std::string::npos && point + 1 == number.size();
    const std::size_t minus = number.rfind('-');
    // A character other than a digit, '-' or '.' (such as a '+' or an exponent letter), or a '-'
    // past the first place, also sends the number through its value.
    const bool other = number.find_first_not_of("-0123456789.") != std::string::npos
                       || (minus != std::string::npos && minus > 0);
    if (!leadingZero && !bareInt && !barePoint && !other)
        return;
    FromValue(number, TypedExportValue::Value(number));
}

// Nothing but white space (spaces, tabs, line breaks): nothing a reader could take for a value.
bool Blank(std::string_view cell)
{
    return cell.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

} // namespace

TypedExportValue::Kind TypedExportValue::OfNumberCell(const volibrary::CellTextCodec& codec,
                                                      std::string_view cell, std::string& number)
{
    if (codec.PlainNumber(cell, number)) {
        Normalise(number);
        return Kind::Number;
    }
    number.clear();
    return Blank(cell) ? Kind::Empty : Kind::Text;
}

void TypedExportValue::FallbackNumber(const volibrary::CellTextCodec& codec, std::string_view cell,
                                      std::string& number)
{
    if (OfNumberCell(codec, cell, number) != Kind::Number)
        FromValue(number, volibrary::LeadingNumber(QString::fromUtf8(cell.data(), qsizetype(cell.size()))));
}

double TypedExportValue::Value(std::string_view number)
{
    // std::from_chars takes no leading '+', so it is dropped first; if parsing fails, the value
    // stays 0.
    if (!number.empty() && number[0] == '+')
        number.remove_prefix(1);
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

} // namespace tabulor
