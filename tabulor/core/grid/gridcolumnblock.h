#pragma once

#include <cstddef>
#include <cstdint>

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

} // namespace tabulor
