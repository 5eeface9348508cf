#pragma once

// The PostgreSQL backend over libpq: the database's own client library, without the ODBC layer
// that cost two to three times the client's time per row. Sessions are read-only by the
// server's settings, every statement runs in a READ ONLY transaction that is rolled back, and
// the extended query protocol takes exactly one statement.

#include "backend.h"
#include "pglink.h"

#include <libpq-fe.h>

#include <functional>

namespace volibrary::data::internal {

class PgBackend final : public ConnectionBackend
{
public:
    PgBackend(PGconn* connection, QString displayText, QString dataSourceName);
    ~PgBackend() override;
    PgBackend(const PgBackend&) = delete;
    PgBackend& operator=(const PgBackend&) = delete;

    std::unique_ptr<Cursor> Execute(const ExecuteRequest& request) override;
    QVariant Property(const QString& name) const override;
    bool IsNativeSqlite() const override { return false; }
    SqlDialect Dialect() const override { return SqlDialect::PostgreSql; }

    PGconn* Handle() const { return m_link.Handle(); }
    PgLink& Link() { return m_link; }
    // Asks the server to stop the statement running on this connection; returns at once.
    // Thread-safe.
    void CancelRunning();
    // Ends the statement's transaction; nothing it did is kept. A statement still running is
    // cancelled first; a server that does not end it in time loses the session. Never throws.
    void EndStatement();
    // Sends a command with `send` (a PQsend... call) and returns its result as PQexec would,
    // waiting no longer than the statement's deadline. Throws DataError.
    PGresult* Exec(const std::function<int(PGconn*)>& send);
    // Whether the session's role is a superuser or may replicate (property "Unrestricted
    // Role"), read once after connecting, within `timeoutSeconds`.
    void ReadRoleRights(int timeoutSeconds);
    // Throws the error of `result` (or of the connection when there is none) as a DataError.
    [[noreturn]] void Throw(const PGresult* result, std::int32_t fallback) const;

private:
    void Run(const char* sql);

    PGconn* m_connection;
    PgLink m_link;
    QString m_displayText;
    QString m_dataSourceName;
    bool m_unrestricted = false;
};

// The connection parameters for libpq from a PostgreSQL source: its keys, or the entries of the
// DSN that names it, with the given user and password on top. Exposed for tests.
std::vector<std::pair<QByteArray, QByteArray>> PgConnectParameters(const DataSource& source, const OpenRequest& request);

} // namespace volibrary::data::internal
