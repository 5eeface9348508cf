#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// Date cells as sortable stamps. Numbers are read by the grid's text codec directly
// (ResultsGrid::TextCodec().ReadNumber); this adds the one reading the sort needs beyond it.
class CellValueReader
{
public:
    // A date (or date and time) cell as the number YYYYMMDDHHNNSS; nothing when it is no date.
    // ISO texts ("2024-03-05 10:30:15", the form dates take under the C locale) are read without
    // building a QDateTime; any other form goes through the codec's date reading.
    static std::optional<std::int64_t> ReadDateStamp(std::string_view text,
                                                     const volibrary::CellTextCodec& codec);
};

} // namespace tabulor
