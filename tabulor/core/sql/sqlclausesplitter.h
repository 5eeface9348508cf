#pragma once

#include "core/sql/sqlclauses.h"

namespace tabulor {

// Finds the outer SELECT, FROM, WHERE, GROUP BY, HAVING and ORDER BY keywords of a query with a
// bracket-depth scanner and cuts the query into those six clauses. Only keywords at depth 0 that
// are followed by white space count, and only their first occurrence; quotes are not special.
class SqlClauseSplitter
{
public:
    enum class Result { Ok, UnmatchedBraces, KeywordsMissing };

    // On Ok the clauses are written to `clauses`; otherwise `clauses` is left as it was.
    static Result Split(const QString& text, SqlClauses& clauses);

    // The message box text for a failed split.
    static QString ErrorMessage(Result result);
};

} // namespace tabulor
