// The grid view over a million rows: how long the view takes to follow a bulk load, and what one
// painted frame costs while scrolling by wheel notches, by pages and by jumps across the result.
// The view reads only the visible cells, so a frame should cost the same at row 10 and row 999,990.
//   bench_gridview [rows]
#include "core/grid/gridcolumnblock.h"
#include "core/grid/resultsgrid.h"
#include "ui/grid/resultsgridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Renders the whole widget into the reused image; the painter is destroyed after the time is
// taken, so its end() is not counted.
double PaintFrame(QWidget& view, QImage& canvas)
{
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&canvas);
    view.render(&painter);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Every caller passes 500 or 200 frames, so the mean never divides by zero.
void Report(const char* what, const std::vector<double>& frames)
{
    double total = 0;
    double worst = 0;
    for (double ms : frames) {
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("%-34s %6zu frames  mean %7.2f ms  worst %7.2f ms\n", what, frames.size(),
                total / double(frames.size()), worst);
}

} // namespace

int main(int argc, char* argv[])
{
    // An existing QT_QPA_PLATFORM is kept, otherwise offscreen is used, and this is set before
    // QApplication is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // At least 100 rows: an argument of 5 becomes 100.
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    constexpr int cols = 6;

    // The strings are sized once and never resized, so the c_str() pointers stored in `values`
    // stay valid while the grid appends from them.
    std::vector<std::string> texts(std::size_t(rows) * cols);
    std::vector<std::vector<const char*>> values(cols, std::vector<const char*>(std::size_t(rows)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::string& text = texts[std::size_t(r) * cols + std::size_t(c)];
            // Column 0 holds the 1-based row number; the others hold, for example, "cell 0/2" for
            // r = 0, c = 2.
            text = c == 0 ? std::to_string(r + 1) : "cell " + std::to_string(r) + "/" + std::to_string(c);
            values[std::size_t(c)][std::size_t(r)] = text.c_str();
        }
    std::vector<tabulor::ColumnBlock> blocks;
    for (int c = 0; c < cols; ++c)
        blocks.push_back({values[std::size_t(c)].data(), nullptr, 0, nullptr, nullptr});

    tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    grid.SetCols(cols);
    grid.SetRows(1);
    for (int c = 0; c < cols; ++c)
        grid.SetTextMatrix(0, c, QStringLiteral("Column %1").arg(c));
    grid.SetFixedCols(1);
    tabulor::ui::ResultsGridView view(grid);
    view.resize(1200, 800);
    view.show();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer timer;
    timer.start();
    // The append runs with redraw off and is timed apart from the view catching up after
    // SetRedraw(true) and the event pass.
    grid.SetRedraw(false);
    grid.AppendRows(rows, blocks);
    const double appendMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    grid.SetRedraw(true);
    QApplication::processEvents();
    const double followMs = double(timer.nsecsElapsed()) / 1e6;
    const double firstFrame = PaintFrame(view, canvas);
    std::printf("rows %d x %d columns: grid append %.1f ms, view follows in %.1f ms, first frame %.2f ms\n",
                rows, cols, appendMs, followMs, firstFrame);

    std::vector<double> frames;
    for (int i = 0; i < 500; ++i) {
        // An angle delta of -120 is one standard wheel notch downward, sent straight to the
        // viewport.
        QWheelEvent wheel(QPointF(20, 20), view.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        frames.push_back(PaintFrame(view, canvas));
    }
    Report("wheel notches (one row each)", frames);

    frames.clear();
    for (int i = 0; i < 500; ++i) {
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        frames.push_back(PaintFrame(view, canvas));
    }
    Report("page down", frames);

    frames.clear();
    for (int i = 0; i < 200; ++i) {
        // (i * 7919) % 200 scatters i over 0..199; for i = 1 that is 119, so with 1,000,000 rows
        // the top row is 1 + 999,998 * 119 / 200 = 594,999. The long long product avoids int
        // overflow for large row counts.
        grid.SetTopRow(1 + int((long long)(rows - 2) * ((i * 7919) % 200) / 200));
        frames.push_back(PaintFrame(view, canvas));
    }
    Report("jumps across the result (TopRow)", frames);
    std::printf("top row after the jumps: %d of %d\n", grid.TopRow(), grid.Rows() - 1);
    return 0;
}
