#pragma once

#include "core/grid/largearray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tabulor {

// The texts of one grid column, stored as UTF-8 in an arena of chunks with one 8-byte reference
// (chunk, offset, length) per row id. No heap object per cell, and no reallocation while loading:
// chunks grow from 16 KiB to 4 MiB and are never moved, so a load's peak memory is its final
// size. An edit that fits overwrites its slot, a longer one is appended and the old bytes become
// waste, reclaimed by a compaction once they outweigh the live text.
class GridTextColumn {
public:
    // Longest text one cell keeps (bytes); longer texts are cut at a character boundary.
    static constexpr std::size_t MaxCellBytes = (std::size_t(1) << 24) - 1;

    GridTextColumn() = default;
    GridTextColumn(GridTextColumn&&) noexcept = default;
    GridTextColumn& operator=(GridTextColumn&&) noexcept = default;

    // A cell's bytes and how many bytes from their start lie inside the chunk's memory (at least
    // the length): scans may read whole 16-byte words past the cell's end and ignore the excess.
    struct CellBytes {
        std::string_view text;
        std::size_t readable = 0;
    };
    CellBytes Cell(std::uint32_t rowId) const
    {
        if (rowId >= m_refs.size())
            return {};
        const std::uint64_t ref = m_refs[rowId];
        const std::size_t length = ref & FieldMask;
        if (length == 0)
            return {};
        const Chunk& chunk = m_chunks[ref >> (2 * FieldBits)];
        const std::size_t offset = (ref >> FieldBits) & FieldMask;
        return {{chunk.data.get() + offset, length}, chunk.size - offset};
    }

    std::string_view Text(std::uint32_t rowId) const { return Cell(rowId).text; }

    // Hints for passes that visit rows in an order unrelated to their ids (sorts after sorts):
    // fetch a cell's reference, then its bytes, a few rows ahead of use.
    void PrefetchRef(std::uint32_t rowId) const
    {
        if (rowId < m_refs.size())
            __builtin_prefetch(&m_refs[rowId]);
    }
    void PrefetchText(std::uint32_t rowId) const
    {
        const std::string_view text = Text(rowId);
        if (!text.empty())
            __builtin_prefetch(text.data());
    }

    void SetText(std::uint32_t rowId, std::string_view text);
    // Stores the text of a row id whose cell is empty (the bulk-load path).
    void AppendText(std::uint32_t rowId, std::string_view text);
    // The bulk load's own form: ids below `rowIdCount` exist, then the texts of fresh ids
    // (empty cells at the end of the arena) are stored one by one with AppendFresh.
    void ExtendIds(std::size_t rowIdCount)
    {
        if (rowIdCount > m_refs.size())
            m_refs.resize(rowIdCount, 0);
    }
    void AppendFresh(std::uint32_t rowId, std::string_view text)
    {
        if (m_refs[rowId] != 0) {
            AppendText(rowId, text); // not fresh after all: the old text becomes waste
            return;
        }
        if (text.empty())
            return;
        if (!m_chunks.empty() && text.size() <= m_chunks.back().size - m_chunks.back().used
            && text.size() <= MaxCellBytes) {
            // The common case inline: the text fits the current chunk.
            Chunk& chunk = m_chunks.back();
            std::memcpy(chunk.data.get() + chunk.used, text.data(), text.size());
            m_refs[rowId] = (std::uint64_t(m_chunks.size() - 1) << (2 * FieldBits))
                            | (std::uint64_t(chunk.used) << FieldBits) | text.size();
            chunk.used += text.size();
            m_used += text.size();
            return;
        }
        AppendText(rowId, text);
    }
    void Clear(std::uint32_t rowId) { SetText(rowId, {}); }
    void ClearAll();
    void ReserveIds(std::size_t rowIdCount) { m_refs.reserve(rowIdCount); }

    std::size_t LiveBytes() const { return m_used - m_waste; }
    std::size_t WasteBytes() const { return m_waste; }
    std::size_t MemoryBytes() const;
    void Compact();

private:
    static constexpr unsigned FieldBits = 24;
    static constexpr std::uint64_t FieldMask = (std::uint64_t(1) << FieldBits) - 1;
    static constexpr std::size_t MaxChunks = std::size_t(1) << 16;

    struct Chunk {
        std::unique_ptr<char[], LargeBlockDeleter> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    static std::string_view Clamp(std::string_view text);
    std::uint64_t Store(std::string_view text);
    void MaybeCompact();

    std::vector<Chunk> m_chunks;
    LargeArray<std::uint64_t> m_refs; // per row id: chunk << 48 | offset << 24 | length
    std::size_t m_used = 0;            // bytes handed out in all chunks
    std::size_t m_waste = 0;           // of which no cell refers to any more
};

} // namespace tabulor
