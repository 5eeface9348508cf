#pragma once

// Read-only look-ups in the driver manager's odbcinst.ini and odbc.ini (user and system), through
// unixODBC's own profile functions so that they find what the driver manager will find.

#include <QString>
#include <QStringList>

namespace volibrary::data::internal {

// The library a registered driver names (Driver64, else Driver), empty when not registered.
QString RegisteredDriverLibrary(const QString& driver);
// A registered library as a path: a bare file name looked for where the loader finds drivers.
QString ResolvedDriverLibrary(const QString& library);
// The names of every driver section in odbcinst.ini.
QStringList RegisteredDrivers();
// One entry of a DSN in odbc.ini, empty when absent.
QString DsnEntry(const QString& dsn, const char* entry);

// The SQLite ODBC driver (libsqlite3odbc.so, also when reached through a link).
bool IsSqliteDriverLibrary(const QString& library);
bool IsPostgresDriverLibrary(const QString& library);

} // namespace volibrary::data::internal
