#include "core/sql/sqlreadonlyguard.h"

#include <gtest/gtest.h>

namespace {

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
    {"SELECT `a;b`, [c;d] FROM t", false},
    {"SELECT a FROM t; PRAGMA writable_schema = 1", true},
    {"WITH x AS (SELECT 1) SELECT * FROM x; VACUUM", true},
};

TEST(SqlReadOnlyGuard, RefusesAndAcceptsByTheTable)
{
    for (const GuardCase& c : kCases)
        EXPECT_EQ(tabulor::SqlReadOnlyGuard::IsRefused(QString::fromUtf8(c.sql)), c.refused) << c.sql;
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
