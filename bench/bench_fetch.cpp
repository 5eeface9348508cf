// Fetches one query through the data layer and reports rows, wall time and peak memory.
//
//   bench_fetch <connection> <sql> [grid|stream|recordset]
//
// grid      (default) loads the rows into a ResultsGrid block by block, as the report does;
// stream    only walks the fetched blocks (the data layer's own cost);
// recordset reads everything into a client-side Recordset.

#include "core/gridcolumnblock.h"
#include "core/resultsgrid.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/rowsink.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

using namespace volibrary::data;

namespace {

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Hands each fetched block to the grid as column views: per column one pointer and one length
// per row, in buffers reused from block to block, so nothing is allocated per cell.
class GridLoader final : public RowSink
{
public:
    explicit GridLoader(tabulor::ResultsGrid& grid) : m_grid(grid) {}

    void Begin(const std::vector<Field>& fields) override
    {
        m_columns = int(fields.size());
        m_grid.SetCols(m_columns);
        m_grid.SetRows(1);
        m_grid.SetFixedRows(1);
        for (int c = 0; c < m_columns; ++c)
            m_grid.SetTextMatrix(0, c, fields[std::size_t(c)].Name());
        m_pointers.resize(std::size_t(m_columns));
        m_lengths.resize(std::size_t(m_columns));
        m_blocks.resize(std::size_t(m_columns));
    }

    bool Rows(const RowBlock& block) override
    {
        const int rows = block.RowCount();
        for (int c = 0; c < m_columns; ++c) {
            const RowBlock::Column& column = block.ColumnData(c);
            auto& pointers = m_pointers[std::size_t(c)];
            auto& lengths = m_lengths[std::size_t(c)];
            pointers.resize(std::size_t(rows));
            lengths.resize(std::size_t(rows));
            const char* base = column.bytes.data();
            for (int r = 0; r < rows; ++r) {
                pointers[std::size_t(r)] = base + column.offsets[std::size_t(r)];
                lengths[std::size_t(r)] = std::int64_t(column.offsets[std::size_t(r) + 1] - column.offsets[std::size_t(r)]);
            }
            tabulor::ColumnBlock& view = m_blocks[std::size_t(c)];
            view.values = pointers.data();
            view.lengths = lengths.data();
            view.nulls = column.nulls.data();
        }
        m_grid.AppendRows(rows, m_blocks);
        return true;
    }

private:
    tabulor::ResultsGrid& m_grid;
    int m_columns = 0;
    std::vector<std::vector<const char*>> m_pointers;
    std::vector<std::vector<std::int64_t>> m_lengths;
    std::vector<tabulor::ColumnBlock> m_blocks;
};

class CountingSink final : public RowSink
{
public:
    void Begin(const std::vector<Field>&) override {}
    bool Rows(const RowBlock& block) override
    {
        rows += block.RowCount();
        bytes += block.ByteCount();
        return true;
    }
    std::int64_t rows = 0;
    std::size_t bytes = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <connection> <sql> [grid|stream|recordset]\n", argv[0]);
        return 2;
    }
    const QString connection = QString::fromUtf8(argv[1]);
    const QString sql = QString::fromUtf8(argv[2]);
    const char* mode = argc > 3 ? argv[3] : "grid";
    const auto start = std::chrono::steady_clock::now();
    std::int64_t rows = 0;
    try {
        Connection cn;
        cn.Open(connection);
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(sql);
        cmd.SetCommandTimeout(600);
        if (std::strcmp(mode, "stream") == 0) {
            CountingSink sink;
            cmd.ExecuteStream(sink);
            rows = sink.rows;
        } else if (std::strcmp(mode, "recordset") == 0) {
            rows = cmd.Execute()->RecordCount();
        } else {
            tabulor::ResultsGrid grid;
            GridLoader loader(grid);
            cmd.ExecuteStream(loader);
            rows = grid.Rows() - 1;
        }
    } catch (const DataError& e) {
        std::fprintf(stderr, "error 0x%08X: %s\n", unsigned(e.Number()), e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s rows=%lld seconds=%.3f peak_kb=%ld\n", mode, static_cast<long long>(rows), seconds, PeakRssKb());
    return 0;
}
