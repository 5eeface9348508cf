/*
 * Stores one column's cell texts in append-only chunks, with one packed 64-bit reference per row
 * id: the chunk index in the top 16 bits, then a 24-bit offset and a 24-bit length. A reference of
 * 0 always means an empty cell, since empty text is never stored. SetText overwrites in place when
 * the new text is no longer than the old one; otherwise Store appends it and the old bytes count
 * as waste. MaybeCompact rebuilds everything into a fresh column when the waste grows large.
 */
#include "core/grid/gridtextcolumn.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tabulor {

namespace {
constexpr std::size_t FirstChunkBytes = std::size_t(16) << 10;
// Sizes double from 16 KiB and reach 4 MiB after eight doublings.
constexpr std::size_t LargestChunkBytes = std::size_t(4) << 20;
} // namespace

std::string_view GridTextColumn::Clamp(std::string_view text)
{
    if (text.size() <= MaxCellBytes)
        return text;
    // Reading text[cut] is in bounds because the text is longer than MaxCellBytes.
    std::size_t cut = MaxCellBytes;
    // Step back over UTF-8 continuation bytes so the cell never ends in half a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::uint64_t GridTextColumn::Store(std::string_view text)
{
    // The text must already be clamped, so its length fits the 24-bit field. A text larger than
    // the next chunk size gets a chunk of exactly its own size.
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < text.size()) {
        if (m_chunks.size() == MaxChunks) {
            // Only after 64 Ki chunks (hundreds of GiB of edits): compact, keeping the text alive.
            const std::string copy(text);
            Compact();
            return Store(copy);
        }
        const std::size_t next = m_chunks.empty() ? FirstChunkBytes
                                                  : std::min(LargestChunkBytes, m_chunks.back().size * 2);
        Chunk chunk;
        chunk.size = std::max(next, text.size());
        chunk.data.reset(static_cast<char*>(largearray::AllocateBlock(chunk.size)));
        m_chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = m_chunks.back();
    std::memcpy(chunk.data.get() + chunk.used, text.data(), text.size());
    // For example, chunk 2, used 100 and length 5 pack to (2 << 48) | (100 << 24) | 5.
    const std::uint64_t ref = (std::uint64_t(m_chunks.size() - 1) << (2 * FieldBits))
                              | (std::uint64_t(chunk.used) << FieldBits) | text.size();
    chunk.used += text.size();
    m_used += text.size();
    return ref;
}

void GridTextColumn::SetText(std::uint32_t rowId, std::string_view text)
{
    text = Clamp(text);
    if (rowId >= m_refs.size())
        m_refs.resize(std::size_t(rowId) + 1, 0);
    const std::uint64_t ref = m_refs[rowId];
    const std::size_t oldLength = ref & FieldMask;
    if (text.empty()) {
        // A cell that was never set has reference 0, so this adds no waste.
        m_waste += oldLength;
        m_refs[rowId] = 0;
        MaybeCompact();
        return;
    }
    // The text is non-empty here, so oldLength > 0 and the reference points into a real chunk.
    if (text.size() <= oldLength) {
        // Slots are never shared between cells, so a text that fits may overwrite its old bytes.
        char* slot = m_chunks[ref >> (2 * FieldBits)].data.get() + ((ref >> FieldBits) & FieldMask);
        // memmove because the new text may overlap the old bytes, for example a substring of the
        // cell's own text.
        std::memmove(slot, text.data(), text.size());
        m_waste += oldLength - text.size();
        // Chunk and offset are kept and only the length changes; the trailing bytes are counted as
        // waste above.
        m_refs[rowId] = (ref & ~FieldMask) | text.size();
        return;
    }
    // Chunks never move, so a source inside this column (one cell copied onto another) stays valid.
    m_waste += oldLength;
    m_refs[rowId] = Store(text);
    MaybeCompact();
}

void GridTextColumn::AppendText(std::uint32_t rowId, std::string_view text)
{
    text = Clamp(text);
    if (rowId >= m_refs.size())
        m_refs.resize(std::size_t(rowId) + 1, 0);
    m_waste += m_refs[rowId] & FieldMask;
    m_refs[rowId] = text.empty() ? 0 : Store(text);
}

void GridTextColumn::ClearAll()
{
    // The reference array keeps its size, so row ids stay valid and read as empty.
    std::fill(m_refs.begin(), m_refs.end(), 0);
    m_chunks.clear();
    m_used = 0;
    m_waste = 0;
}

std::size_t GridTextColumn::MemoryBytes() const
{
    // Whole chunk sizes are counted, including their unused tails.
    std::size_t bytes = m_refs.capacity() * sizeof(std::uint64_t) + m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk& chunk : m_chunks)
        bytes += chunk.size;
    return bytes;
}

void GridTextColumn::MaybeCompact()
{
    // For example, 100 KiB of waste against 150 KiB used (200 > 150) compacts, while 50 KiB of
    // waste never does, being under 64 KiB.
    if (m_waste > (std::size_t(1) << 16) && m_waste * 2 > m_used)
        Compact();
}

void GridTextColumn::Compact()
{
    // Live texts are read from the old chunks while the fresh column stores them into its own
    // chunks, and only then are the two swapped in.
    GridTextColumn fresh;
    fresh.m_refs.resize(m_refs.size(), 0);
    for (std::size_t id = 0; id < m_refs.size(); ++id)
        if (m_refs[id] != 0)
            fresh.m_refs[id] = fresh.Store(Text(static_cast<std::uint32_t>(id)));
    m_chunks = std::move(fresh.m_chunks);
    m_refs = std::move(fresh.m_refs);
    // After the swap, m_used counts only live bytes.
    m_used = fresh.m_used;
    m_waste = 0;
}

} // namespace tabulor
