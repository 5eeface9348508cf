#pragma once

#include "core/sql/sqlclauses.h"

#include <volibrary/data/sqllexer.h>

namespace tabulor {

// Finds the outer SELECT, FROM, WHERE, GROUP BY, HAVING and ORDER BY keywords of a query with a
// bracket-depth scanner and cuts the query into those six clauses. Only keywords at depth 0 that
// are followed by white space (or a comment) count, and only their first occurrence. The scanner
// reads the lexer's tokens of the database's dialect: a string literal or quoted name is one
// opaque piece of a word (a "from " or "(" inside it counts for nothing) and a comment separates
// words like a space.
class SqlClauseSplitter
{
public:
    enum class Result { Ok, UnmatchedBraces, KeywordsMissing };

    // On Ok the clauses are written to `clauses`; otherwise `clauses` is left as it was.
    static Result Split(const QString& text, SqlClauses& clauses,
                        volibrary::data::SqlDialect dialect);

    // The message box text for a failed split.
    static QString ErrorMessage(Result result);
};

// The query on one line: CR, LF and TAB each become one space, then the text is trimmed. Two
// kinds of line break are not layout and stay: the one that ends a "--" comment (without it the
// comment would run on over every clause after it) and those inside string literals and quoted
// names (they are part of the value). The dialect's lexer says where those are.
QString FlattenSql(const QString& text, volibrary::data::SqlDialect dialect);

} // namespace tabulor
