/*
 * Formats one block of fetched cell texts of a column with a display pattern before the block is
 * appended to the grid. For each row, the returned block either keeps the pointer to the original
 * text or points at the formatted text. Formatted texts are packed into one byte buffer that is
 * reused across calls. The returned block points into member vectors, so it is valid only until
 * the next Format call.
 */
#include "core/run/cellblockformatter.h"

#include "core/grid/gridtextcolumn.h"
#include "core/run/cellformatter.h"

namespace tabulor {

ColumnBlock CellBlockFormatter::Format(const ColumnBlock& block, int count,
                                       const volibrary::CellTextCodec& codec, const QString& pattern,
                                       bool exactDigits, bool& longCells)
{
    longCells = false;
    m_bytes.clear();
    m_values.resize(std::size_t(count));
    m_offsets.resize(std::size_t(count));
    m_lengths.resize(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        const std::string_view text = ColumnBlockText(block, r);
        m_values[std::size_t(r)] = text.data();
        // -1 marks a row that keeps its original text; the length is set now so that an over-long
        // or unchanged cell still reports its own size.
        m_offsets[std::size_t(r)] = -1;
        m_lengths[std::size_t(r)] = std::int64_t(text.size());
        // An over-long text is not formatted here. The caller sees longCells and formats that
        // column after the grid has cut the texts.
        if (text.size() > GridTextColumn::MaxCellBytes) {
            longCells = true;
            continue;
        }
        if (CellFormatter::FormatCell(codec, text, pattern, exactDigits, m_cell)) {
            // Only the offset is kept for now, because appending to m_bytes may move its storage.
            m_offsets[std::size_t(r)] = std::int64_t(m_bytes.size());
            m_lengths[std::size_t(r)] = std::int64_t(m_cell.size());
            m_bytes += m_cell;
        }
    }
    // Pointers into the buffer are taken once it has stopped growing.
    for (int r = 0; r < count; ++r)
        if (m_offsets[std::size_t(r)] >= 0)
            m_values[std::size_t(r)] = m_bytes.data() + m_offsets[std::size_t(r)];
    // The returned block borrows m_values and m_lengths plus pointers into the input block, so
    // both must outlive its use.
    ColumnBlock formatted;
    formatted.values = m_values.data();
    formatted.lengths = m_lengths.data();
    return formatted;
}

} // namespace tabulor
