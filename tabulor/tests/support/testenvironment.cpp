/*
 * Tells tests where the run's resources are: the PostgreSQL connection string comes from the
 * environment, and paths are built from the directories compiled in.
 */
#include "support/testenvironment.h"

#include <QtGlobal>

namespace tabulor::testing {

QString TestEnvironment::PostgresConnectionString()
{
    return qEnvironmentVariable("TABULOR_TEST_PG_CONNSTR");
}

QString TestEnvironment::SampleDatabasePath()
{
    return QStringLiteral(TABULOR_SOURCE_DIR "/examples/sales.sqlite");
}

QString TestEnvironment::SourceDir() { return QStringLiteral(TABULOR_SOURCE_DIR); }

QString TestEnvironment::BinaryDir() { return QStringLiteral(TABULOR_BINARY_DIR); }

} // namespace tabulor::testing
