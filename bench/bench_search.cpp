// The grid search over 1,000,000 rows x 4 columns: a text found in 1 % of the cells (every
// column ticked, "Match anywhere ...", case ignored) and a number range over one column, each
// with its time and the heap allocations made during the search (all of them, counted at
// malloc), beside the match count; the rows can be written as TSV for the script's grep -c.
//
//   bench_search [ROWS] [TSV_OUT]
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/gridtoolscontext.h"
#include "views/gridsearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
std::atomic<long> g_allocations{0};
}

// Every heap allocation of the process passes here (operator new and Qt's containers alike).
extern "C" void* malloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

using namespace tabulor;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    grid.SetTextCodec(volibrary::CellTextCodec(QLocale::c()));
    ColumnInfoList columns(5);
    c_typGridSettings settings;
    c_typReportDefinition report;
    ActivitySink sink;
    ProgressPacer pacer(sink);
    GridToolsContext ctx{grid, columns, settings, report, nullptr, &sink, nullptr, nullptr, &pacer};

    grid.SetFixedCols(0);
    grid.SetCols(5);
    grid.SetRows(rows + 1);
    const char* titles[] = {"Region", "Customer", "Quantity", "Amount", "(Function)"};
    const DataKind kinds[] = {DataKind::Text, DataKind::Text, DataKind::Number, DataKind::Number,
                              DataKind::Text};
    for (int c = 0; c < 5; ++c) {
        grid.SetTextMatrix(0, c, QString::fromLatin1(titles[c]));
        columns[std::size_t(c)].dataKind = kinds[c];
    }
    grid.SetColData(4, kColDataFunctionLabel);
    grid.SetColWidth(4, 0);
    columns[4].strColumnName = QStringLiteral("Function");
    std::string tsv;
    const bool writeTsv = argc > 2;
    char buffer[64];
    for (int r = 1; r <= rows; ++r) {
        const long i = r;
        const std::string region = "Region " + std::to_string(i * 8 / (rows + 1));
        // One customer in 25 is a "Zetaworks" branch: 4 % of one column, 1 % of the cells.
        const std::string customer =
            (i % 25 == 0 ? "ZetaWorks " : "Customer ") + std::to_string((i * 7919) % 5000);
        const std::string qty = std::to_string(i % 17 + 1);
        std::snprintf(buffer, sizeof buffer, "%.2f", double((i * 2654435761L) % 100000) / 100.0);
        grid.SetTextMatrixUtf8(r, 0, region);
        grid.SetTextMatrixUtf8(r, 1, customer);
        grid.SetTextMatrixUtf8(r, 2, qty);
        grid.SetTextMatrixUtf8(r, 3, buffer);
        if (writeTsv)
            tsv += region + '\t' + customer + '\t' + qty + '\t' + buffer + '\n';
    }
    if (writeTsv) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (out.open(QIODevice::WriteOnly))
            out.write(tsv.data(), qint64(tsv.size()));
        tsv = std::string();
    }
    report.lngRecordCount = rows;
    std::printf("rows: %d x 4 columns (%d cells)\n", rows, rows * 4);

    GridSearch search(ctx);
    std::vector<GridSearch::Match> matches;
    matches.reserve(std::size_t(rows));
    QElapsedTimer timer;
    const auto run = [&](const char* name, const GridSearch::Request& request) {
        // The first run paints the cells (new styles); the second is the steady state.
        for (int pass = 1; pass <= 2; ++pass) {
            const long before = g_allocations.load();
            timer.start();
            search.Run(request, matches);
            const qint64 ms = timer.elapsed();
            std::printf("%-44s pass %d %6lld ms   %7zu matches   %ld allocations\n", name, pass,
                        static_cast<long long>(ms), matches.size(), g_allocations.load() - before);
        }
    };

    // The floor: reading every cell once from the column storage.
    {
        timer.start();
        std::size_t bytes = 0;
        for (int col = 0; col < 4; ++col) {
            for (int row = 1; row <= rows; ++row)
                bytes += grid.TextUtf8(row, col).size();
        }
        std::printf("%-44s        %6lld ms   (%zu bytes)\n", "reading every cell, no test", static_cast<long long>(timer.elapsed()), bytes);
    }

    GridSearch::Request text;
    text.type = GridSearch::TextSearch;
    text.option = 1;
    text.columns = QStringLiteral(",0,1,2,3,");
    text.text = QStringLiteral("zeta");
    text.highlight = 0x00FFFF;
    run("text \"zeta\" anywhere, 4 columns", text);

    GridSearch::Request digits = text;
    digits.text = QStringLiteral("99.9");
    run("text \"99.9\" anywhere, 4 columns (number forms)", digits);

    GridSearch::Request range;
    range.type = GridSearch::NumberSearch;
    range.option = GridSearch::NumberBetween;
    range.columns = QStringLiteral(",3,");
    range.first = 100;
    range.second = 110;
    range.highlight = 0xFFFF00;
    run("number between 100 and 110, Amount", range);
    return 0;
}
