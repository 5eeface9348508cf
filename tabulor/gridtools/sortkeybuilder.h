#pragma once

#include "core/grid/datakind.h"

#include <volibrary/text/celltextcodec.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabulor {

// Prepares one sortable key per row of a column range, once per sort, so that the stable sort
// afterwards compares plain numbers and never converts text per comparison.
//
// Keys follow the column's data kind:
//  - text: the cell text in the display locale's collation, ignoring case (grid sort 5 / 6);
//  - number: the text read as "General Number" (1,234.50 and 1234.5 are equal, an empty cell
//    stays empty; read through the grid's codec, so "1.234,50" is 1234.5 under de-DE); empty keys
//    sort first, then numbers, then texts that are no numbers, in collation order (1 / 2);
//  - date: "YYYYMMDDHHNNSS" when one of the first ten rows has a time, else "YYYYMMDD", read as a
//    number; cells that are no dates get 0 (1 / 2);
//  - any other value: no keys, nothing moves (grid sort 0).
// Texts are ranked among the distinct texts of the range (one collation key per distinct text,
// made once per sort; texts the collation holds equal share a rank), so a key is a class and a
// number whatever the text length, and a column with few distinct texts costs little memory.
class SortKeyBuilder
{
public:
    SortKeyBuilder(DataKind dataKind, const volibrary::CellTextCodec& codec, std::size_t expectedRows = 0);

    // Adds the next row's cell text (UTF-8), rows in grid order.
    void Add(std::string_view cellText);

    // The grid sort setting the keys stand for: 1/2 generic, 5/6 text, 0 none.
    int GridSortSetting(bool descending) const;

    // Row positions (0 = first row added) in sorted order; rows with equal keys keep their order.
    // Empty for a kind that does not sort.
    std::vector<std::uint32_t> StableOrder(bool descending);

    // The same for the rows [begin, end) only, as if the keys had been built for that range alone
    // (a date range decides on its own first ten rows whether times count). Positions are
    // relative to `begin`. Lets a column's keys be built once and used for many runs of rows.
    void StableOrder(std::size_t begin, std::size_t end, bool descending,
                     std::vector<std::uint32_t>& order);

    // The key of a row as the text the sort-key cell would hold (for inspection and tests).
    std::string KeyText(std::size_t row);

    std::size_t Count() const { return m_keys.size(); }

private:
    enum KeyClass : std::uint8_t
    {
        Empty = 0,
        Number = 1,
        Text = 2
    };
    struct Key
    {
        double value; // number, date stamp, or text id (its rank once finished)
        KeyClass cls;
    };

    void AddText(std::string_view text);
    void Finish();

    DataKind m_dataKind;
    const volibrary::CellTextCodec& m_codec;
    bool m_finished = false;
    std::vector<Key> m_keys;
    std::deque<std::string> m_texts; // distinct texts by id; stable addresses for the map's views
    std::unordered_map<std::string_view, std::uint32_t> m_textIds;
    std::vector<std::uint32_t> m_idOfRank;
    // Dates keep the full YYYYMMDDHHNNSS stamp; whether a range's first ten rows show a time
    // decides at sort time between day and second keys.
    bool TimedRange(std::size_t begin, std::size_t end) const;
};

} // namespace tabulor
