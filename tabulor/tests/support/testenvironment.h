#pragma once

#include <QString>

namespace tabulor::testing {

// Where the test run's real services and sample files are. `make test` (scripts/run-tests.sh)
// starts a throwaway PostgreSQL server and exports its connection string.
struct TestEnvironment
{
    // ODBC connection string of the test run's PostgreSQL database; empty when none runs.
    static QString PostgresConnectionString();
    // The generated sample database (build output).
    static QString SampleDatabasePath();
    static QString SourceDir();
    static QString BinaryDir();
};

} // namespace tabulor::testing

// Skips the current GoogleTest when the test run has no PostgreSQL server. Under `make test` the
// server always runs; CI sets TABULOR_REQUIRE_POSTGRES=1 so a missing server fails instead.
#define TABULOR_REQUIRE_POSTGRES()                                                                 \
    do {                                                                                           \
        if (::tabulor::testing::TestEnvironment::PostgresConnectionString().isEmpty()) {           \
            if (qEnvironmentVariableIntValue("TABULOR_REQUIRE_POSTGRES") == 1)                     \
                FAIL() << "TABULOR_TEST_PG_CONNSTR is not set";                                    \
            GTEST_SKIP() << "no PostgreSQL server for this run";                                   \
        }                                                                                          \
    } while (false)
