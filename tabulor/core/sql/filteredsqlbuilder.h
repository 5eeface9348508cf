#pragma once

#include "core/sql/sqlclauses.h"
#include "core/sql/sqlsessionvariables.h"

#include <volibrary/data/sqllexer.h>

#include <QLocale>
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
//
// A value becomes a literal of the database's dialect: a placeholder written inside a quote gets
// the value escaped for that quote (quotes doubled, in PostgreSQL's E'' backslashes too), so no
// value can end the literal it was put in. A placeholder inside a comment is left alone, and one
// inside a quote that no escape can hold the value in (a dollar quote and a value with "$", a
// SQLite [name] and a value with "]") gets an empty value.
class FilteredSqlBuilder
{
public:
    static FilteredSql Build(const SqlClauses& base, const ReportParameters& filters,
                             const SqlSessionVariables& variables,
                             volibrary::data::SqlDialect dialect);

    // `text` with every `name` replaced as described above: by `codeValue` outside quotes, by
    // `rawValue` escaped for the quote inside one.
    static QString ReplacePlaceholder(const QString& text, const QString& name,
                                      const QString& codeValue, const QString& rawValue,
                                      volibrary::data::SqlDialect dialect);

    // The text that replaces a filter's placeholder. Text values have their single quotes
    // doubled, number values are converted through the number parser (never passed on as typed,
    // read in `typed`, the filters' locale), dates are formatted from the date itself.
    static QString ValueText(const clsTabulorParam& filter, const QLocale& typed);
    // The same value without its quotes doubled, for placing inside a quote of the query.
    static QString RawValueText(const clsTabulorParam& filter, const QLocale& typed);

private:
    static QString ValueText(const clsTabulorParam& filter, const QLocale& typed, bool doubleQuotes);
};

} // namespace tabulor
