#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "core/programinfo.h"

namespace tabulor::cli {

QString UsageText()
{
    return QStringLiteral(
        "usage: tabulor-cli <command> [arguments]\n"
        "  run REPORT [--param NAME=VALUE]... [--connect CONNSTR] [--format tsv] [--out PATH]\n"
        "                        run REPORT headless and write its grid as tab-separated text\n"
        "                        (exit 2 usage, 3 query refused, 4 connection failed,\n"
        "                        5 query failed, 6 filter values missing)\n"
        "  info REPORT [--json]  print the report definition, grid settings and filters\n"
        "  save REPORT OUT       write REPORT to OUT (.tqf layout, else plain SQL)\n"
        "  help                  list the commands\n");
}

int RunHelp(const QStringList&)
{
    PrintOut(ProgramTitle() + QLatin1Char('\n') + UsageText());
    return ExitOk;
}

} // namespace tabulor::cli
