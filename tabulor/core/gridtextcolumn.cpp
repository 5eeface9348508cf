#include "core/gridtextcolumn.h"

#include <algorithm>
#include <cstring>

namespace tabulor {

std::string_view GridTextColumn::Clamp(std::string_view text)
{
    if (text.size() <= MaxCellBytes)
        return text;
    std::size_t cut = MaxCellBytes;
    // Step back over UTF-8 continuation bytes so the cell never ends in half a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

void GridTextColumn::SetText(std::uint32_t rowId, std::string_view text)
{
    text = Clamp(text);
    if (rowId >= m_refs.size())
        m_refs.resize(std::size_t(rowId) + 1, 0);
    const std::uint64_t ref = m_refs[rowId];
    const std::size_t oldLength = ref & LengthMask;
    if (text.empty()) {
        m_waste += oldLength;
        m_refs[rowId] = 0;
        MaybeCompact();
        return;
    }
    if (text.size() <= oldLength) {
        // Slots are never shared between cells, so a text that fits may overwrite its old bytes.
        const std::uint64_t offset = ref >> LengthBits;
        std::memmove(m_arena.data() + offset, text.data(), text.size());
        m_waste += oldLength - text.size();
        m_refs[rowId] = (offset << LengthBits) | text.size();
        return;
    }
    m_waste += oldLength;
    // The text may point into our own arena (copying one cell onto another): take a copy first,
    // growing the arena could move it.
    const char* begin = m_arena.data();
    if (!m_arena.empty() && text.data() >= begin && text.data() < begin + m_arena.size()) {
        std::vector<char> copy(text.begin(), text.end());
        AppendText(rowId, std::string_view(copy.data(), copy.size()));
    } else {
        AppendText(rowId, text);
    }
    MaybeCompact();
}

void GridTextColumn::AppendText(std::uint32_t rowId, std::string_view text)
{
    text = Clamp(text);
    if (rowId >= m_refs.size())
        m_refs.resize(std::size_t(rowId) + 1, 0);
    if (text.empty()) {
        m_refs[rowId] = 0;
        return;
    }
    const std::uint64_t offset = m_arena.size();
    m_arena.insert(m_arena.end(), text.begin(), text.end());
    m_refs[rowId] = (offset << LengthBits) | text.size();
}

void GridTextColumn::ClearAll()
{
    std::fill(m_refs.begin(), m_refs.end(), 0);
    m_arena.clear();
    m_arena.shrink_to_fit();
    m_waste = 0;
}

void GridTextColumn::MaybeCompact()
{
    if (m_waste > (std::size_t(1) << 16) && m_waste * 2 > m_arena.size())
        Compact();
}

void GridTextColumn::Compact()
{
    std::vector<char> arena;
    arena.reserve(m_arena.size() - m_waste);
    for (std::uint64_t& ref : m_refs) {
        const std::size_t length = ref & LengthMask;
        if (length == 0)
            continue;
        const std::uint64_t offset = ref >> LengthBits;
        const std::uint64_t newOffset = arena.size();
        arena.insert(arena.end(), m_arena.data() + offset, m_arena.data() + offset + length);
        ref = (newOffset << LengthBits) | length;
    }
    m_arena.swap(arena);
    m_waste = 0;
}

} // namespace tabulor
