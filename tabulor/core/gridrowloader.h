#pragma once

#include <volibrary/data/rowsink.h>

#include <cstdint>
#include <vector>

namespace tabulor {

class ResultsGrid;
struct ColumnBlock;

// Appends fetched rows to a ResultsGrid block by block, straight from the data layer's blocks:
// per column one pointer and one length per row, in buffers reused for every block, so loading
// a million rows allocates nothing per cell. The grid's shape (columns, header row) is the
// caller's; rows land in grid columns firstCol, firstCol + 1, ...
//
//   GridRowLoader loader(grid);
//   command.ExecuteStream(loader, options);
class GridRowLoader final : public volibrary::data::RowSink
{
public:
    explicit GridRowLoader(ResultsGrid& grid, int firstCol = 0);
    ~GridRowLoader() override;

    void Begin(const std::vector<volibrary::data::Field>& fields) override;
    bool Rows(const volibrary::data::RowBlock& block) override;

    std::int64_t RowsLoaded() const { return m_rowsLoaded; }

private:
    ResultsGrid& m_grid;
    int m_firstCol;
    std::int64_t m_rowsLoaded = 0;
    std::vector<std::vector<const char*>> m_pointers;
    std::vector<std::vector<std::int64_t>> m_lengths;
    std::vector<ColumnBlock> m_blocks;
};

} // namespace tabulor
