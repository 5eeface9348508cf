#pragma once

#include <string>
#include <string_view>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// How a number column's cell goes into an export file. Every writer reads number cells through
// here, so a cell is a number (or not) the same way in every format:
//   - Number: the cell reads as a number in the grid's notation (CellTextCodec::PlainNumber);
//     `number` holds it with "." decimals, no grouping and no currency, in a form every target
//     grammar takes (JSON's is the strictest: no leading zeros, digits on both sides of the
//     point), whatever the C library's or the user's locale;
//   - Empty: the cell is empty or white space only; the file gets its own "no value" (an empty field,
//     null, a blank cell, NULL);
//   - Text: anything else (a label, "n/a", a date typed into a number column). Formats that can
//     hold a text in a number column keep it as a text; formats whose schema allows numbers only
//     write FallbackNumber instead.
class TypedExportValue
{
public:
    enum class Kind { Number, Empty, Text };

    static Kind OfNumberCell(const volibrary::CellTextCodec& codec, std::string_view cell,
                             std::string& number);

    // For number-only targets: the number a Number cell holds, else the number the cell's text
    // starts with ("." decimals, the classic leading-number reading), else 0; same form as above.
    static void FallbackNumber(const volibrary::CellTextCodec& codec, std::string_view cell,
                               std::string& number);

    // The value of a `number` written by OfNumberCell.
    static double Value(std::string_view number);
};

} // namespace tabulor
