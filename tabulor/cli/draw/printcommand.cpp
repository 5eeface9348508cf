// tabulor-cli print: runs a report as `run` does and prints its grid, with the title, date, user
// and the report's criteria, into a PDF file. Nothing is asked: a grid wider than a portrait page
// is printed in column bands unless --landscape is given.
#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/reportrun.h"

#include "core/grid/resultsgridprintsource.h"
#include "core/run/reportsession.h"
#include "views/reportsummary.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/print/printservice.h>

namespace tabulor::cli {

// Reads only its own options and passes every other argument in `rest` to RunReport, so run's
// options such as --param or --connect keep working. --out and --format are refused here because
// print writes nothing but the PDF.
int RunPrint(const QStringList& args)
{
    QString pdf;
    QString pageSize = QStringLiteral("A4");
    bool landscape = false;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Both options take the next argument: the conditional on the assignment below picks which
        // string receives it, and ++i steps past the value.
        if (arg == u"--pdf" || arg == u"--page-size") {
            if (i + 1 >= args.size()) {
                PrintError(QStringLiteral("%1 needs a value").arg(arg));
                return ExitUsage;
            }
            (arg == u"--pdf" ? pdf : pageSize) = args[++i];
        } else if (arg == u"--landscape") {
            landscape = true;
        } else if (arg == u"--out" || arg == u"--format") {
            PrintError(QStringLiteral("%1 is not an option of print; use --pdf FILE").arg(arg));
            return ExitUsage;
        } else {
            rest << arg;
        }
    }
    if (pdf.isEmpty()) {
        PrintError(QStringLiteral("usage: tabulor-cli print REPORT --pdf FILE.pdf [--landscape] "
                                  "[--page-size A4|Letter|Legal|A3] [run options]"));
        return ExitUsage;
    }
    // The size is checked case-insensitively, so "letter" and "LETTER" both pass, but
    // setup.pageSize below receives the text as typed, not the lowered copy.
    const QString size = pageSize.toLower();
    if (size != u"a4" && size != u"letter" && size != u"legal" && size != u"a3") {
        PrintError(QStringLiteral("unknown page size '%1' (A4, Letter, Legal or A3)").arg(pageSize));
        return ExitUsage;
    }

    // RunReport calls this only after the report has loaded, run and had its grid tools applied.
    // The returned code is replaced by 128 plus the signal number when a stop signal arrived
    // meanwhile.
    return RunReport(rest, [&](ReportSession& session, const std::function<bool()>& stopRequested) {
        const ResultsGridPrintSource grid(session.ResultsGridModel());
        volibrary::GridPrintRequest request;
        request.title = ReportSummary::DisplayTitle(session.Report());
        request.userName = volibrary::clsWinFunctions::GetCurrentUserName();
        request.orientation = landscape ? volibrary::vbLandscape : volibrary::vbPortrait;
        request.gridLines = session.Grid().blnShowGridLines;
        request.criteria = ReportSummary::GetReportSummary(session.Report(), session.Parameters(),
                                                           session.ResultsGridModel());
        volibrary::PrintControl control;
        // The print service calls this per printed page. It answers false once Ctrl+C or SIGTERM
        // has been seen, asking the printing to stop.
        control.pagePrinted = [&stopRequested](int) { return !stopRequested(); };
        volibrary::PdfPageSetup setup;
        setup.pageSize = pageSize;
        const volibrary::PrintResult result =
            volibrary::PrintService::PrintGridToPdf(grid, request, pdf, control, setup);
        switch (result.outcome) {
        case volibrary::PrintOutcome::Printed:
            return ExitOk;
        case volibrary::PrintOutcome::Cancelled:
            PrintError(QStringLiteral("printing stopped after %1 pages; '%2' was not written")
                           .arg(result.pages)
                           .arg(pdf));
            return ExitFailed;
        case volibrary::PrintOutcome::Failed:
            // Failed leaves the switch so that it, and any outcome not listed, ends in the shared
            // error message below.
            break;
        }
        PrintError(result.error);
        return ExitFailed;
    });
}

} // namespace tabulor::cli
