#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "core/report/programinfo.h"

namespace tabulor::cli {

QString UsageText()
{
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
        "                        5 query failed, 6 filter values missing)\n"
        "    sorts and report functions, applied in this order; column numbers count from 0\n"
        "    (the first column of the result is 0):\n"
        "    --sort SPEC          up to three, e.g. --sort 2+ --sort 0- (column, + or -)\n"
        "    --group COLS         grouping columns, e.g. 1,3 (default: the report's)\n"
        "    --values COLS        value columns, e.g. 4,5 (default: the report's)\n"
        "    --subtotals          sub-totals per group and a grand total\n"
        "    --rollup             one row per group (roll-up)\n"
        "    --group-function F   average, count, max or min per group\n"
        "                         (several group functions stack in the order given)\n"
        "    --function F         sum, average, count, max or min of the value columns\n"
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
    return PrintOut(ProgramTitle() + QLatin1Char('\n') + UsageText()) ? ExitOk : ExitFailed;
}

} // namespace tabulor::cli
