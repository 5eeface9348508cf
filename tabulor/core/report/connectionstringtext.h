#pragma once

#include <QString>

namespace tabulor {

// Texts of ODBC-style connection strings ("Key=Value;Key={va;lue};...").

// The string without any password attribute (PWD=, Password=, or any key naming a password, in
// any case). A text without "=" is a data source name and comes back unchanged.
QString RemovePasswords(const QString& connectionString);

// The value of one attribute (key compared without case), empty when absent.
QString ConnectionAttribute(const QString& connectionString, const QString& key);

// What DataSourceName= of a query file holds for a connection: its data source name when it has
// one (the DSN property, else DSN= of the extended properties), otherwise the connection string
// itself with the passwords removed, so a DSN-less report keeps its data source.
QString DataSourceNameForSaving(const QString& dataSourceName, const QString& extendedProperties);

// A SQLite database named by a relative path (Database=../x.sqlite, or a bare relative path to
// a .sqlite/.db file) is made absolute against baseFolder; anything else comes back unchanged.
QString ResolveRelativeDatabase(const QString& dataSource, const QString& baseFolder);

} // namespace tabulor
