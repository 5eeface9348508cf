// The grid tools over 1,000,000 rows x 4 columns, step by step with time and peak memory:
// hierarchy view on, auto-size a column, hide and show all columns, select-all copy as clipboard
// text, selection figures over a whole column, removing 100,000 rows.
//
//   bench_gridtools [ROWS] [CSV_OUT]   (CSV_OUT: the same rows as sqlite3 -csv would write them,
//                                       for the script's comparison; optional)
#include "core/grid/resultsgrid.h"
#include "core/grid/textmeasurer.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "gridtools/cliptext.h"
#include "gridtools/columnoperations.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/hierarchyview.h"
#include "gridtools/rowoperations.h"
#include "gridtools/selectionaggregates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <string>

using namespace tabulor;

namespace {

// Reads the VmHWM line of /proc/self/status, for example "VmHWM:   123456 kB": mid(6) drops the
// tag, and the first number divided by 1024 gives 120 MB. If the file cannot be opened or the line
// is absent, the result is -1.
long PeakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

// Resets the peak so every step reports its own.
void ResetPeak()
{
    // Writing "5" to clear_refs resets the process's VmHWM to its current RSS; if the file cannot
    // be opened, nothing happens and the peaks accumulate.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    // The codec is switched to the C locale, matching the '.' decimal point that snprintf writes
    // into the Amount cells.
    grid.SetTextCodec(volibrary::CellTextCodec(QLocale::c()));
    // Five column descriptions: four data columns and the hidden function column.
    ColumnInfoList columns(5);
    c_typGridSettings settings;
    c_typReportDefinition report;
    ActivitySink sink;
    ProgressPacer pacer(sink);
    AverageCharTextMeasurer measurer;
    GridToolsContext ctx{grid, columns, settings, report, nullptr, &sink, &measurer, nullptr, &pacer};

    // Region (runs of equal texts), customer, quantity, amount; then the "(Function)" column.
    grid.SetFixedCols(0);
    grid.SetCols(5);
    // All rows are allocated at once and then filled cell by cell through SetTextMatrixUtf8, not
    // through bulk appends.
    grid.SetRows(rows + 1);
    const char* titles[] = {"Region", "Customer", "Quantity", "Amount", "(Function)"};
    for (int c = 0; c < 5; ++c)
        grid.SetTextMatrix(0, c, QString::fromLatin1(titles[c]));
    // The function column carries kColDataFunctionLabel and a width of 0, so it is present but not
    // shown.
    grid.SetColData(4, kColDataFunctionLabel);
    grid.SetColWidth(4, 0);
    columns[4].strColumnName = QStringLiteral("Function");
    std::string csv;
    const bool writeCsv = argc > 2;
    char buffer[64];
    for (int r = 1; r <= rows; ++r) {
        const long i = r;
        // i * 8 / (rows + 1) gives eight runs: with 1,000,000 rows, rows 1..125,000 are "Region 0"
        // (1,000,000 / 1,000,001 = 0) and row 125,001 starts "Region 1", giving the hierarchy view
        // long runs of equal texts.
        const std::string region = "Region " + std::to_string(i * 8 / (rows + 1));
        const std::string customer = "Customer " + std::to_string((i * 7919) % 5000);
        const std::string qty = std::to_string(i % 17 + 1);
        // Amounts fall in 0.00..999.99; for r = 1, 2654435761 % 100000 = 35761 gives "357.61".
        std::snprintf(buffer, sizeof buffer, "%.2f", double((i * 2654435761L) % 100000) / 100.0);
        grid.SetTextMatrixUtf8(r, 0, region);
        grid.SetTextMatrixUtf8(r, 1, customer);
        grid.SetTextMatrixUtf8(r, 2, qty);
        grid.SetTextMatrixUtf8(r, 3, buffer);
        if (writeCsv)
            csv += region + ',' + customer + ',' + qty + ',' + buffer + '\n';
    }
    report.lngRecordCount = rows;
    if (writeCsv) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (out.open(QIODevice::WriteOnly))
            out.write(csv.data(), qint64(csv.size()));
        csv = std::string();
    }
    std::printf("rows: %d x 4 columns; grid stores %.0f MB; process peak after load %ld MB\n", rows,
                grid.MemoryBytes() / 1048576.0, PeakMb());

    QElapsedTimer timer;
    // Each step resets the peak, times `work`, and prints the peak within the step and the signed
    // change in the grid's memory.
    const auto step = [&](const char* name, auto&& work) {
        const std::size_t before = grid.MemoryBytes();
        ResetPeak();
        timer.start();
        work();
        const qint64 ms = timer.elapsed();
        std::printf("%-34s %7lld ms   peak %5ld MB   grid %+.1f MB\n", name, static_cast<long long>(ms), PeakMb(),
                    (double(grid.MemoryBytes()) - double(before)) / 1048576.0);
    };
    // Selects data rows 1..Rows()-1 across columns firstCol..lastCol, leaving out the header.
    const auto selectAll = [&](int firstCol, int lastCol) {
        grid.SetRow(1);
        grid.SetCol(firstCol);
        grid.SetRowSel(grid.Rows() - 1);
        grid.SetColSel(lastCol);
    };

    step("hierarchy view on (Region)", [&] {
        selectAll(0, 0);
        // The column's hide-duplicates flag is set before HideDuplicateValues runs.
        columns[0].blnHideDuplicates = true;
        HierarchyView(ctx).HideDuplicateValues(true, true);
    });
    step("auto-size a column (Customer)", [&] {
        selectAll(1, 1);
        ColumnOperations(ctx).ResizeColumns(ColumnOperations::kAutoSize);
    });
    step("hide all, then show all", [&] {
        selectAll(0, 3);
        ColumnOperations(ctx).ResizeColumns(ColumnOperations::kHide);
        ColumnOperations(ctx).ResizeColumns(ColumnOperations::kShowAll);
    });
    qsizetype clipChars = 0;
    step("select-all copy (clipboard text)", [&] {
        selectAll(0, 3);
        // The text's length is kept so it can be printed with the figures at the end.
        clipChars = ClipboardText(grid).size();
    });
    SelectionAggregates figures;
    step("selection figures (whole Amount)", [&] {
        selectAll(3, 3);
        figures = SelectionAggregates::OfSelection(ctx);
    });
    // The count is capped at rows - 1, so a grid of fewer than 100,001 rows keeps at least one
    // data row.
    step("remove 100,000 rows", [&] { RowOperations(ctx).RemoveRange(1, std::min(100000, rows - 1)); });
    std::printf("clipboard text %lld characters; count %lld, sum %.2f; rows left %d\n",
                static_cast<long long>(clipChars), static_cast<long long>(figures.count), figures.sum,
                grid.Rows() - 1);
    return 0;
}
