// Fetches one query through the data layer and reports rows, wall time and peak memory.
//
//   bench_fetch <connection> <sql> [grid|stream|recordset] [rows per block]
//
// grid      (default) loads the rows into a ResultsGrid block by block, as the report does;
// stream    only walks the fetched blocks (the data layer's own cost);
// recordset reads everything into a client-side Recordset.

#include "core/run/activitysink.h"
#include "core/run/gridloader.h"
#include "core/run/progresspacer.h"
#include "core/run/gridrowsink.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/grid/textmeasurer.h"
#include "core/grid/resultsgrid.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/rowsink.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    FetchOptions options;
    if (argc > 4)
        options.blockRows = std::atoi(argv[4]);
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
            cmd.ExecuteStream(sink, options);
            rows = sink.rows;
        } else if (std::strcmp(mode, "recordset") == 0) {
            rows = cmd.Execute(options)->RecordCount();
        } else {
            // The report's own load path: typed columns, "; " for line breaks, the hidden
            // function column and the 100-row progress blocks.
            tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
            tabulor::ColumnInfoList columns;
            tabulor::c_typGridSettings settings;
            tabulor::c_typReportDefinition report;
            tabulor::AverageCharTextMeasurer measurer;
            tabulor::ActivitySink activity;
            tabulor::ProgressPacer pacer(activity);
            tabulor::GridLoader loader(grid, columns, settings, report, measurer, pacer);
            tabulor::GridRowSink sink(loader, -1, nullptr);
            cmd.ExecuteStream(sink, options);
            loader.Finish();
            rows = loader.RowsLoaded();
        }
    } catch (const DataError& e) {
        std::fprintf(stderr, "error 0x%08X: %s\n", unsigned(e.Number()), e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s rows=%lld seconds=%.3f peak_kb=%ld\n", mode, static_cast<long long>(rows), seconds, PeakRssKb());
    return 0;
}
