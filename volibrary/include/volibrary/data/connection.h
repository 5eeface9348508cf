#pragma once

#include <volibrary/data/sqllexer.h>
#include <volibrary/volibrary_export.h>

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace volibrary::data {

namespace internal { class ConnectionBackend; }

enum class ObjectState { Closed = 0, Open = 1 };
enum class CursorLocation { Server = 2, Client = 3 };

// A database connection opened from an ODBC connection string, a data source name or the path
// of a SQLite file. SQLite sources are served by the built-in SQLite backend, everything else
// by the ODBC driver manager. Every connection is read-only, enforced by the database itself.
//
//   Connection cn;
//   cn.SetConnectionTimeout(15);
//   cn.Open("DSN=Sales");               // throws DataError
//   QString dbms = cn.Property("DBMS Name").toString();
class VOLIBRARY_EXPORT Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& text) { m_connectionString = text; }
    // Seconds; 0 or less reads as 30.
    int ConnectionTimeout() const { return m_connectionTimeout; }
    void SetConnectionTimeout(int seconds);
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int seconds);
    enum CursorLocation CursorLocation() const { return CursorLocation::Client; }
    void SetCursorLocation(enum CursorLocation) {}

    // Opens ConnectionString (or the given text, which then becomes ConnectionString). User and
    // password, when not empty, are added as UID/PWD. The text is read by DataSource: a key
    // outside its allow-list, or a Driver= that is not registered, throws
    // DataError::PermissionDenied naming it. Throws DataError.
    void Open(const QString& connectionString = {}, const QString& user = {}, const QString& password = {});
    void Close();
    ObjectState State() const;
    // A driver key the program itself sets (never one read from a report, which the allow-list
    // would refuse): passed to an ODBC driver after the check, for the next Open.
    void SetProgramKey(const QString& key, const QString& value);

    // Provider properties by name ("DBMS Name", "Current Catalog", ...). A property the provider
    // cannot give throws DataError::ItemNotFound; callers ignore that.
    QVariant Property(const QString& name) const;
    // Settable properties: "Prompt" (kept for the caller's connection dialog).
    void SetProperty(const QString& name, const QVariant& value);
    // True when the connection is served by the built-in SQLite backend.
    bool IsNativeSqlite() const;
    // How the database behind the open connection reads SQL text (Generic when closed).
    SqlDialect Dialect() const;

    internal::ConnectionBackend* Backend() const { return m_backend.get(); }

private:
    QString m_connectionString;
    int m_connectionTimeout = 30;
    int m_commandTimeout = 30;
    QVariant m_prompt;
    std::vector<std::pair<QString, QString>> m_programKeys;
    std::unique_ptr<internal::ConnectionBackend> m_backend;
};

} // namespace volibrary::data
