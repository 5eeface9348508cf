#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "core/programinfo.h"

namespace tabulor::cli {

QString UsageText()
{
    return QStringLiteral(
        "usage: tabulor-cli <command> [arguments]\n"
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
