// Runs a query into the results grid, applies the command-line sort and report functions, and
// writes the grid as tab-separated text: the engine path of `tabulor-cli run` with --sort and
// --subtotals, timed step by step. bench_totals.sh compares it with pandas on the same data.
//
//   bench_totals CONNSTR SQL OUT [--sort 0+ ...] [--subtotals] [--group 0,1] [--values 4,5]
#include "benchgridload.h"
#include "core/run/activitysink.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/gridtoolsrequest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <cstdio>
#include <ctime>
#include <string>

using namespace tabulor;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    GridToolsRequest request;
    QString error;
    if (!request.TakeFrom(args, error) || args.size() != 3) {
        std::fprintf(stderr, "usage: bench_totals CONNSTR SQL OUT [options]\n%s\n%s",
                     qPrintable(error), qPrintable(GridToolsRequest::Usage()));
        return 2;
    }
    ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    ColumnInfoList columns;
    c_typGridSettings settings;
    c_typReportDefinition report;
    ActivitySink sink;
    ProgressPacer pacer(sink);
    AverageCharTextMeasurer measurer;

    QElapsedTimer timer;
    timer.start();
    // CPU time beside wall time: the benchmark machine is shared.
    std::clock_t cpu = std::clock();
    const auto cpuMs = [&cpu] {
        const std::clock_t now = std::clock();
        const long ms = long((now - cpu) * 1000 / CLOCKS_PER_SEC);
        cpu = now;
        return ms;
    };
    if (!bench::LoadQueryIntoGrid(args[0], args[1], grid, columns, settings, report, measurer, pacer))
        return 5;
    const qint64 loadMs = timer.restart();
    const long loadCpu = cpuMs();

    GridToolsContext context{grid, columns, settings, report, nullptr, &sink, &measurer, nullptr, &pacer};
    request.Apply(context);
    const qint64 toolsMs = timer.restart();
    const long toolsCpu = cpuMs();

    QSaveFile file(args[2]);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    std::string line;
    std::string out;
    out.reserve(1 << 20);
    for (int r = 0; r < grid.Rows(); ++r) {
        line.clear();
        bool first = true;
        for (int c = 0; c < grid.Cols(); ++c) {
            if (grid.ColWidth(c) <= 10)
                continue;
            if (!first)
                line += '\t';
            first = false;
            line += grid.TextUtf8(r, c);
        }
        line += '\n';
        out += line;
        if (out.size() > (1 << 20)) {
            file.write(out.data(), qint64(out.size()));
            out.clear();
        }
    }
    file.write(out.data(), qint64(out.size()));
    file.commit();
    const qint64 writeMs = timer.elapsed();
    const long writeCpu = cpuMs();
    std::fprintf(
        stderr,
        "rows %d  load %lld ms (cpu %ld)  sort+totals %lld ms (cpu %ld)  write %lld ms (cpu %ld)\n",
        grid.Rows() - 1, loadMs, loadCpu, toolsMs, toolsCpu, writeMs, writeCpu);
    return 0;
}
