#include "core/sql/sqlreadonlyguard.h"

#include <gtest/gtest.h>

namespace {

using volibrary::data::SqlDialect;

constexpr SqlDialect kDialects[] = {SqlDialect::Generic, SqlDialect::Sqlite, SqlDialect::PostgreSql};

struct GuardCase
{
    const char* sql;
    bool refused;
};

// The guard's documented substring behaviour, its white-space mend and the one-statement rule.
const GuardCase kCases[] = {
    {"SELECT a FROM t", false},
    {"SELECT LastUpdate, b FROM t", false},            // UPDATE inside a name, then a comma
    {"SELECT DATE_UPDATE FROM t", true},                // UPDATE inside a name, then a space
    {"SELECT a FROM t ORDER BY a DELETE", false},        // keyword at the very end
    {"DELETE FROM t", true},
    {"delete from t", true},                             // upper-cased before the search
    {"DELETE\r\nFROM t", true},                          // line break after the keyword
    {"DELETE\tFROM t", true},                            // tab after the keyword
    {"DELETE  FROM t", true},                            // several spaces
    {"SELECT a FROM t WHERE b = 'DROP TABLE x'", true},  // inside a literal, still refused
    {"SELECT a FROM t -- INSERT later\r\n", true},       // inside a comment, still refused
    {"ALTER TABLE t ADD c INT", true},
    {"RENAME TABLE t TO u", true},
    {"INSERT INTO t VALUES (1)", true},
    {"UPDATE\nt SET a = 1", true},
    {"SELECT DROPS FROM t", false},
    {"SELECT a FROM t;", false},                         // a closing ";" is one statement
    {"SELECT a FROM t ;  \r\n", false},
    {"SELECT a FROM t; SELECT b FROM u", true},          // a second statement
    {"SELECT a FROM t; -- a note", false},
    {"SELECT a FROM t; /* end */", false},
    {"SELECT ';' FROM t", false},                         // ";" inside a literal
    {"SELECT a FROM t WHERE b = 'x'';y'", false},         // doubled quote inside a literal
    {"SELECT \"a;b\" FROM t", false},
    {"SELECT a FROM t; PRAGMA writable_schema = 1", true},
    {"WITH x AS (SELECT 1) SELECT * FROM x; VACUUM", true},
};

TEST(SqlReadOnlyGuard, RefusesAndAcceptsByTheTable)
{
    for (const GuardCase& c : kCases) {
        for (SqlDialect dialect : kDialects)
            EXPECT_EQ(tabulor::SqlReadOnlyGuard::IsRefused(QString::fromUtf8(c.sql), dialect), c.refused)
                << c.sql << " in dialect " << int(dialect);
    }
}

// Texts that hide a second statement from a lexer that does not read quotes and comments as the
// database does. Refused in the dialect where they are attacks; where a text is one statement in
// a dialect (the SQLite columns of the "[" cases: one long [name]), that dialect's database reads
// it as one statement too.
struct DialectCase
{
    const char* sql;
    bool generic;
    bool sqlite;
    bool postgres;
};

const DialectCase kSmuggling[] = {
    // "[" is a quote only in SQLite; $$..$$ and a$q$ are PostgreSQL's.
    {"SELECT 1 AS a$q$ FROM regions WHERE $$[$$ <> '' ; COMMIT; BEGIN READ WRITE; "
     "INSERT/**/INTO audit VALUES (31); COMMIT; SELECT 1 AS c$q$, $$]$$ AS d",
     true, false, true},
    {"SELECT 1 AS a$q$ FROM regions WHERE $$[$$ <> '' ; COMMIT; BEGIN READ WRITE; "
     "UPDATE/**/regions SET name = 'x'; COMMIT; SELECT 1 AS c$q$, $$]$$ AS d",
     true, false, true},
    {"SELECT $q$ ; COMMIT; BEGIN READ WRITE; CREATE TABLE pwned(i int); COMMIT; $q$", true, true, false},
    {"SELECT a$q$ FROM t ; COPY t TO PROGRAM 'touch /tmp/x'; SELECT b$q$ FROM t", true, true, true},
    {"SELECT [x FROM t; ALTER/**/DATABASE d SET search_path = evil; SELECT y] FROM t", true, false, true},
    {"SELECT `x FROM t; COMMIT; SELECT y` FROM t", true, false, true},
    // A backslash ends nothing in a standard literal, but escapes the quote in E''.
    {"SELECT E'\\\\'; COMMIT; SELECT 1 --'", true, true, true},
    {"SELECT E'\\'; COMMIT; SELECT 1 --'", true, true, false},
    {"SELECT 'a\\'; COMMIT; SELECT 1 --'", true, true, true},
    // An E'' literal continued after a line break is still E'' (a standard one elsewhere).
    {"SELECT E'a'\n'\\''; COMMIT; SELECT 1 --'", false, false, true},
    // Nested comments: PostgreSQL ends the outer comment only at the second "*/".
    {"SELECT 1 /* /* */ ; COMMIT; SELECT 2 */", true, true, false},
    {"SELECT 1 /* /* */ */ ; COMMIT", true, true, true},
    // Plain texts that are one statement everywhere.
    {"SELECT '$$;$$', \"a;b\" FROM t /* ; */ -- ;", false, false, false},
};

TEST(SqlReadOnlyGuard, SecondStatementsAreFoundAsTheDatabaseReadsThem)
{
    for (const DialectCase& c : kSmuggling) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(tabulor::SqlReadOnlyGuard::IsRefused(sql, SqlDialect::Generic), c.generic) << c.sql;
        EXPECT_EQ(tabulor::SqlReadOnlyGuard::IsRefused(sql, SqlDialect::Sqlite), c.sqlite) << c.sql;
        EXPECT_EQ(tabulor::SqlReadOnlyGuard::IsRefused(sql, SqlDialect::PostgreSql), c.postgres) << c.sql;
    }
}

TEST(SqlReadOnlyGuard, MessagesAreTheGuardsTexts)
{
    EXPECT_EQ(tabulor::SqlReadOnlyGuard::StatusText(),
              "Database query stopped! Read-only based queries are permissible (error).");
    EXPECT_EQ(tabulor::SqlReadOnlyGuard::MessageText(),
              "Database query stopped! Read-only queries that contain the SELECT keyword are "
              "permissible.\r\n\r\n(Reserved keywords like: ALTER, DELETE, DROP, INSERT, RENAME "
              "or UPDATE will halt query execution.)");
}

} // namespace
