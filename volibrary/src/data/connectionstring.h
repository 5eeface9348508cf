#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace volibrary::data::internal {

// An ODBC connection string as ordered key=value pairs (braced values kept whole).
class ConnectionString
{
public:
    static ConnectionString Parse(const QString& text);

    bool Has(const QString& key) const;
    QString Value(const QString& key) const;
    void Set(const QString& key, const QString& value); // replaces or appends
    void Remove(const QString& key);
    QString ToString() const;
    // The string without passwords, for showing or saving.
    QString WithoutSecrets() const;
    bool IsEmpty() const { return m_items.empty(); }

private:
    std::vector<std::pair<QString, QString>> m_items;
};

// Where a connection goes: the built-in SQLite backend (with its file) or the ODBC manager.
struct ConnectionRoute
{
    bool nativeSqlite = false;
    QString sqlitePath;
    QString dataSourceName;
    QString odbcConnectionString; // for ODBC: the string passed to SQLDriverConnect
};

ConnectionRoute RouteConnection(const QString& text);

// True when the driver named by `driver` (a driver name or a library path) is the SQLite 3 ODBC
// driver, looked up in odbcinst.ini when it is a name.
bool IsSqlite3Driver(const QString& driver);

} // namespace volibrary::data::internal
