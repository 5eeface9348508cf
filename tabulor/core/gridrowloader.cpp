/*
 * Turns the data layer's row blocks into per-column views that the grid can append. Begin sizes
 * one pointer buffer, one length buffer and one ColumnBlock per field. Each Rows call refills
 * those buffers from the block's offsets and hands them to ResultsGrid::AppendRows. The buffers
 * are reused from block to block, so the views a call hands over point into storage that the next
 * Rows call overwrites.
 */
#include "core/gridrowloader.h"

#include "core/gridcolumnblock.h"
#include "core/resultsgrid.h"

namespace tabulor {

GridRowLoader::GridRowLoader(ResultsGrid& grid, int firstCol) : m_grid(grid), m_firstCol(firstCol) {}

GridRowLoader::~GridRowLoader() = default;

// Drops any earlier sizes and resets the row count, so one loader can be reused for a new result.
// Each column's buffers start empty and grow to the block's row count in Rows.
void GridRowLoader::Begin(const std::vector<volibrary::data::Field>& fields)
{
    const std::size_t columns = fields.size();
    m_pointers.assign(columns, {});
    m_lengths.assign(columns, {});
    m_blocks.assign(columns, ColumnBlock{});
    m_rowsLoaded = 0;
}

bool GridRowLoader::Rows(const volibrary::data::RowBlock& block)
{
    const int rows = block.RowCount();
    // Only columns known both to the loader (from Begin) and to the block are filled. Before
    // Begin, no column is filled, but the grid still receives the row count.
    const std::size_t columns = std::min<std::size_t>(m_blocks.size(), std::size_t(block.ColumnCount()));
    for (std::size_t c = 0; c < columns; ++c) {
        const auto& column = block.ColumnData(int(c));
        auto& pointers = m_pointers[c];
        auto& lengths = m_lengths[c];
        // Resizing to the block's row count reuses capacity left by earlier blocks, so blocks of
        // the same size allocate nothing.
        pointers.resize(std::size_t(rows));
        lengths.resize(std::size_t(rows));
        const char* base = column.bytes.data();
        const std::uint32_t* offsets = column.offsets.data();
        for (int r = 0; r < rows; ++r) {
            pointers[std::size_t(r)] = base + offsets[r];
            // offsets holds one entry more than there are rows: row r spans offsets[r] up to
            // offsets[r+1]. For example, offsets 0, 3, 3 give lengths 3 and 0.
            lengths[std::size_t(r)] = std::int64_t(offsets[r + 1] - offsets[r]);
        }
        ColumnBlock& view = m_blocks[c];
        view.values = pointers.data();
        view.lengths = lengths.data();
        view.nulls = column.nulls.data();
    }
    // The spans point into this loader's buffers and into the block's bytes; firstCol shifts them
    // right in the grid.
    m_grid.AppendRows(rows, std::span<const ColumnBlock>(m_blocks.data(), columns), m_firstCol);
    m_rowsLoaded += rows;
    return true;
}

} // namespace tabulor
