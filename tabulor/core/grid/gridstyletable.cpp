/*
 * Holds each distinct cell look once, in a list plus a hash map from look to index, with the
 * default look fixed at index 0, and a separate list of interned font names. Replace and Clear
 * rebuild the map and bump the generation, so that indexes held from before become invalid.
 */
#include "core/grid/gridstyletable.h"

namespace tabulor {

GridStyleTable::GridStyleTable()
{
    m_styles.push_back(GridCellStyle{});
    m_index.emplace(GridCellStyle{}, 0);
}

std::uint16_t GridStyleTable::Add(const GridCellStyle& style)
{
    // No duplicate check here: Intern looks the style up first and calls this only while the size
    // fits 16 bits.
    const auto index = static_cast<std::uint16_t>(m_styles.size());
    m_styles.push_back(style);
    m_index.emplace(style, index);
    return index;
}

void GridStyleTable::Replace(std::vector<GridCellStyle> styles)
{
    m_styles.swap(styles);
    ++m_generation;
    m_index.clear();
    for (std::size_t i = 0; i < m_styles.size(); ++i)
        m_index.emplace(m_styles[i], static_cast<std::uint16_t>(i));
}

void GridStyleTable::Clear()
{
    // Shrinking to one keeps the default look at index 0.
    m_styles.resize(1);
    ++m_generation;
    m_index.clear();
    m_index.emplace(GridCellStyle{}, 0);
    m_fontNames.clear();
}

std::uint8_t GridStyleTable::InternFontName(const QString& name)
{
    for (std::size_t i = 0; i < m_fontNames.size(); ++i)
        if (m_fontNames[i] == name)
            return static_cast<std::uint8_t>(i + 1);
    if (m_fontNames.size() >= 255)
        return 0; // more than 255 different cell fonts: the grid font stands in
    m_fontNames.push_back(name);
    return static_cast<std::uint8_t>(m_fontNames.size());
}

} // namespace tabulor
