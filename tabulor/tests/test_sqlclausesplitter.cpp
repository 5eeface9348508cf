/*
 * Tests SqlClauseSplitter::Split, which cuts a query into SELECT, FROM, WHERE, GROUP BY, HAVING
 * and ORDER BY pieces, each keeping the white space that followed it. A table of cases covers
 * several rules: text before SELECT is dropped, keywords inside brackets are ignored, keywords
 * match only with single spacing and a following blank, and only the first occurrence counts.
 * Other tests check that a failed split leaves the caller's clauses untouched and maps each result
 * to a message. They also check SqlClauses::Joined and FlattenSql.
 */
#include "core/sql/sqlclausesplitter.h"

#include <gtest/gtest.h>

namespace {

using tabulor::SqlClauses;
using tabulor::SqlClauseSplitter;

// name labels the failing case in test output; expected lists the six clauses in query order, with
// "" for a clause that is absent.
struct SplitCase
{
    const char* name;
    const char* text;
    SqlClauses expected;
};

// Rules the cases pin down include these. "GROUP  BY" with two spaces is not a keyword, so it
// stays in WHERE. "\r\n", tab and newline count as the blank after a keyword and between ORDER and
// BY. "ORDER BY" at the very end, with nothing after it, stays in FROM. After a UNION, the second
// SELECT's FROM and WHERE stay inside the first WHERE. A leading WITH list is kept in the SELECT
// clause, while "without" is dropped like any other text before SELECT.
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

// ASSERT_EQ inside the loop ends the whole test at the first case that does not split Ok, since
// later comparisons would be meaningless.
TEST(SqlClauseSplitter, CutsTheSixClauses)
{
    for (const SplitCase& c : kCases) {
        SqlClauses clauses;
        ASSERT_EQ(SqlClauseSplitter::Split(QString::fromUtf8(c.text), clauses),
                  SqlClauseSplitter::Result::Ok)
            << c.name;
        EXPECT_EQ(clauses.select, c.expected.select) << c.name;
        EXPECT_EQ(clauses.from, c.expected.from) << c.name;
        EXPECT_EQ(clauses.where, c.expected.where) << c.name;
        EXPECT_EQ(clauses.groupBy, c.expected.groupBy) << c.name;
        EXPECT_EQ(clauses.having, c.expected.having) << c.name;
        EXPECT_EQ(clauses.orderBy, c.expected.orderBy) << c.name;
    }
}

// The clauses start filled, so the test can see that neither failure overwrites them.
TEST(SqlClauseSplitter, FailuresKeepThePreviousClausesAndSayWhy)
{
    SqlClauses clauses{"SELECT old ", "FROM old", "", "", "", ""};
    auto result = SqlClauseSplitter::Split("SELECT a, (b FROM t", clauses);
    // The "(" before "b" is never closed, which gives UnmatchedBraces.
    EXPECT_EQ(result, SqlClauseSplitter::Result::UnmatchedBraces);
    EXPECT_EQ(clauses.select, "SELECT old ");
    // The message is a fixed header, two CR-LF pairs, "Error:" with two spaces, and then the
    // reason for this result.
    EXPECT_EQ(SqlClauseSplitter::ErrorMessage(result),
              "This report has a syntax error in the database query (SQL)!\r\n\r\nError:  "
              "Un-matched braces in the query");

    // With no SELECT or FROM at bracket depth zero, the result is KeywordsMissing.
    result = SqlClauseSplitter::Split("SHOW TABLES", clauses);
    EXPECT_EQ(result, SqlClauseSplitter::Result::KeywordsMissing);
    EXPECT_EQ(SqlClauseSplitter::ErrorMessage(result),
              "This report has a syntax error in the database query (SQL)!\r\n\r\nError:  "
              "SELECT or FROM keywords were not identified in the query");
    // FROM only inside brackets is not the outer FROM.
    EXPECT_EQ(SqlClauseSplitter::Split("SELECT (SELECT 1 FROM t)", clauses),
              SqlClauseSplitter::Result::KeywordsMissing);
}

// The leading spaces count as text before SELECT and are dropped, and the joined result also
// carries no trailing spaces.
TEST(SqlClauseSplitter, JoinedAndFlattened)
{
    SqlClauses clauses;
    ASSERT_EQ(SqlClauseSplitter::Split("  SELECT a FROM t WHERE b = 1  ", clauses),
              SqlClauseSplitter::Result::Ok);
    EXPECT_EQ(clauses.Joined(), "SELECT a FROM t WHERE b = 1");
    // Each of "\r" and "\n" turns into one space and a tab into one space, then the ends are
    // trimmed. "a\r\nFROM" therefore becomes "a  FROM" with two spaces, and the trailing "\n "
    // disappears.
    EXPECT_EQ(tabulor::FlattenSql(" \tSELECT a\r\nFROM\tt\n "), "SELECT a  FROM t");
}

} // namespace
