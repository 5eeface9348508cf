/*
 * Implements RowBlock's storage helpers over columns that each keep a text buffer, a list of end
 * offsets and a list of null flags, with finished rows counted in m_rows. Clear brings every
 * column back to a single leading offset of 0, and Reset also sets the column count. AppendRow
 * copies a row through the same Append, AppendNull and EndRow path that fresh cells take.
 */
#include <volibrary/data/dataerror.h>
#include <volibrary/data/rowblock.h>
#include <volibrary/data/rowsink.h>

namespace volibrary::data {

RowSink::~RowSink() = default;

std::size_t RowBlock::ByteCount() const
{
    std::size_t total = 0;
    for (const Column& c : m_columns)
        total += c.bytes.size();
    return total;
}

void RowBlock::Reset(int columnCount)
{
    // A negative count gives a block with no columns.
    m_columns.resize(std::size_t(columnCount < 0 ? 0 : columnCount));
    Clear();
}

void RowBlock::Clear()
{
    for (Column& c : m_columns) {
        c.bytes.clear();
        // The leading 0 lets each row's cell run from the previous entry to its own; the result
        // file writer skips this first entry.
        c.offsets.resize(1);
        c.offsets[0] = 0;
        c.nulls.clear();
    }
    m_rows = 0;
}

void RowBlock::ThrowBadColumn(int column) const
{
    // Row numbers in these messages are 1-based and name the row being built: with m_rows 0 the
    // message says row 1.
    throw DataError(DataError::InvalidArgument,
                    QStringLiteral("Row %1 has no place for a cell in column %2 (the result has %3 columns).")
                        .arg(m_rows + 1).arg(column + 1).arg(m_columns.size()));
}

void RowBlock::ThrowIncompleteRow() const
{
    throw DataError(DataError::InvalidArgument,
                    QStringLiteral("Row %1 does not have a cell in each of the result's %2 columns.")
                        .arg(m_rows + 1).arg(m_columns.size()));
}

void RowBlock::AppendRow(const RowBlock& other, int row)
{
    // The width is checked before any cell is appended, so a mismatch leaves this block unchanged.
    if (other.ColumnCount() != ColumnCount())
        throw DataError(DataError::InvalidArgument,
                        QStringLiteral("A row of %1 columns cannot join a block of %2.")
                            .arg(other.ColumnCount()).arg(ColumnCount()));
    for (int col = 0; col < ColumnCount(); ++col) {
        if (other.IsNull(row, col))
            AppendNull(col);
        else
            Append(col, other.Text(row, col));
    }
    EndRow();
}

void RowBlock::ShrinkToFit()
{
    for (Column& c : m_columns) {
        c.bytes.shrink_to_fit();
        c.offsets.shrink_to_fit();
        c.nulls.shrink_to_fit();
    }
}

} // namespace volibrary::data
