#pragma once

#include "core/grid/gridcolumnblock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabulor {

// Grid cells show one line: a line break (CR LF, CR or LF) or a tab inside a fetched text becomes
// "; ". The cleaner looks at a column block once; a block without such characters is handed on
// as it is, otherwise its texts are rewritten into buffers the cleaner keeps and reuses, so a load
// allocates nothing per cell.
class CellTextCleaner
{
public:
    // The block to append for rows 0..count-1 of `block`; valid until the next call.
    ColumnBlock Clean(const ColumnBlock& block, int count);

    // The same rule for one text.
    static std::string CleanText(const std::string& text);

private:
    std::string m_bytes;
    std::vector<const char*> m_values;
    std::vector<std::int64_t> m_offsets;
    std::vector<std::int64_t> m_lengths;
};

// A view of rows first.. of a block.
ColumnBlock OffsetBlock(const ColumnBlock& block, int first);

} // namespace tabulor
