// Loads 1,000,000 rows x 4 columns into a ResultsGrid through the bulk-append path (as the data
// layer does from ODBC block cursors: fixed-stride buffers with length indicators, 1024 rows a
// block), then sorts it by a number column and by a text column the way the report sort does,
// and prints wall times and peak memory.
#include "core/grid/columninfo.h"
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "gridtools/columnsorter.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/gridtoolscontext.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace tabulor;

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ru_maxrss is the process's high-water mark in kilobytes on Linux and never falls, so baseRss is
// the peak already reached at start.
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    constexpr int blockRows = 1024;
    // Each cell slot is 32 bytes. The longest text written is the 19-character date, so snprintf
    // never truncates.
    constexpr int width = 32;
    const long baseRss = PeakRssKiB();

    // One reusable block per column, like an ODBC row array.
    std::vector<std::vector<char>> buffers(4, std::vector<char>(std::size_t(blockRows) * width));
    std::vector<std::vector<std::int64_t>> lengths(4, std::vector<std::int64_t>(blockRows));
    // Row i's cell in column c starts at buffers[c] + i * stride, and its length is lengths[c][i].
    std::vector<ColumnBlock> blocks(4);
    for (int c = 0; c < 4; ++c) {
        blocks[c].data = buffers[c].data();
        blocks[c].stride = width;
        blocks[c].lengths = lengths[c].data();
    }
    static const char* const words[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf", "Hotel"};

    ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    grid.SetRedraw(false);
    grid.SetCols(4);
    grid.SetRows(1);
    grid.SetFixedCols(0);
    grid.ReserveRows(rows + 1);
    std::size_t csvBytes = 0;
    // A fixed seed and a linear congruential step, wrapping modulo 2^32 in unsigned arithmetic,
    // give the same rows on every run.
    unsigned seed = 2024;
    const auto loadStart = std::chrono::steady_clock::now();
    double appendSeconds = 0;
    for (int done = 0; done < rows; done += blockRows) {
        // The last block may be partial: 1,000,000 rows make 976 full blocks (999,424 rows) and
        // then n = 576.
        const int n = std::min(blockRows, rows - done);
        for (int i = 0; i < n; ++i) {
            const int id = done + i + 1;
            seed = seed * 1103515245u + 12345u;
            char* cells[4];
            for (int c = 0; c < 4; ++c)
                cells[c] = buffers[c].data() + std::size_t(i) * width;
            // snprintf returns the characters written without the terminating NUL, which is the
            // length indicator the block needs.
            lengths[0][i] = std::snprintf(cells[0], width, "%d", id);
            lengths[1][i] = std::snprintf(cells[1], width, "%s %u", words[(seed >> 8) % 8], (seed >> 12) % 100000);
            lengths[2][i] = std::snprintf(cells[2], width, "%.2f", ((seed >> 4) % 10000000) / 100.0);
            // Months come out as 1..12 and days as 1..28, so every date is valid.
            lengths[3][i] = std::snprintf(cells[3], width, "2024-%02u-%02u %02u:%02u:00", (seed >> 3) % 12 + 1,
                                          (seed >> 7) % 28 + 1, (seed >> 11) % 24, (seed >> 17) % 60);
            for (int c = 0; c < 4; ++c)
                csvBytes += static_cast<std::size_t>(lengths[c][i]) + 1;
        }
        // Only AppendRows is timed here; loadSeconds also includes formatting the rows.
        const auto appendStart = std::chrono::steady_clock::now();
        grid.AppendRows(n, blocks);
        appendSeconds += Seconds(appendStart);
    }
    const double loadSeconds = Seconds(loadStart);
    const long loadRss = PeakRssKiB();

    // Column 0 an id, 1 a word and a number, 2 an amount, 3 a date and time.
    ColumnInfoList columns(4);
    // dataKind tells the sorter how to compare each column, as a number, as text or as a date.
    columns[0].dataKind = DataKind::Number;
    columns[1].dataKind = DataKind::Text;
    columns[2].dataKind = DataKind::Number;
    columns[3].dataKind = DataKind::Date;
    c_typGridSettings settings;
    c_typReportDefinition report;
    report.lngRecordCount = rows;
    ActivitySink sink;
    ProgressPacer pacer(sink);
    GridToolsContext ctx{grid, columns, settings, report, nullptr, &sink, nullptr, nullptr, &pacer};
    auto sortOn = [&](int col) {
        // Only the first of the three sort slots is filled, with the column index followed by '+'.
        settings.strDataSortingColumns = {QString::number(col) + QLatin1Char('+'), QString(), QString()};
        settings.strLastSortApplied.clear();
        const auto start = std::chrono::steady_clock::now();
        ColumnSorter(ctx).SortReportColumns(false);
        return Seconds(start);
    };
    const double sortNumber = sortOn(2);
    // The text sort starts from the order left by the number sort, not from load order.
    const double sortText = sortOn(1);
    grid.SetRedraw(true);

    // Scan every cell once through the fast path (what exporters and totals do).
    const auto scanStart = std::chrono::steady_clock::now();
    std::size_t scanned = 0;
    // The scan starts at row 1, skipping the header row.
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < 4; ++c)
            scanned += grid.TextUtf8(r, c).size();
    const double scanSeconds = Seconds(scanStart);

    std::printf("rows: %d x 4 columns, CSV size %.1f MiB (scan check %zu bytes)\n", rows, csvBytes / 1048576.0,
                scanned);
    std::printf("bulk load:           %.3f s in AppendRows (%.3f s with making the rows)\n", appendSeconds,
                loadSeconds);
    std::printf("sort number column:  %.3f s\n", sortNumber);
    std::printf("sort text column:    %.3f s\n", sortText);
    std::printf("scan all cells:      %.3f s\n", scanSeconds);
    std::printf("grid memory:         %.1f MiB\n", grid.MemoryBytes() / 1048576.0);
    std::printf("peak RSS after load: %.1f MiB (process start %.1f MiB)\n", loadRss / 1024.0, baseRss / 1024.0);
    // The ratio divides peak RSS in bytes by the CSV size; a 400 MiB peak over a 60 MiB CSV prints
    // 6.67x.
    std::printf("peak RSS overall:    %.1f MiB, %.2fx the CSV size\n", PeakRssKiB() / 1024.0,
                (PeakRssKiB() * 1024.0) / static_cast<double>(csvBytes));
    return 0;
}
