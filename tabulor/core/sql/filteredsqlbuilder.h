#pragma once

#include "core/sql/sqlclauses.h"
#include "core/sql/sqlsessionvariables.h"

#include <QString>

#include <vector>

namespace tabulor {

class ReportParameters;
class clsTabulorParam;

struct FilteredSql
{
    QString text;
    // Per filter: its placeholder occurs in the base query (so it must have a value).
    std::vector<bool> critical;
    // Per filter with a browse button: its look-up SQL with the placeholder replaced.
    std::vector<QString> lookupSql;
};

// Builds the prepared query from the base query's six clauses and the filters' current values:
// conditions of filters with values are added to WHERE, placeholders and session variables are
// replaced, and the clauses are laid out one per line. The base clauses are never changed.
class FilteredSqlBuilder
{
public:
    static FilteredSql Build(const SqlClauses& base, const ReportParameters& filters,
                             const SqlSessionVariables& variables);

    // The text that replaces a filter's placeholder. Text values have their single quotes
    // doubled, number values are converted through the number parser (never passed on as typed),
    // dates are formatted from the date itself.
    static QString ValueText(const clsTabulorParam& filter);
};

} // namespace tabulor
