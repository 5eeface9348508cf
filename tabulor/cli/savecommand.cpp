#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/cliprompter.h"
#include "cli/clireport.h"
#include "core/report/queryfilewriter.h"
#include "core/report/reportbasequery.h"
#include "core/sql/filteredsqlbuilder.h"
#include "core/sql/sqlclausesplitter.h"
#include "core/sql/sqlsessionvariables.h"

#include <volibrary/data/datasource.h>

namespace tabulor::cli {

namespace {

// The window prepares a report's query when it loads it: the SQL is split into its six clauses
// (written back joined) and every filter whose placeholder occurs in the query becomes critical.
// The same preparation here, through the same split of the text as loaded, makes the saved file
// the one the window would save. Nothing is run.
void PrepareAsTheWindowDoes(CliReport& cli)
{
    if (!cli.loaded.OpensConnection())
        return;
    const volibrary::data::SqlDialect dialect =
        volibrary::data::DataSource::Parse(cli.report.ConnectionDataSource()).Dialect();
    const SqlClauseSplitter::Result split = SetBaseQuery(cli.report, cli.loaded.sqlText, dialect);
    if (split != SqlClauseSplitter::Result::Ok) {
        // The window would not run such a query either; its text is kept as it stands.
        PrintWarning(SqlClauseSplitter::ErrorMessage(split));
        return;
    }
    if (cli.params.IsEmpty())
        return;
    const SqlClauses clauses{cli.report.strSqlSelect,  cli.report.strSqlFrom,
                             cli.report.strSqlWhere,   cli.report.strSqlGroupBy,
                             cli.report.strSqlHaving,  cli.report.strSqlOrderBy};
    const FilteredSql built = FilteredSqlBuilder::Build(clauses, cli.params, SqlSessionVariables{}, dialect);
    for (int key = 1; key <= cli.params.Count(); ++key) {
        if (built.critical[std::size_t(key - 1)])
            cli.params.Item(key).SetParamCritical(true);
    }
}

} // namespace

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
    PrepareAsTheWindowDoes(report);
    // No connection is opened: the writer takes the data source and time-outs from the report.
    QueryFileWriter writer(report.report, report.grid, report.params, prompter, report.dialog);
    if (!writer.WriteFile(args.at(1))) {
        PrintError(QStringLiteral("cannot write '%1': %2").arg(args.at(1), prompter.LastError()));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace tabulor::cli
