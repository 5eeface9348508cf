#pragma once

#include "core/grid/gridcolumnblock.h"

#include <volibrary/data/rowsink.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace volibrary::data {
class ResultFileWriter;
}

namespace tabulor {

class GridLoader;

// Feeds fetched blocks straight into the grid (and, when given, into the cache file as they
// pass): each block's columns are handed to the grid's bulk append as they lie in the fetch
// buffers, so nothing is copied per cell on the way.
class GridRowSink : public volibrary::data::RowSink
{
public:
    GridRowSink(GridLoader& loader, long expectedRows, volibrary::data::ResultFileWriter* cache);

    void Begin(const std::vector<volibrary::data::Field>& fields) override;
    bool Rows(const volibrary::data::RowBlock& block) override;
    void End() override;

    bool Began() const { return m_began; }
    bool Ended() const { return m_ended; }

private:
    GridLoader& m_loader;
    long m_expected;
    volibrary::data::ResultFileWriter* m_cache;
    bool m_began = false;
    bool m_ended = false;
    std::vector<std::vector<const char*>> m_values;
    std::vector<std::vector<std::int64_t>> m_lengths;
    std::vector<ColumnBlock> m_blocks;
};

} // namespace tabulor
