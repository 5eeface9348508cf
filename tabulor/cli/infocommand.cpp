/*
 * Loads a report without running it and prints its description, as text or, with --json, as JSON.
 * Every --json is removed first, so exactly one argument that does not start with "--" must
 * remain: the report. A report that fails to load ends in ExitUsage.
 */
#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/cliprompter.h"
#include "cli/clireport.h"
#include "cli/reportdescription.h"

namespace tabulor::cli {

int RunInfo(const QStringList& args)
{
    QStringList rest = args;
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        PrintError(QStringLiteral("usage: tabulor-cli info REPORT [--json]"));
        return ExitUsage;
    }
    CliPrompter prompter;
    CliReport report;
    if (!LoadCliReport(rest.first(), prompter, report))
        return ExitUsage;
    const QList<DescriptionSection> sections = DescribeReport(report);
    return PrintOut(json ? DescriptionJson(sections) : DescriptionText(sections)) ? ExitOk : ExitFailed;
}

} // namespace tabulor::cli
