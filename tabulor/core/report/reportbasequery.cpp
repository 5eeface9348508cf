/*
 * Splits the text into clauses and, only when the split succeeds, stores them as the report's base
 * query; the splitter's result is returned either way.
 */
#include "core/report/reportbasequery.h"

#include "core/report/reportdefinition.h"

namespace tabulor {

SqlClauseSplitter::Result SetBaseQuery(c_typReportDefinition& report, const QString& text,
                                       volibrary::data::SqlDialect dialect)
{
    SqlClauses clauses;
    const SqlClauseSplitter::Result result = SqlClauseSplitter::Split(text, clauses, dialect);
    if (result == SqlClauseSplitter::Result::Ok)
        report.SetBaseClauses(clauses);
    return result;
}

} // namespace tabulor
