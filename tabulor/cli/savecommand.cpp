#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/cliprompter.h"
#include "cli/clireport.h"
#include "core/report/queryfilewriter.h"

namespace tabulor::cli {

int RunSave(const QStringList& args)
{
    if (args.size() != 2) {
        PrintError(QStringLiteral("usage: tabulor-cli save REPORT OUT"));
        return ExitUsage;
    }
    CliPrompter prompter;
    CliReport report;
    if (!LoadCliReport(args.at(0), prompter, report))
        return ExitUsage;
    // No connection is opened: the writer takes the data source and time-outs from the report.
    QueryFileWriter writer(report.report, report.grid, report.params, prompter, report.dialog);
    if (!writer.WriteFile(args.at(1))) {
        PrintError(QStringLiteral("cannot write '%1': %2").arg(args.at(1), prompter.LastError()));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace tabulor::cli
