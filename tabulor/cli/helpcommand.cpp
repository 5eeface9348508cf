/*
 * Builds the command-line usage text and prints it under the program title. UsageText joins three
 * pieces: the run command with its formats and exit codes, the sort and report-function options
 * from GridToolsRequest::Usage, and the remaining commands. RunHelp ignores its arguments and
 * returns ExitOk only when the text was written.
 */
#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "core/report/programinfo.h"
#include "gridtools/gridtoolsrequest.h"

namespace tabulor::cli {

QString UsageText()
{
    // The rules listed here follow RunReport and ParseArguments. Codes 3 to 6 are ExitRefused,
    // ExitConnection, ExitQuery and ExitMissingValues. sqlite, xlsx and xml-standard are refused
    // without --out, and sqlite stops when the table already exists unless --append is given. A
    // change to either side needs the same change in the other.
    return QStringLiteral(
        "usage: tabulor-cli <command> [arguments]\n"
        "  run REPORT [--param NAME=VALUE]... [--connect CONNSTR] [--format FORMAT] [--out PATH]\n"
        "      [--header] [--append]\n"
        "                        run REPORT headless and write its grid: tsv (tab-separated\n"
        "                        text, the default), csv (--header adds the column titles),\n"
        "                        html, xml, xml-standard (+ .xsd), sqlite (a table named after\n"
        "                        the report), xlsx or json; sqlite, xlsx and xml-standard\n"
        "                        need --out. sqlite into a file that holds the table already\n"
        "                        stops with exit 2 unless --append adds the rows to it\n"
        "                        (exit 2 usage, 3 query refused, 4 connection failed,\n"
        "                        5 query failed, 6 filter values missing)\n")
           // The sort and report function options, as GridToolsRequest reads them.
           + GridToolsRequest::Usage()
           + QStringLiteral(
        "  print REPORT --pdf FILE [--landscape] [--page-size A4|Letter|Legal|A3] [run options]\n"
        "                        run REPORT as above and print its grid into a PDF file\n"
        "  chart REPORT --out FILE.png|FILE.svg [--type N] [--page P] [--width W --height H]\n"
        "      [chart switches] [run options]\n"
        "                        run REPORT as above and draw one graph page of it (the report's\n"
        "                        graph columns and items per page; page P holds rows\n"
        "                        (P-1)*n+1 to P*n). --type: 1 bar (default), 3 line, 5 area,\n"
        "                        7 step, 9 combination, 14 pie; 0, 2, 4, 6, 8 their 3D forms,\n"
        "                        drawn with depth in 2D. Size 800 x 500 pixels unless given.\n"
        "                        Without graph columns in the report: its first text column\n"
        "                        by its first number column. Chart switches: --labels\n"
        "                        none|values|percent (\"0.00\" / \"0%\", --outside puts them\n"
        "                        beyond the bars), --pivot, --stack, --markers, --no-legend,\n"
        "                        --y-max N (a fixed vertical maximum)\n"
        "  info REPORT [--json]  print the report definition, grid settings and filters\n"
        "  save REPORT OUT       write REPORT to OUT (.tqf layout, else plain SQL)\n"
        "  help                  list the commands\n");
}

int RunHelp(const QStringList&)
{
    // A failed write of the help text is reported through ExitFailed rather than being ignored.
    return PrintOut(ProgramTitle() + QLatin1Char('\n') + UsageText()) ? ExitOk : ExitFailed;
}

} // namespace tabulor::cli
