#pragma once

// The ODBC backend: one connection of the driver manager, made read-only by the database's own
// means where the driver's access mode is only advice.

#include "backend.h"
#include "odbcwatchdog.h"

#include <volibrary/data/sqllexer.h>

#include <sql.h>
#include <sqlext.h>

namespace volibrary::data::internal {

class OdbcBackend final : public ConnectionBackend
{
public:
    OdbcBackend(SQLHDBC dbc, QString completed, SqlDialect dialect)
        : m_dbc(dbc), m_completed(std::move(completed)), m_dialect(dialect),
          m_postgres(dialect == SqlDialect::PostgreSql)
    {
        SQLUINTEGER extensions = 0;
        SQLGetInfoW(m_dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
        m_getDataExtensions = extensions;
    }
    ~OdbcBackend() override
    {
        // A statement left to a cancel that never returned is still in use by its helper
        // thread: its connection is left as it is rather than freed under it.
        if (m_abandoned)
            return;
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }

    // The socket the driver talks to the server through, when it could be told (see
    // OdbcWatchdog).
    void SetSocket(DriverSocket socket) { m_socket = socket; }
    // Ends a statement's watch and frees it; a statement whose cancel is still under way, or
    // whose socket had to be shut down, takes the connection with it.
    void FinishStatement(SQLHSTMT statement, OdbcWatchdog& watchdog);

    void MakeReadOnly();
    // PostgreSQL: whether the session's role is a superuser or may replicate (property
    // "Unrestricted Role"), read once after connecting.
    void ReadRoleRights();
    std::unique_ptr<Cursor> Execute(const ExecuteRequest& request) override;
    QVariant Property(const QString& name) const override;
    bool IsNativeSqlite() const override { return false; }
    SqlDialect Dialect() const override { return m_dialect; }

    SQLUINTEGER GetDataExtensions() const { return m_getDataExtensions; }
    bool IsPostgres() const { return m_postgres; }
    void EndStatement()
    {
        // Each report statement ran in its own transaction (read-only on PostgreSQL); nothing
        // in it is kept. A connection given up has nothing left to end.
        if (!m_lost)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    }

private:
    QString InfoText(SQLUSMALLINT info) const;
    // Each waits no longer than `timeoutSeconds` (30 when 0 or less) and the cancel's grace.
    void AssertPostgresSession(int timeoutSeconds);
    void RunInternal(const QString& sql, int timeoutSeconds);

    SQLHDBC m_dbc;
    QString m_completed;
    SqlDialect m_dialect;
    bool m_postgres;
    SQLUINTEGER m_getDataExtensions = 0;
    bool m_unrestricted = false;
    DriverSocket m_socket;
    bool m_lost = false;      // the socket was shut down: the connection is gone
    bool m_abandoned = false; // a statement handle is still used by a cancel helper
};

} // namespace volibrary::data::internal
