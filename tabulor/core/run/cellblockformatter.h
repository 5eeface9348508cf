#pragma once

#include "core/grid/gridcolumnblock.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// The load's form of CellFormatter::FormatColumn: a block of fetched cell texts of a column with
// a display format is formatted before it enters the grid, so each cell is stored once, already
// formatted, instead of being stored, read back and replaced (which left the first text behind
// as waste and told the views about every cell twice). Texts that stay as they are are handed on
// where they lie; formatted ones go into buffers the formatter keeps and reuses, so a load
// allocates nothing per cell.
class CellBlockFormatter
{
public:
    // The block to append for rows 0..count-1 of `block`; valid until the next call. Texts longer
    // than a grid cell keeps are left as they are and `longCells` is set: the grid cuts them
    // first, so the caller formats that block's column in the grid (CellFormatter::FormatColumn).
    ColumnBlock Format(const ColumnBlock& block, int count, const volibrary::CellTextCodec& codec,
                       const QString& pattern, bool exactDigits, bool& longCells);

private:
    std::string m_bytes;
    std::string m_cell;
    std::vector<const char*> m_values;
    std::vector<std::int64_t> m_offsets; // into m_bytes for a formatted text, else -1
    std::vector<std::int64_t> m_lengths;
};

} // namespace tabulor
