#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulor {

// The texts of one grid column, stored as UTF-8 in one arena with an (offset, length) reference per
// row id. No heap object per cell: an edit that fits overwrites its slot, a longer one is appended
// and the old bytes become waste, which is reclaimed by a compaction once it outweighs the live text.
class GridTextColumn {
public:
    // Longest text one cell keeps (bytes); longer texts are cut at a character boundary.
    static constexpr std::size_t MaxCellBytes = (std::size_t(1) << 24) - 1;

    std::string_view Text(std::uint32_t rowId) const
    {
        if (rowId >= m_refs.size())
            return {};
        const std::uint64_t ref = m_refs[rowId];
        const std::size_t length = ref & LengthMask;
        if (length == 0)
            return {};
        return {m_arena.data() + (ref >> LengthBits), length};
    }

    void SetText(std::uint32_t rowId, std::string_view text);
    // Appends the text of a new row id at the end of the arena (the bulk-load path).
    void AppendText(std::uint32_t rowId, std::string_view text);
    void Clear(std::uint32_t rowId) { SetText(rowId, {}); }
    void ClearAll();
    // Makes room for row ids below `rowIdCount` (new ids read as empty).
    void ResizeIds(std::size_t rowIdCount) { m_refs.resize(rowIdCount, 0); }
    void ReserveBytes(std::size_t bytes) { m_arena.reserve(m_arena.size() + bytes); }

    std::size_t ArenaBytes() const { return m_arena.size(); }
    std::size_t WasteBytes() const { return m_waste; }
    std::size_t MemoryBytes() const { return m_arena.capacity() + m_refs.capacity() * sizeof(std::uint64_t); }
    void Compact();

private:
    static constexpr unsigned LengthBits = 24;
    static constexpr std::uint64_t LengthMask = (std::uint64_t(1) << LengthBits) - 1;

    static std::string_view Clamp(std::string_view text);
    void MaybeCompact();

    std::vector<char> m_arena;
    std::vector<std::uint64_t> m_refs; // per row id: offset << 24 | length
    std::size_t m_waste = 0;
};

} // namespace tabulor
