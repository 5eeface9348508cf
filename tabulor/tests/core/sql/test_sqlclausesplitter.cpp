/*
 * Runs SqlClauseSplitter::Split over tables of queries under each dialect in kDialects and checks
 * the six clause strings it writes into SqlClauses. ExpectSplit is the shared check: it requires
 * Result::Ok, then compares the clauses in order. The cases show how keywords are found. They must
 * sit outside brackets, quotes and comments, be followed by white space, and only a keyword's
 * first occurrence counts. Each clause keeps its trailing white space up to the next keyword.
 * Further tests cover dialect quoting, failure results and their messages, and FlattenSql.
 */
#include "core/sql/sqlclausesplitter.h"

#include <gtest/gtest.h>

namespace {

using tabulor::SqlClauses;
using tabulor::SqlClauseSplitter;
using volibrary::data::SqlDialect;

// Every row of kCases and kQuotedCases runs under all three dialects, so those texts may only use
// quoting that the three dialects read alike.
constexpr SqlDialect kDialects[] = {SqlDialect::Generic, SqlDialect::Sqlite, SqlDialect::PostgreSql};

// The six expected strings are brace-initialised in the order ExpectSplit compares them: select,
// from, where, groupBy, having, orderBy.
struct SplitCase
{
    const char* name;
    const char* text;
    SqlClauses expected;
};

// A keyword's words must be separated by exactly one white-space character. So "GROUP  BY" stays
// inside WHERE while "ORDER\nBY" matches. A keyword at the very end has no following space and is
// not found. "from_x" is no keyword, and a second WHERE after UNION starts no clause. Text before
// SELECT is dropped, but a leading WITH list is kept in select.
const SplitCase kCases[] = {
    {"all six", "SELECT r, SUM(x) FROM t WHERE a = 1 GROUP BY r HAVING SUM(x) > 2 ORDER BY r",
     {"SELECT r, SUM(x) ", "FROM t ", "WHERE a = 1 ", "GROUP BY r ", "HAVING SUM(x) > 2 ",
      "ORDER BY r"}},
    {"text before select dropped", "/* x */ select a from t",
     {"select a ", "from t", "", "", "", ""}},
    {"sub-select at depth 1", "SELECT a, (SELECT MAX(b) FROM u WHERE u.k = t.k) AS m FROM t WHERE c = 2",
     {"SELECT a, (SELECT MAX(b) FROM u WHERE u.k = t.k) AS m ", "FROM t ", "WHERE c = 2", "", "", ""}},
    {"group  by with two spaces stays in where", "SELECT a FROM t WHERE b = 1 GROUP  BY a",
     {"SELECT a ", "FROM t ", "WHERE b = 1 GROUP  BY a", "", "", ""}},
    {"line breaks count as spaces", "SELECT a\r\nFROM t\tWHERE b = 1\nORDER\nBY a",
     {"SELECT a\r\n", "FROM t\t", "WHERE b = 1\n", "", "", "ORDER\nBY a"}},
    {"keyword needs a following space", "SELECT a FROM t ORDER BY",
     {"SELECT a ", "FROM t ORDER BY", "", "", "", ""}},
    {"first occurrence only", "SELECT a FROM t WHERE x IN (1) UNION SELECT b FROM u WHERE y = 2",
     {"SELECT a ", "FROM t ", "WHERE x IN (1) UNION SELECT b FROM u WHERE y = 2", "", "", ""}},
    {"comma ends a word", "SELECT a,from_x FROM t", {"SELECT a,from_x ", "FROM t", "", "", "", ""}},
    {"order by without where", "SELECT a FROM t ORDER BY a DESC",
     {"SELECT a ", "FROM t ", "", "", "", "ORDER BY a DESC"}},
    {"leading with list kept", "  WITH x AS (SELECT 1 AS a FROM u), y(b) AS (SELECT 2) SELECT a FROM x",
     {"WITH x AS (SELECT 1 AS a FROM u), y(b) AS (SELECT 2) SELECT a ", "FROM x", "", "", "", ""}},
    {"without is not with", "without SELECT a FROM t", {"SELECT a ", "FROM t", "", "", "", ""}},
};

// ASSERT_EQ returns from this function only, so a failed split skips the clause checks for that
// case while the callers' loops go on with the rest.
void ExpectSplit(const SplitCase& c, SqlDialect dialect)
{
    SCOPED_TRACE(int(dialect));
    SqlClauses clauses;
    ASSERT_EQ(SqlClauseSplitter::Split(QString::fromUtf8(c.text), clauses, dialect),
              SqlClauseSplitter::Result::Ok)
        << c.name;
    EXPECT_EQ(clauses.select, c.expected.select) << c.name;
    EXPECT_EQ(clauses.from, c.expected.from) << c.name;
    EXPECT_EQ(clauses.where, c.expected.where) << c.name;
    EXPECT_EQ(clauses.groupBy, c.expected.groupBy) << c.name;
    EXPECT_EQ(clauses.having, c.expected.having) << c.name;
    EXPECT_EQ(clauses.orderBy, c.expected.orderBy) << c.name;
}

// Keywords, brackets and commas inside literals, quoted names and comments count for nothing;
// a comment separates words as a space does.
const SplitCase kQuotedCases[] = {
    {"keywords in a literal", "SELECT 'a from b where ' AS x FROM t WHERE y = ' order by z'",
     {"SELECT 'a from b where ' AS x ", "FROM t ", "WHERE y = ' order by z'", "", "", ""}},
    {"bracket in a literal", "SELECT '(' AS x FROM t WHERE a = ')'",
     {"SELECT '(' AS x ", "FROM t ", "WHERE a = ')'", "", "", ""}},
    {"keywords in a quoted name", "SELECT \"from \" FROM t", {"SELECT \"from \" ", "FROM t", "", "", "", ""}},
    {"keywords in comments", "SELECT a /* from x */ FROM t -- where y\nORDER BY a",
     {"SELECT a /* from x */ ", "FROM t -- where y\n", "", "", "", "ORDER BY a"}},
    {"a comment separates", "SELECT/**/a FROM t", {"SELECT/**/a ", "FROM t", "", "", "", ""}},
};

TEST(SqlClauseSplitter, QuotesAndCommentsHideKeywords)
{
    for (const SplitCase& c : kQuotedCases)
        for (SqlDialect dialect : kDialects)
            ExpectSplit(c, dialect);
}

TEST(SqlClauseSplitter, QuotesOfTheDialect)
{
    // SQLite's [name] is a quoted name; elsewhere "[" is a bracket that raises the depth.
    SqlClauses clauses;
    // Under SQLite, "from" inside [a from] is hidden, so the outer FROM starts the from clause.
    ASSERT_EQ(SqlClauseSplitter::Split("SELECT [a from] FROM t", clauses, SqlDialect::Sqlite),
              SqlClauseSplitter::Result::Ok);
    EXPECT_EQ(clauses.from, "FROM t");
    // PostgreSQL's dollar quotes.
    ASSERT_EQ(SqlClauseSplitter::Split("SELECT $$ from ( $$ AS x FROM t", clauses,
                                       SqlDialect::PostgreSql),
              SqlClauseSplitter::Result::Ok);
    // Under PostgreSQL the $$...$$ body hides both "from" and "(", so select runs up to the real
    // FROM.
    EXPECT_EQ(clauses.select, "SELECT $$ from ( $$ AS x ");
    ASSERT_EQ(SqlClauseSplitter::Split("SELECT $$ from ( $$ AS x FROM t", clauses,
                                       SqlDialect::Sqlite),
              SqlClauseSplitter::Result::Ok);
    // Under SQLite "$$" quotes nothing, so the lowercase "from" after the first "$$" is the first
    // FROM found, and the from clause runs to the end.
    EXPECT_EQ(clauses.from, "from ( $$ AS x FROM t");
}

TEST(SqlClauseSplitter, CutsTheSixClauses)
{
    for (const SplitCase& c : kCases)
        for (SqlDialect dialect : kDialects)
            ExpectSplit(c, dialect);
}

TEST(SqlClauseSplitter, FailuresKeepThePreviousClausesAndSayWhy)
{
    // Prefilled so the test can show that a failed Split leaves the caller's clauses untouched.
    SqlClauses clauses{"SELECT old ", "FROM old", "", "", "", ""};
    auto result = SqlClauseSplitter::Split("SELECT a, (b FROM t", clauses, SqlDialect::Generic);
    EXPECT_EQ(result, SqlClauseSplitter::Result::UnmatchedBraces);
    EXPECT_EQ(clauses.select, "SELECT old ");
    EXPECT_EQ(SqlClauseSplitter::ErrorMessage(result),
              "This report has a syntax error in the database query (SQL)!\r\n\r\nError:  "
              "Un-matched braces in the query");

    // No SELECT at all gives KeywordsMissing, with its own message.
    result = SqlClauseSplitter::Split("SHOW TABLES", clauses, SqlDialect::Generic);
    EXPECT_EQ(result, SqlClauseSplitter::Result::KeywordsMissing);
    EXPECT_EQ(SqlClauseSplitter::ErrorMessage(result),
              "This report has a syntax error in the database query (SQL)!\r\n\r\nError:  "
              "SELECT or FROM keywords were not identified in the query");
    // FROM only inside brackets is not the outer FROM.
    EXPECT_EQ(SqlClauseSplitter::Split("SELECT (SELECT 1 FROM t)", clauses, SqlDialect::Generic),
              SqlClauseSplitter::Result::KeywordsMissing);
}

TEST(SqlClauseSplitter, JoinedAndFlattened)
{
    SqlClauses clauses;
    // Leading and trailing spaces go: the text before SELECT is dropped and the last clause is
    // trimmed, as Joined shows.
    ASSERT_EQ(SqlClauseSplitter::Split("  SELECT a FROM t WHERE b = 1  ", clauses, SqlDialect::Generic),
              SqlClauseSplitter::Result::Ok);
    EXPECT_EQ(clauses.Joined(), "SELECT a FROM t WHERE b = 1");
    // Worked example: "\r\n" becomes two spaces ("a  FROM"), a tab becomes one space, and the
    // outer white space is trimmed.
    EXPECT_EQ(tabulor::FlattenSql(" \tSELECT a\r\nFROM\tt\n "), "SELECT a  FROM t");
}

// On one line a "--" comment would run on over the clauses after it, and the line breaks inside a
// literal are part of its value: flattening keeps both, and the flattened text splits as the text.
TEST(SqlClauseSplitter, FlatteningKeepsCommentEndsAndLiterals)
{
    struct Case
    {
        const char* text;
        const char* flat;
    };
    // A line break that ends a "--" comment stays as it is. In "\r\r\n" only the first "\r" stays
    // and the rest become spaces. Tabs inside a line comment, and line breaks inside a block
    // comment, become spaces. Literals and quoted names keep their tabs and line breaks. A "--"
    // inside a literal starts no comment.
    const Case cases[] = {
        {"SELECT a -- note\r\nFROM t", "SELECT a -- note\r\nFROM t"},
        {"SELECT a -- note\n\tFROM t", "SELECT a -- note\n FROM t"},
        {"SELECT a -- note\r\r\nFROM t", "SELECT a -- note\r  FROM t"},
        {"SELECT a -- \t tabbed\nFROM t", "SELECT a --   tabbed\nFROM t"},
        {"SELECT a /* x\r\n-- y */\tFROM t", "SELECT a /* x  -- y */ FROM t"},
        {"SELECT 'a\r\n--b'\tFROM t", "SELECT 'a\r\n--b' FROM t"},
        {"SELECT \"a\tb\"\nFROM t", "SELECT \"a\tb\" FROM t"},
        {"SELECT '--'\nFROM t", "SELECT '--' FROM t"},
        {"\r\n-- only a comment\r\n", "-- only a comment"},
        {"SELECT a FROM t -- last", "SELECT a FROM t -- last"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tabulor::FlattenSql(c.text, SqlDialect::Generic), QString::fromUtf8(c.flat)) << c.text;

    const QString text = "-- heading\r\nSELECT a,\r\nb -- first\r\nFROM t -- all\r\nWHERE b = '--' -- one\r\nORDER BY a";
    SqlClauses flat;
    ASSERT_EQ(SqlClauseSplitter::Split(tabulor::FlattenSql(text, SqlDialect::Generic), flat, SqlDialect::Generic),
              SqlClauseSplitter::Result::Ok);
    // "a,\r\nb" flattens to "a,  b", while the "\r\n" after "-- first" survives, so that comment
    // ends before FROM.
    EXPECT_EQ(flat.select, "SELECT a,  b -- first\r\n");
    EXPECT_EQ(flat.from, "FROM t -- all\r\n");
    EXPECT_EQ(flat.where, "WHERE b = '--' -- one\r\n");
    EXPECT_EQ(flat.orderBy, "ORDER BY a");
}

} // namespace
