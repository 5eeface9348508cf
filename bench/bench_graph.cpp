// One graph page drawn into a PNG (and an SVG) after the data is loaded, as `tabulor-cli chart`
// and the window's copy do: filling the page from the grid, building the chart and writing the
// file, per chart type. The first drawing of a process also loads fonts; it is shown apart.
//   bench_graph ROWS OUT_DIR
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "chart/chartrenderer.h"
#include "chart/graphchartstate.h"
#include "views/graphdata.h"
#include "views/graphpager.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the milliseconds since `from` as a double, so fills far shorter than one millisecond
// still show as fractions.
double Ms(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Takes the times by value and sorts its own copy; the median is the element at index size/2,
// which for the 30 render pages is index 15, the upper of the two middle values, and the worst is
// the last element. Every caller passes a non-empty vector of 1000 or 30 entries.
void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-40s median %7.2f ms   worst %7.2f ms   (%zu pages)\n", name, times[times.size() / 2],
                times.back(), times.size());
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is forced whatever the environment says, and it is set before
    // QApplication is constructed because the platform plugin is chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();

    tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    grid.SetRedraw(false);
    grid.SetCols(4);
    // Row 0 is the header, so AddItem appends the data rows as rows 1..rows; ReserveRows(rows + 1)
    // covers the header plus the data.
    grid.SetRows(1);
    grid.SetFixedCols(0);
    grid.ReserveRows(rows + 1);
    const char* heads[] = {"Region", "City", "Amount", "Quantity"};
    for (int c = 0; c < 4; ++c)
        grid.SetTextMatrix(0, c, QString::fromLatin1(heads[c]));
    static const char* const regions[] = {"North", "South", "East", "West"};
    std::string line;
    // Each row is built as one tab-separated line that AddItem splits into the four columns; for r
    // = 1 the region is regions[1], "South".
    for (int r = 1; r <= rows; ++r) {
        line = regions[r % 4];
        line += "\tCity ";
        line += std::to_string(r % 97);
        line += '\t';
        // "1,234.50": grouped numbers, as a formatted amount column shows them.
        line += std::to_string(r % 100 + 1) + "," + std::to_string(1000 + (r * 7919) % 1000).substr(1) + ".50";
        line += '\t';
        // The quantity runs 0..49.
        line += std::to_string(r % 50);
        grid.AddItem(QString::fromStdString(line));
    }
    tabulor::c_typGridSettings settings;
    // Two label columns (Region, City) and two value columns (Amount, Quantity) give the "2
    // series" the header line prints, with 20 rows to a page.
    settings.ResetGraphColumns();
    settings.SetGraphItemsPerPage(20);
    settings.intGraphLabelColumns[0] = 0;
    settings.intGraphLabelColumns[1] = 1;
    settings.intGraphValueColumns[0] = 2;
    settings.intGraphValueColumns[1] = 3;

    const int pages = 30;
    const QSize size(800, 500);
    std::printf("grid %d rows; one page = %d rows, 2 series, %d x %d pixels\n", rows,
                settings.intGraphItemsPerPage(), size.width(), size.height());

    // Fill only: the engine's part.
    {
        std::vector<double> times;
        // The three-argument call positions the selection on the first page before the loop; after
        // each fill the two-argument call moves it on, and each fill reads rows Row() to RowSel().
        grid.SetRow(1);
        tabulor::GraphPager::SelectGraphPage(grid, 20, 1);
        for (int p = 0; p < 1000; ++p) {
            const Clock::time_point start = Clock::now();
            const tabulor::GraphData data = tabulor::GraphFill::FillGraph(grid, settings, grid.Row(), grid.RowSel());
            times.push_back(Ms(start));
            // A page must hold 20 rows, and its last row's first value must be set. `return
            // fprintf(...), 1` uses the comma operator, so the exit status is 1, not the character
            // count.
            if (data.RowCount() != 20 || tabulor::GraphData::IsUnset(data.Value(19, 0)))
                return std::fprintf(stderr, "the page was not filled\n"), 1;
            tabulor::GraphPager::SelectGraphPage(grid, 20);
        }
        Report("fill one page from the grid", times);
    }

    QString error;
    {
        tabulor::GraphChartState state;
        // The fill is done before the clock starts, so this figure is the first WriteFile of the
        // process alone.
        const tabulor::GraphData data = tabulor::GraphFill::FillGraph(grid, settings, 1, 20);
        const Clock::time_point start = Clock::now();
        if (!tabulor::ChartRenderer::WriteFile(data, state, size, dir + "/bench_graph_first.png", &error))
            return std::fprintf(stderr, "%s\n", qPrintable(error)), 1;
        std::printf("%-40s %7.2f ms\n", "first page of the process (fonts load)", Ms(start));
    }

    // `type` is stored in GraphChartState::chartType exactly as listed, and `suffix` picks the
    // file extension that WriteFile is given.
    struct Case
    {
        const char* name;
        int type;
        const char* suffix;
    };
    for (const Case& c : {Case{"2D bar page -> PNG", 1, "png"}, Case{"3D bar (drawn depth) page -> PNG", 0, "png"},
                          Case{"2D line page -> PNG", 3, "png"}, Case{"3D area (drawn depth) page -> PNG", 4, "png"},
                          Case{"2D pie page -> PNG", 14, "png"}, Case{"2D bar page -> SVG", 1, "svg"}}) {
        // A fresh state per case, so each chart type starts from the defaults with only chartType
        // changed.
        tabulor::GraphChartState state;
        state.chartType = c.type;
        std::vector<double> times;
        grid.SetRow(1);
        tabulor::GraphPager::SelectGraphPage(grid, 20, 1);
        for (int p = 0; p < pages; ++p) {
            // Unlike the first-page figure, each page here times the fill and the write together.
            const Clock::time_point start = Clock::now();
            const tabulor::GraphData data = tabulor::GraphFill::FillGraph(grid, settings, grid.Row(), grid.RowSel());
            // Every page of a case writes to the same path, so only the last page's file remains.
            const QString file = dir + QStringLiteral("/bench_graph.") + QString::fromLatin1(c.suffix);
            if (!tabulor::ChartRenderer::WriteFile(data, state, size, file, &error))
                return std::fprintf(stderr, "%s\n", qPrintable(error)), 1;
            times.push_back(Ms(start));
            tabulor::GraphPager::SelectGraphPage(grid, 20);
        }
        Report(c.name, times);
    }
    // A selection far larger than a page (the graph draws whatever rows are selected).
    for (const int selected : {1000, 10000}) {
        tabulor::GraphChartState state;
        const Clock::time_point start = Clock::now();
        // The selected rows 1..selected are filled and rendered to an in-memory image with no file
        // written; the figure covers both.
        const tabulor::GraphData data = tabulor::GraphFill::FillGraph(grid, settings, 1, selected);
        const QImage image = tabulor::ChartRenderer::RenderImage(data, state, size);
        std::printf("%-40s %7.2f ms\n", qPrintable(QStringLiteral("selection of %1 rows -> image").arg(selected)), Ms(start));
        // A null image ends the run with status 1 and no message.
        if (image.isNull())
            return 1;
    }
    std::printf("goal: one page to PNG under 100 ms\n");
    return 0;
}
