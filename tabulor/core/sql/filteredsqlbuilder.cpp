/*
 * Turns a report's base clauses and its filters into the query that is run. Build copies the six
 * clauses and adds each valued filter's condition to WHERE. It then replaces every placeholder
 * through ReplacePlaceholder with the texts from ValueText and RawValueText, adds any missing
 * keywords and lays each clause on its own line. Session variables are replaced over the joined
 * text. ReplacePlaceholder walks the text and the dialect lexer's tokens side by side, so each
 * occurrence is judged by the token it falls in.
 */
#include "core/sql/filteredsqlbuilder.h"

#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"
#include "core/filters/filtervalueformat.h"
#include "core/sql/sqlliteral.h"

#include <array>

namespace tabulor {

namespace {

enum Clause { Select, From, Where, GroupBy, Having, OrderBy, ClauseCount };

// These are matched against the trimmed, upper-cased start of a clause; the trailing space
// separates a keyword put in front from the clause text.
constexpr std::array<QStringView, ClauseCount> kKeywords = {
    u"SELECT ", u"FROM ", u"WHERE ", u"GROUP BY ", u"HAVING ", u"ORDER BY "};

const QString kLineEnd = QStringLiteral(" \r\n");

} // namespace

QString FilteredSqlBuilder::ValueText(const clsTabulorParam& filter, const QLocale& typed)
{
    return ValueText(filter, typed, true);
}

QString FilteredSqlBuilder::RawValueText(const clsTabulorParam& filter, const QLocale& typed)
{
    return ValueText(filter, typed, false);
}

QString FilteredSqlBuilder::ValueText(const clsTabulorParam& filter, const QLocale& typed, bool doubleQuotes)
{
    // An empty value is returned for check filters, for kinds not listed, for an unset date, for
    // an empty number and for a text-kind filter whose data type is neither number nor text.
    switch (FilterValue::KindOf(filter)) {
    case FilterValue::Kind::Check:
        return {};
    case FilterValue::Kind::Date:
        if (!filter.InputDate())
            return {};
        return FilterValueFormat::Date(*filter.InputDate(), filter.ValueFormat());
    case FilterValue::Kind::Text:
        if (filter.DataType() == clsTabulorParam::TypeNumber) {
            if (filter.InputText().isEmpty())
                return {};
            return FilterValueFormat::Number(filter.InputText(), filter.ValueFormat(), typed);
        }
        if (filter.DataType() == clsTabulorParam::TypeText) {
            const QString text = TrimSpaces(filter.InputText());
            return FilterValueFormat::Text(doubleQuotes ? EscapeSqlLiteral(text) : text,
                                           filter.ValueFormat());
        }
        return {};
    }
    return {};
}

QString FilteredSqlBuilder::ReplacePlaceholder(const QString& text, const QString& name,
                                               const QString& codeValue,
                                               const QString& rawValue,
                                               volibrary::data::SqlDialect dialect)
{
    using volibrary::data::SqlLexer;
    using volibrary::data::SqlToken;
    if (name.isEmpty() || !text.contains(name))
        return text;
    QString result;
    qsizetype copied = 0;
    SqlLexer lexer(text, dialect);
    SqlToken token;
    bool haveToken = lexer.Next(token);
    // Each search resumes in the original text after the last match, so a value that itself
    // contains the name is never replaced again.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at)) {
        // Tokens are consumed in step with the matches; the first token ending after the match's
        // start is the one the match begins in.
        while (haveToken && token.End() <= at)
            haveToken = lexer.Next(token);
        const qsizetype end = at + name.size();
        if (haveToken && token.IsComment()) {
            at = end;
            continue;
        }
        QString placed = codeValue;
        // Only a match lying wholly inside the quote's body is escaped for that quote; a match
        // crossing a token edge gets the code value. When no escape can hold the value, an empty
        // string is placed.
        if (haveToken && token.IsQuoted() && at >= token.BodyStart() && end <= token.BodyEnd())
            placed = SqlLexer::EscapeInside(rawValue, token, text, at).value_or(QString());
        result += QStringView(text).mid(copied, at - copied);
        result += placed;
        copied = end;
        at = end;
    }
    result += QStringView(text).mid(copied);
    return result;
}

FilteredSql FilteredSqlBuilder::Build(const SqlClauses& base,
                                      const ReportParameters& filters,
                                      const SqlSessionVariables& variables,
                                      volibrary::data::SqlDialect dialect)
{
    std::array<QString, ClauseCount> copy = {base.select, base.from,   base.where,
                                             base.groupBy, base.having, base.orderBy};
    FilteredSql result;
    const auto count = static_cast<std::size_t>(filters.Count());
    result.critical.assign(count, false);
    result.lookupSql.assign(count, QString());

    // Conditions, filter by filter: a filter's placeholder found in what has been built so far
    // (including conditions of the filters before it) makes it critical.
    for (std::size_t i = 0; i < count; ++i) {
        const clsTabulorParam& filter = filters.Item(int(i) + 1);
        if (!filter.NameInSQL().isEmpty()) {
            for (const QString& clause : copy) {
                if (clause.contains(filter.NameInSQL())) {
                    // This check runs before the filter's own condition is added, so a placeholder
                    // that appears only in its own condition does not make the filter critical.
                    result.critical[i] = true;
                    break;
                }
            }
        }
        const QString condition = TrimSpaces(filter.SqlCondition());
        QString& where = copy[Where];
        // A condition is skipped when it is empty, when WHERE already contains its text (so a
        // duplicate is added once) or when the filter has no value.
        if (condition.isEmpty() || where.contains(condition) || !FilterValue::HasValue(filter))
            continue;
        // With WHERE empty, the condition stands alone and the keyword pass below adds WHERE.
        // Otherwise it follows a line end and the filter's operator: "WHERE a=1" with AND and
        // "b=2" becomes "WHERE a=1", a line end, then "AND b=2".
        if (!where.isEmpty()) {
            where = TrimSpacesRight(where);
            if (!where.endsWith(kLineEnd))
                where += kLineEnd;
            where += filter.SqlOperator() +
                     u' ';
        }
        where += condition;
    }

    // Placeholder values.
    for (std::size_t i = 0; i < count; ++i) {
        const clsTabulorParam& filter = filters.Item(int(i) + 1);
        const QString v = ValueText(filter, filters.Locale());
        const QString raw = RawValueText(filter, filters.Locale());
        if (filter.HasBrowseButton()) {
            QString lookup = filter.ParamLookupSQL();
            // Look-up SQL gets the same value; an empty placeholder name leaves it as written.
            result.lookupSql[i] = ReplacePlaceholder(lookup, filter.NameInSQL(), v, raw,
                                                    dialect);
        }
        if (filter.NameInSQL().isEmpty())
            continue;
        for (QString& clause : copy)
            clause = ReplacePlaceholder(clause, filter.NameInSQL(), v, raw, dialect);
    }

    // Keywords and layout: every clause on its own line, ended by " " + CR LF.
    for (int c = 0; c < ClauseCount; ++c) {
        QString& clause = copy[c];
        if (clause.isEmpty())
            continue;
        const QString head = TrimSpacesLeft(clause).toUpper();
        // A SELECT clause led by WITH keeps its common table expressions, with no SELECT put in
        // front.
        const bool leadingWith = c == 0 && head.startsWith(QStringLiteral("WITH"));
        if (!leadingWith && !head.startsWith(kKeywords[c].trimmed()))
            clause = kKeywords[c].toString() + TrimSpaces(clause);
    }
    for (QString& clause : copy) {
        clause = TrimSpaces(clause);
        if (clause.isEmpty())
            continue;
        if (clause.startsWith(QStringLiteral("\r\n")))
            clause.remove(0, 2);
        if (!clause.endsWith(kLineEnd))
            clause += kLineEnd;
    }

    QString text;
    for (const QString& clause : copy)
        text += clause;
    // Session variables are replaced last, over the whole joined text, so the conditions added
    // above are covered too.
    result.text = variables.ReplaceIn(text);
    return result;
}

} // namespace tabulor
