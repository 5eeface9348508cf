// tabulor-cli chart: runs a report as `run` does and draws one graph page of its grid into a PNG
// or SVG file, with the report's graph columns and items per page. 3D chart types are drawn in
// their 2D form with a drawn depth: there is no OpenGL off screen.
#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/reportrun.h"

#include "core/grid/columninfo.h"
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/run/reportsession.h"
#include "gridtools/functionrowkind.h"
#include "chart/chartrenderer.h"
#include "chart/graphchartbuilder.h"
#include "views/graphdata.h"
#include "views/graphpager.h"

#include <QFileInfo>

#include <optional>

namespace tabulor::cli {

namespace {

// The limits for --width and --height, in pixels, checked before the report runs.
constexpr int kMinSide = 100;
constexpr int kMaxSide = 10000;

// A whole number or nothing. Text such as "12.5" or "abc" gives nothing, and the caller reports it
// as a usage error.
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A report without graph columns (a plain SQL file, say) is charted by its first text column
// and its first number column; the note says so.
bool ChooseGraphColumns(ReportSession& session, c_typGridSettings& settings)
{
    // Both the first label column and the first value column named means the report's choice
    // stands as it is.
    if (settings.intGraphLabelColumns[0] >= 0 && settings.intGraphValueColumns[0] >= 0)
        return true;
    const ResultsGrid& grid = session.ResultsGridModel();
    const ColumnInfoList& columns = session.ColumnInfo();
    int label = -1, value = -1;
    // Only data columns are looked at, and only those that also have column info. The first text
    // column becomes the label and the first number column the value.
    for (int col = 0; col < grid.Cols() && col < static_cast<int>(columns.size()); ++col) {
        if (grid.ColData(col) != kColDataData)
            continue;
        const DataKind kind = columns[static_cast<std::size_t>(col)].dataKind;
        if (label < 0 && kind == DataKind::Text)
            label = col;
        if (value < 0 && kind == DataKind::Number)
            value = col;
    }
    // A column the report does name overrides the one found, so only the missing side is filled
    // in.
    if (settings.intGraphLabelColumns[0] >= 0)
        label = settings.intGraphLabelColumns[0];
    if (settings.intGraphValueColumns[0] >= 0)
        value = settings.intGraphValueColumns[0];
    if (label < 0 || value < 0) {
        PrintError(QStringLiteral("the report names no graph columns and has no text and number "
                                  "column to chart; set them on the graph page of its properties"));
        return false;
    }
    // Row 0 holds the headers, so the note names the value column first and then the label column.
    PrintError(QStringLiteral("note: the report names no graph columns; charting '%1' by '%2'")
                   .arg(grid.TextMatrix(0, value).trimmed(), grid.TextMatrix(0, label).trimmed()));
    // Only the first pair is set afterwards. Any other graph columns are cleared by
    // ResetGraphColumns.
    settings.ResetGraphColumns();
    settings.intGraphLabelColumns[0] = label;
    settings.intGraphValueColumns[0] = value;
    return true;
}

} // namespace

int RunChart(const QStringList& args)
{
    QString out;
    // The defaults apply when an option is not given: a 2D bar chart of page 1 at 800 by 500
    // pixels.
    int type = GraphChartBuilder::Bar2D;
    int page = 1;
    int width = 800;
    int height = 500;
    GraphChartState state;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // These options take a value. The ++i below uses it up, so the value is never read as an
        // option itself.
        if (arg == u"--out" || arg == u"--type" || arg == u"--page" || arg == u"--width"
            || arg == u"--height") {
            if (i + 1 >= args.size()) {
                PrintError(QStringLiteral("%1 needs a value").arg(arg));
                return ExitUsage;
            }
            const QString value = args[++i];
            if (arg == u"--out") {
                out = value;
                continue;
            }
            const std::optional<int> number = WholeNumber(value);
            if (arg == u"--type") {
                if (!number || !GraphChartBuilder::KnownType(*number)) {
                    PrintError(QStringLiteral("unknown chart type '%1' (0-9 or 14: 1 bar, 3 line, 5 area, "
                                              "7 step, 9 combination, 14 pie; 0, 2, 4, 6, 8 their 3D forms)")
                                   .arg(value));
                    return ExitUsage;
                }
                type = *number;
            } else if (arg == u"--page") {
                if (!number || *number < 1) {
                    PrintError(QStringLiteral("--page wants a page number from 1, not '%1'").arg(value));
                    return ExitUsage;
                }
                page = *number;
            } else {
                if (!number || *number < kMinSide || *number > kMaxSide) {
                    PrintError(QStringLiteral("%1 wants pixels from %2 to %3, not '%4'")
                                   .arg(arg).arg(kMinSide).arg(kMaxSide).arg(value));
                    return ExitUsage;
                }
                (arg == u"--width" ? width : height) = *number;
            }
        } else if (arg == u"--labels" || arg == u"--y-max") {
            if (i + 1 >= args.size()) {
                PrintError(QStringLiteral("%1 needs a value").arg(arg));
                return ExitUsage;
            }
            const QString value = args[++i];
            if (arg == u"--labels") {
                const QStringList kinds{QStringLiteral("none"), QStringLiteral("values"), QStringLiteral("percent")};
                if (!kinds.contains(value)) {
                    PrintError(QStringLiteral("--labels takes none, values or percent, not '%1'").arg(value));
                    return ExitUsage;
                }
                // Kind 1 shows values, kind 2 percentages.
                state.dataLabelKind = value == kinds[1] ? 1 : value == kinds[2] ? 2 : 0;
            } else {
                bool ok = false;
                const double maximum = value.toDouble(&ok);
                // Written as !(maximum > 0) so a NaN fails too, along with zero and negatives.
                if (!ok || !(maximum > 0)) {
                    PrintError(QStringLiteral("--y-max wants a number above 0, not '%1'").arg(value));
                    return ExitUsage;
                }
                // A fixed maximum turns automatic scaling of the vertical axis off.
                state.options.blnAutoScaleY = false;
                state.options.dblMaxScaleY = maximum;
            }
        } else if (arg == u"--outside") {
            state.labelsOutside = true;
        } else if (arg == u"--pivot") {
            state.options.blnPivot = true;
        } else if (arg == u"--stack") {
            state.options.blnStacking = true;
        } else if (arg == u"--markers") {
            state.options.blnValueMarkers = true;
        } else if (arg == u"--no-legend") {
            state.options.blnShowLegend = false;
        } else {
            // Anything not known here goes to RunReport as a run option or the report path.
            rest << arg;
        }
    }
    // The suffix is compared in lower case, so FILE.PNG is taken too. The check runs before the
    // report does, so a bad --out costs no query.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (out.isEmpty() || (suffix != u"png" && suffix != u"svg")) {
        PrintError(QStringLiteral("usage: tabulor-cli chart REPORT --out FILE.png|FILE.svg [--type N] "
                                  "[--page P] [--width W --height H] [--labels none|values|percent] [--outside] "
                                  "[--pivot] [--stack] [--markers] [--no-legend] [--y-max N] [run options]"));
        return ExitUsage;
    }

    return RunReport(rest, [&](ReportSession& session, const std::function<bool()>&) {
        ResultsGrid& grid = session.ResultsGridModel();
        c_typGridSettings settings = session.Grid();
        if (!ChooseGraphColumns(session, settings))
            return ExitFailed;
        // Row 0 is the header row, so a grid of 1 row has no data.
        const int dataRows = grid.Rows() - 1;
        if (dataRows < 1) {
            PrintError(QStringLiteral("the report returned no rows; '%1' was not written").arg(out));
            return ExitFailed;
        }
        // The same paging as the window's page back and next page.
        const int perPage = settings.intGraphItemsPerPage();
        // This rounds up: 25 rows at 10 per page make 3 pages.
        const int pages = (dataRows + perPage - 1) / perPage;
        if (page > pages) {
            PrintError(QStringLiteral("page %1 is past the last page: %2 rows make %3 page(s) of %4")
                           .arg(page).arg(dataRows).arg(pages).arg(perPage));
            return ExitUsage;
        }
        // Starting at row 1, the first page is selected, then one step is taken for each further
        // page. Page 3 takes two steps.
        grid.SetRow(1);
        GraphPager::SelectGraphPage(grid, perPage, 1);
        for (int p = 1; p < page; ++p)
            GraphPager::SelectGraphPage(grid, perPage);

        // The rows charted are the selection that paging left, from Row to RowSel.
        const GraphData data = GraphFill::FillGraph(grid, settings, grid.Row(), grid.RowSel());
        state.chartType = type;
        QString error;
        // On failure the renderer's error text is printed as it stands and no success is returned.
        if (!ChartRenderer::WriteFile(data, state, QSize(width, height), out, &error)) {
            PrintError(error);
            return ExitFailed;
        }
        return ExitOk;
    });
}

} // namespace tabulor::cli
