// Prints a results grid of N rows x 8 columns into a PDF file through the print service, as
// `tabulor-cli print` does, and reports pages per second and memory: the resident size after the
// grid is loaded, while the pages stream (at 10 %, 50 % and 100 % of them) and the peak. Memory
// must not grow with the page count beyond what the PDF writer keeps per page (an offset).
//   bench_print ROWS PDF
#include "core/grid/resultsgrid.h"
#include "core/grid/resultsgridprintsource.h"

#include <volibrary/print/printservice.h>

#include <QGuiApplication>
#include <QFileInfo>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentRssKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/bench_print.pdf");

    tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    grid.SetRedraw(false);
    grid.SetCols(8);
    grid.SetRows(1);
    grid.SetFixedCols(0);
    grid.ReserveRows(rows + 1);
    static const char* const heads[] = {"Order", "Region", "Customer", "Product", "Date", "Quantity", "Price", "Amount"};
    static const char* const regions[] = {"North", "South", "East", "West"};
    for (int c = 0; c < 8; ++c) {
        grid.SetTextMatrix(0, c, QString::fromLatin1(heads[c]));
        grid.SetColWidth(c, c == 2 ? 2200 : 1100);
    }
    std::string line;
    for (int r = 0; r < rows; ++r) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%d\t%s\tCustomer number %d\tGizmo %d\t2024-%02d-%02d\t%d\t%d.%02d\t%d.%02d",
                      r + 1, regions[r % 4], r % 977, r % 53, r % 12 + 1, r % 28 + 1, r % 40 + 1,
                      r % 90 + 1, r % 100, (r * 7) % 5000, r % 100);
        grid.AddItem(QString::fromUtf8(buffer));
    }
    const long loadedRss = CurrentRssKiB();

    const tabulor::ResultsGridPrintSource source(grid);
    volibrary::GridPrintRequest request;
    request.title = QStringLiteral("TABULOR:  Benchmark");
    request.userName = QStringLiteral("bench");
    request.orientation = volibrary::vbLandscape;
    request.criteria = QStringLiteral("[Records: %1]").arg(rows);
    // Estimate of the page count for the samples: landscape A4 holds about 36 rows a page.
    const int expectedPages = rows / 36 + 1;
    long at10 = 0;
    long at50 = 0;
    volibrary::PrintControl control;
    control.pagePrinted = [&](int pages) {
        if (pages == std::max(1, expectedPages / 10))
            at10 = CurrentRssKiB();
        if (pages == std::max(1, expectedPages / 2))
            at50 = CurrentRssKiB();
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    const volibrary::PrintResult result = volibrary::PrintService::PrintGridToPdf(source, request, pdf, control);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.outcome != volibrary::PrintOutcome::Printed) {
        std::fprintf(stderr, "print failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("rows %d x 8 cols: %d pages in %.2f s = %.0f pages/s; PDF %.1f MB\n", rows, result.pages,
                seconds, result.pages / seconds, QFileInfo(pdf).size() / 1e6);
    std::printf("  RSS after load %ld MiB; at 10%% of pages %ld MiB, at 50%% %ld MiB, at end %ld MiB; peak %ld MiB\n",
                loadedRss / 1024, at10 / 1024, at50 / 1024, CurrentRssKiB() / 1024, PeakRssKiB() / 1024);
    return 0;
}
