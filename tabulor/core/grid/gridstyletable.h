#pragma once

#include "core/grid/gridcellstyle.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tabulor {

// The looks the grid's cells share: every distinct GridCellStyle once, referenced by a 2-byte
// index (0 is the untouched look), and the cell font names those looks refer to (1-based, at
// most 255). Cells keep only the indexes (one GridStyleColumn per column).
class GridStyleTable {
public:
    GridStyleTable();

    const GridCellStyle& operator[](std::uint16_t index) const { return m_styles[index]; }

    // The index of `style`, added when new. With all 65536 indexes taken, the looks no cell uses
    // any more are dropped first: forEachIndex(f) must call f(std::uint16_t& index) for every
    // styled cell, which lets the table renumber the cells' indexes. When every look is still in
    // use the newest one falls back to the plain look (0).
    template <typename ForEachIndex>
    std::uint16_t Intern(const GridCellStyle& style, ForEachIndex&& forEachIndex)
    {
        const auto found = m_index.find(style);
        if (found != m_index.end())
            return found->second;
        if (m_styles.size() > 0xFFFF) {
            Compact(forEachIndex);
            if (m_styles.size() > 0xFFFF)
                return 0;
        }
        return Add(style);
    }

    // Bumped whenever indexes are renumbered: an index remembered from an older generation means
    // nothing any more.
    std::uint64_t Generation() const { return m_generation; }

    // Back to the untouched look alone and no font names (every cell's index must be 0 again).
    void Clear();

    // The 1-based index of a cell font name; 0 when 255 names are taken (the grid font stands in).
    std::uint8_t InternFontName(const QString& name);
    // The name behind an index; nullptr for 0 or an unknown index.
    const QString* FontName(std::uint8_t index) const
    {
        return index != 0 && index <= m_fontNames.size() ? &m_fontNames[index - 1u] : nullptr;
    }

    std::size_t MemoryBytes() const { return m_styles.capacity() * sizeof(GridCellStyle); }

private:
    template <typename ForEachIndex>
    void Compact(ForEachIndex& forEachIndex)
    {
        // Keep only the looks some cell still uses, renumbered densely.
        std::vector<std::uint16_t> newIndex(m_styles.size(), 0);
        std::vector<GridCellStyle> kept{GridCellStyle{}};
        forEachIndex([&](std::uint16_t& index) {
            if (newIndex[index] == 0) {
                newIndex[index] = static_cast<std::uint16_t>(kept.size());
                kept.push_back(m_styles[index]);
            }
            index = newIndex[index];
        });
        Replace(std::move(kept));
    }
    std::uint16_t Add(const GridCellStyle& style);
    void Replace(std::vector<GridCellStyle> styles);

    std::vector<GridCellStyle> m_styles; // index 0 is the untouched look
    std::unordered_map<GridCellStyle, std::uint16_t, GridCellStyleHash> m_index;
    std::vector<QString> m_fontNames;
    std::uint64_t m_generation = 0;
};

} // namespace tabulor
