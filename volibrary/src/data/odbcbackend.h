#pragma once

// The ODBC backend: one connection of the driver manager, made read-only by the database's own
// means where the driver's access mode is only advice.

#include "backend.h"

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
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }

    void MakeReadOnly();
    std::unique_ptr<Cursor> Execute(const ExecuteRequest& request) override;
    QVariant Property(const QString& name) const override;
    bool IsNativeSqlite() const override { return false; }
    SqlDialect Dialect() const override { return m_dialect; }

    SQLUINTEGER GetDataExtensions() const { return m_getDataExtensions; }
    bool IsPostgres() const { return m_postgres; }
    void EndStatement()
    {
        // Each report statement ran in its own transaction (read-only on PostgreSQL); nothing
        // in it is kept.
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    }

private:
    QString InfoText(SQLUSMALLINT info) const;
    void AssertPostgresSession();
    void RunInternal(const QString& sql);

    SQLHDBC m_dbc;
    QString m_completed;
    SqlDialect m_dialect;
    bool m_postgres;
    SQLUINTEGER m_getDataExtensions = 0;
};

} // namespace volibrary::data::internal
