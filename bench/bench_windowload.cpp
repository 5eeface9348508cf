// The main window loading a report offscreen, as a user opens it: start-up, connection, fetch,
// grid and view. Prints when the first block reached the grid, when the view first showed rows,
// when the load ended, and the peak memory, for bench_windowload.sh to set beside tabulor-cli.
//   bench_windowload REPORT.tqf
#include "core/grid/gridchange.h"
#include "core/grid/resultsgrid.h"
#include "core/run/reportsession.h"
#include "core/run/sessionevents.h"
#include "ui/window/frmreport.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Notes the moment the first rows land in the grid (before any view hears of them).
class FirstBlock : public tabulor::GridObserver
{
public:
    FirstBlock(const QElapsedTimer& clock) : m_clock(clock) {}
    void GridChanged(const tabulor::GridChange& change) override
    {
        if (change.kind == tabulor::GridChange::Kind::RowsInserted && ms < 0 && change.firstRow >= 1)
            ms = double(m_clock.nsecsElapsed()) / 1e6;
    }
    double ms = -1;

private:
    const QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_windowload REPORT.tqf\n");
        return 2;
    }
    const QString report = QString::fromLocal8Bit(argv[1]);

    tabulor::ui::frmReport window;
    FirstBlock firstBlock(clock);
    window.Session().ResultsGridModel().AddObserver(&firstBlock);
    double firstShownMs = -1;
    double firstPaintedMs = -1;
    QAbstractItemModel* model = window.Results()->GridView()->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] {
        if (firstShownMs < 0 && window.IsQueryRunning())
            firstShownMs = double(clock.nsecsElapsed()) / 1e6;
    });
    // A frame of the view with rows in it: what the user sees first.
    struct PaintWatch : QObject
    {
        std::function<void()> painted;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted();
            return QObject::eventFilter(o, e);
        }
    } paintWatch;
    paintWatch.painted = [&] {
        if (firstPaintedMs < 0 && model->rowCount() > 1)
            firstPaintedMs = double(clock.nsecsElapsed()) / 1e6;
    };
    window.Results()->GridView()->viewport()->installEventFilter(&paintWatch);

    const double startMs = double(clock.nsecsElapsed()) / 1e6;
    window.Load(report);
    const double endMs = double(clock.nsecsElapsed()) / 1e6;
    window.Session().ResultsGridModel().RemoveObserver(&firstBlock);

    std::printf("window rows=%ld load_seconds=%.3f first_block_s=%.3f first_shown_s=%.3f "
                "first_painted_s=%.3f end_s=%.3f peak_kb=%ld\n",
                window.Session().Report().lngRecordCount, (endMs - startMs) / 1000.0,
                firstBlock.ms / 1000.0, firstShownMs / 1000.0, firstPaintedMs / 1000.0,
                endMs / 1000.0, PeakRssKb());
    std::fflush(stdout);
    // The window's destructor unloads it (work files deleted) without the closing question.
    return window.Session().Report().lngRecordCount > 0 ? 0 : 1;
}
