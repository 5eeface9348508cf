#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tabulor {

// One column of a block of fetched rows, handed to ResultsGrid::AppendRows / WriteRows without
// copying it into per-cell objects. The texts are UTF-8. Each row's bytes are found either
//   - through `values` (one pointer per row), or
//   - at `data + row * stride` (a fixed-width buffer, e.g. an ODBC column-wise bound array).
// `lengths` gives each row's byte length; a negative length (SQL_NULL_DATA and friends) is NULL
// and reads as an empty cell. Without `lengths` the texts are NUL-terminated. With a stride, a
// length beyond the stride (a truncated ODBC value) is cut at the slot's NUL, or at the stride,
// so no byte outside the row's slot is ever read. `nulls`, when given, marks NULL rows with a non-zero byte.
struct ColumnBlock {
    const char* const* values = nullptr;
    const char* data = nullptr;
    std::ptrdiff_t stride = 0;
    const std::int64_t* lengths = nullptr;
    const std::uint8_t* nulls = nullptr;
};

// The text of row `row` of a block as the grid stores it; NULL reads as the empty text.
inline std::string_view ColumnBlockText(const ColumnBlock& block, int row)
{
    if ((block.nulls && block.nulls[row]) || (block.lengths && block.lengths[row] < 0))
        return {};
    const char* p = block.values ? block.values[row] : block.data ? block.data + block.stride * row : nullptr;
    if (!p)
        return {};
    std::size_t length = 0;
    if (block.lengths) {
        length = static_cast<std::size_t>(block.lengths[row]);
        // A value longer than its slot was truncated by the driver, which ends character data
        // with a NUL inside the slot.
        if (block.stride > 0 && !block.values && length > static_cast<std::size_t>(block.stride))
            length = ::strnlen(p, static_cast<std::size_t>(block.stride));
    } else {
        length = block.stride > 0 && !block.values ? ::strnlen(p, static_cast<std::size_t>(block.stride))
                                                   : std::strlen(p);
    }
    return std::string_view(p, length);
}

} // namespace tabulor
