#include "core/run/gridrowsink.h"

#include "core/run/gridloader.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/field.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/rowblock.h>

namespace tabulor {

GridRowSink::GridRowSink(GridLoader& loader, long expectedRows,
                         volibrary::data::ResultFileWriter* cache)
    : m_loader(loader)
    , m_expected(expectedRows)
    , m_cache(cache)
{
}

void GridRowSink::Begin(const std::vector<volibrary::data::Field>& fields)
{
    std::vector<ResultField> described;
    described.reserve(fields.size());
    for (const auto& field : fields)
        described.push_back({field.Name(), field.Type(), long(field.DefinedSize())});
    m_loader.Begin(described, m_expected);
    m_values.assign(fields.size(), {});
    m_lengths.assign(fields.size(), {});
    m_blocks.assign(fields.size(), {});
    m_began = true;
    if (m_cache)
        m_cache->Begin(fields);
}

bool GridRowSink::Rows(const volibrary::data::RowBlock& block)
{
    // The grid's columns were made from the fields given at Begin; a block of another shape is
    // a fault of the reader that made it and must not be loaded as some other column's data.
    if (!m_began || block.ColumnCount() != int(m_blocks.size()))
        throw volibrary::data::DataError(
            volibrary::data::DataError::InvalidArgument,
            QStringLiteral("The result's rows have %1 columns, its fields %2; nothing more was loaded.")
                .arg(block.ColumnCount())
                .arg(m_blocks.size()));
    if (m_cache)
        m_cache->Rows(block);
    const int rows = block.RowCount();
    const int columns = block.ColumnCount();
    for (int c = 0; c < columns; ++c) {
        const auto& data = block.ColumnData(c);
        auto& values = m_values[std::size_t(c)];
        auto& lengths = m_lengths[std::size_t(c)];
        values.resize(std::size_t(rows));
        lengths.resize(std::size_t(rows));
        const char* base = data.bytes.data();
        for (int r = 0; r < rows; ++r) {
            const std::uint32_t begin = data.offsets[std::size_t(r)];
            values[std::size_t(r)] = base + begin;
            lengths[std::size_t(r)] =
                data.nulls[std::size_t(r)] ? -1 : std::int64_t(data.offsets[std::size_t(r) + 1] - begin);
        }
        ColumnBlock& out = m_blocks[std::size_t(c)];
        out.values = values.data();
        out.lengths = lengths.data();
        out.data = nullptr;
        out.nulls = nullptr;
    }
    // False ends the fetch at this block (Stop): the rows loaded so far stay.
    return m_loader.Append(rows, std::span<const ColumnBlock>(m_blocks.data(), std::size_t(columns)));
}

void GridRowSink::End()
{
    if (m_cache)
        m_cache->End();
    m_ended = true;
    m_loader.Complete();
}

} // namespace tabulor
