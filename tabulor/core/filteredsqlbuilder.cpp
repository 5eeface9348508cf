/*
 * Turns the six base clauses of a report's query and its filters into the text that is run. Work
 * is done on copies of the clauses in three passes. First, each filter with a value appends its
 * condition to WHERE, and a filter is marked critical when its placeholder is found in the clauses
 * built so far. Second, formatted values replace the placeholders in every clause and in each
 * look-up query. Last, missing keywords are added, each clause is put on its own line, and session
 * variables are replaced in the joined text.
 */
#include "core/filteredsqlbuilder.h"

#include "core/filtervalue.h"
#include "core/filtervalueformat.h"
#include "core/sqlliteral.h"

#include <array>

namespace tabulor {

namespace {

// These indexes order both the working copy of the clauses and kKeywords, and ClauseCount sizes
// both arrays.
enum Clause { Select, From, Where, GroupBy, Having, OrderBy, ClauseCount };

constexpr std::array<QStringView, ClauseCount> kKeywords = {
    u"SELECT ", u"FROM ", u"WHERE ", u"GROUP BY ", u"HAVING ", u"ORDER BY "};

// Every clause ends with this, and WHERE is checked for it before a condition is added so it is
// not doubled.
const QString kLineEnd = QStringLiteral(" \r\n");

// A null value pointer counts as no value, so that filter adds no condition.
bool FilterAddsCondition(const FilterSqlInput& filter)
{
    if (filter.value == nullptr)
        return false;
    return filter.value->HasValue();
}

} // namespace

// The result is empty for a check box, a date picker without a date, an empty number, or any data
// type other than 14 and 8, so such a placeholder is replaced by nothing. Text is trimmed and
// escaped before the format is applied.
QString FilteredSqlBuilder::ValueText(const FilterSqlInput& filter)
{
    if (filter.value == nullptr)
        return {};
    const FilterValue& value = *filter.value;
    switch (value.GetKind()) {
    case FilterValue::Kind::Check:
        return {};
    case FilterValue::Kind::Date:
        if (!value.Date())
            return {};
        return FilterValueFormat::Date(*value.Date(), filter.valueFormat);
    case FilterValue::Kind::Text:
        if (filter.dataType == 14) {
            if (value.Text().isEmpty())
                return {};
            return FilterValueFormat::Number(value.Text(), filter.valueFormat);
        }
        if (filter.dataType == 8)
            return FilterValueFormat::Text(EscapeSqlLiteral(TrimSpaces(value.Text())),
                                           filter.valueFormat);
        return {};
    }
    return {};
}

FilteredSql FilteredSqlBuilder::Build(const SqlClauses& base,
                                      std::span<const FilterSqlInput> filters,
                                      const SqlSessionVariables& variables)
{
    std::array<QString, ClauseCount> copy = {base.select, base.from,   base.where,
                                             base.groupBy, base.having, base.orderBy};
    FilteredSql result;
    // Both vectors have one slot per filter, in filter order, so callers index them the same way
    // as the filters.
    result.critical.assign(filters.size(), false);
    result.lookupSql.assign(filters.size(), QString());

    // Conditions, filter by filter: a filter's placeholder found in what has been built so far
    // (including conditions of the filters before it) makes it critical.
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const FilterSqlInput& filter = filters[i];
        // An empty placeholder would be found by contains() in every clause, so it is not searched
        // for.
        if (!filter.nameInSql.isEmpty()) {
            for (const QString& clause : copy) {
                if (clause.contains(filter.nameInSql)) {
                    result.critical[i] = true;
                    break;
                }
            }
        }
        const QString condition = TrimSpaces(filter.sqlCondition);
        QString& where = copy[Where];
        // A condition already found word for word in WHERE is not added a second time.
        if (condition.isEmpty() || where.contains(condition) || !FilterAddsCondition(filter))
            continue;
        // The first condition in an empty WHERE takes no operator. For example, WHERE "a = 1" and
        // condition "b = 2" with no operator give "a = 1 \r\nAND b = 2".
        if (!where.isEmpty()) {
            where = TrimSpacesRight(where);
            if (!where.endsWith(kLineEnd))
                where += kLineEnd;
            where += (filter.sqlOperator.isEmpty() ? QStringLiteral("AND") : filter.sqlOperator) +
                     u' ';
        }
        where += condition;
    }

    // Placeholder values.
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const FilterSqlInput& filter = filters[i];
        const QString v = ValueText(filter);
        if (filter.hasBrowseButton) {
            QString lookup = filter.paramLookupSql;
            // Without a placeholder, the look-up query is stored exactly as it was given.
            if (!filter.nameInSql.isEmpty())
                lookup.replace(filter.nameInSql, v);
            result.lookupSql[i] = lookup;
        }
        if (filter.nameInSql.isEmpty())
            continue;
        // This also covers the conditions appended in the first pass.
        for (QString& clause : copy)
            clause.replace(filter.nameInSql, v);
    }

    // Keywords and layout: every clause on its own line, ended by " " + CR LF.
    for (int c = 0; c < ClauseCount; ++c) {
        QString& clause = copy[c];
        if (clause.isEmpty())
            continue;
        // The check uses the keyword without its trailing space, and it is case-blind. So " where
        // x = 1" is kept, while "x = 1" becomes "WHERE x = 1".
        if (!TrimSpacesLeft(clause).toUpper().startsWith(kKeywords[c].trimmed()))
            clause = kKeywords[c].toString() + TrimSpaces(clause);
    }
    for (QString& clause : copy) {
        clause = TrimSpaces(clause);
        if (clause.isEmpty())
            continue;
        // A CR LF still at the start after trimming is removed, so no blank line comes before the
        // clause.
        if (clause.startsWith(QStringLiteral("\r\n")))
            clause.remove(0, 2);
        if (!clause.endsWith(kLineEnd))
            clause += kLineEnd;
    }

    QString text;
    for (const QString& clause : copy)
        text += clause;
    // Session variables are replaced only in the main text, not in lookupSql.
    result.text = variables.ReplaceIn(text);
    return result;
}

} // namespace tabulor
