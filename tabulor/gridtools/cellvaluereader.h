#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabulor {

// How the report functions and the sort read cell texts (UTF-8, as the grid keeps them). Plain
// decimal texts, the form the data layer writes numbers in, are read without the locale machinery;
// anything else goes through the shared text services, so "$1,234.50" or "(5)" read as they do
// everywhere else in the program.
class CellValueReader
{
public:
    // The value of a text that reads as a number; nothing for empty cells, words and dates.
    static std::optional<double> ReadNumber(std::string_view text);

    // A date (or date and time) cell as the number YYYYMMDDHHNNSS; nothing when it is no date.
    static std::optional<std::int64_t> ReadDateStamp(std::string_view text);

    // The fast path on its own: plain ASCII decimals such as "-12", "3.5", "1e3".
    static std::optional<double> ReadPlainDecimal(std::string_view text);
};

} // namespace tabulor
