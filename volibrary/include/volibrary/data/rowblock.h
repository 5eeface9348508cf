#pragma once

#include <volibrary/volibrary_export.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace volibrary::data {

// A block of result rows as UTF-8 text, stored column by column: every column holds its cell
// texts back to back in one buffer, with an offset table and a null flag per row. Loading a
// result block by block through one RowBlock allocates nothing once its buffers have grown to
// the block's size, whatever the number of cells.
//
// A block is made for the fields a load began with and keeps to them: a cell for a column the
// block does not have, a second cell for a column in the same row, or a row missing a cell
// throws DataError (InvalidArgument) instead of leaving a block whose columns disagree. Sinks
// check a block's column count against the fields they were given.
class VOLIBRARY_EXPORT RowBlock
{
public:
    struct Column
    {
        std::string bytes;              // cell texts back to back
        std::vector<std::uint32_t> offsets{0}; // offsets[r]..offsets[r + 1] is row r's text
        std::vector<std::uint8_t> nulls; // 1 where the value is NULL (its text is empty)
    };

    RowBlock() = default;
    explicit RowBlock(int columnCount) { Reset(columnCount); }

    int RowCount() const { return m_rows; }
    int ColumnCount() const { return int(m_columns.size()); }

    std::string_view Text(int row, int column) const
    {
        const Column& c = m_columns[std::size_t(column)];
        const std::uint32_t begin = c.offsets[std::size_t(row)];
        return {c.bytes.data() + begin, c.offsets[std::size_t(row) + 1] - begin};
    }
    bool IsNull(int row, int column) const { return m_columns[std::size_t(column)].nulls[std::size_t(row)] != 0; }
    const Column& ColumnData(int column) const { return m_columns[std::size_t(column)]; }
    // Bytes of text held by the block (all columns).
    std::size_t ByteCount() const;

    // Building. Reset changes the column count; Clear keeps the buffers' capacity for reuse.
    void Reset(int columnCount);
    void Clear();
    void Append(int column, std::string_view text)
    {
        Column& c = NextCell(column);
        c.bytes.append(text.data(), text.size());
        c.offsets.push_back(std::uint32_t(c.bytes.size()));
        c.nulls.push_back(0);
    }
    void AppendNull(int column)
    {
        Column& c = NextCell(column);
        c.offsets.push_back(std::uint32_t(c.bytes.size()));
        c.nulls.push_back(1);
    }
    // Writable access for backends that format a value in place (see FinishCell).
    std::string& Bytes(int column) { return NextCell(column).bytes; }
    void FinishCell(int column, bool isNull)
    {
        Column& c = NextCell(column);
        c.offsets.push_back(std::uint32_t(c.bytes.size()));
        c.nulls.push_back(isNull ? 1 : 0);
    }
    // Ends the row; every column must have had its one cell.
    void EndRow()
    {
        for (const Column& c : m_columns)
            if (c.nulls.size() != std::size_t(m_rows) + 1)
                ThrowIncompleteRow();
        ++m_rows;
    }
    // Copies row `row` of `other` (same column count) to the end of this block.
    void AppendRow(const RowBlock& other, int row);
    void ShrinkToFit();

private:
    // The column about to get the current row's cell.
    Column& NextCell(int column)
    {
        if (column < 0 || std::size_t(column) >= m_columns.size())
            ThrowBadColumn(column);
        Column& c = m_columns[std::size_t(column)];
        if (c.nulls.size() != std::size_t(m_rows))
            ThrowBadColumn(column);
        return c;
    }
    [[noreturn]] void ThrowBadColumn(int column) const;
    [[noreturn]] void ThrowIncompleteRow() const;

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace volibrary::data
