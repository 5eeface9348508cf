#pragma once

// The backends (ODBC, built-in SQLite, PostgreSQL over libpq) behind Connection, Command and Recordset.

#include <volibrary/data/dataerror.h>
#include <volibrary/data/fetchoptions.h>
#include <volibrary/data/field.h>
#include <volibrary/data/rowblock.h>
#include <volibrary/data/sqllexer.h>

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

namespace volibrary::data {
class DataSource;
}

namespace volibrary::data::internal {

struct ExecuteRequest
{
    QString text;
    bool storedProcedure = false;
    QVariantList parameters;
    int timeoutSeconds = 30;
    std::int64_t maxRecords = 0;
    const std::atomic_bool* cancel = nullptr;
    // The locale dates are written in (FetchOptions::display); the cursor keeps its own form.
    const volibrary::CellTextCodec* display = nullptr;
};

// One executed statement. Fetch fills `block` (cleared first) with up to maxRows rows.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual bool HasRowset() const = 0;
    virtual const std::vector<Field>& Fields() const = 0;
    // Returns false when no rows were left. Throws DataError.
    virtual bool Fetch(RowBlock& block, int maxRows) = 0;
    // Thread-safe: asks the database to stop the running statement.
    virtual void Interrupt() = 0;
};

class ConnectionBackend
{
public:
    virtual ~ConnectionBackend() = default;
    virtual std::unique_ptr<Cursor> Execute(const ExecuteRequest& request) = 0;
    // Throws DataError::ItemNotFound for a property the backend cannot give.
    virtual QVariant Property(const QString& name) const = 0;
    virtual bool IsNativeSqlite() const = 0;
    // How the database reads SQL text.
    virtual SqlDialect Dialect() const = 0;
};

// PostgreSQL: 1 when the session's role is a superuser or has REPLICATION. Such a role can act
// outside the rolled-back read-only transaction (files, other sessions, replication slots), so
// the program says so.
constexpr const char* kUnrestrictedRoleQuery =
    "SELECT CASE WHEN rolsuper OR rolreplication THEN 1 ELSE 0 END FROM pg_catalog.pg_roles WHERE rolname = current_user";

// A placeholder left in a query without a value would run as NULL and give a silently wrong
// result; every backend refuses it with this text.
inline QString UnfilledPlaceholderText(const QString& name)
{
    return QStringLiteral("The query holds the placeholder %1 but no value was given for it.").arg(name);
}

// The query's placeholders beyond the `given` parameter values, and any named one (parameters
// bind to "?" only), are refused: the database would read them as they stand or bind them to
// nothing.
inline void CheckPlaceholdersFilled(const QString& sql, SqlDialect dialect, qsizetype given)
{
    qsizetype marks = 0;
    for (const SqlToken& token : SqlLexer::Placeholders(sql, dialect)) {
        const QString name = sql.mid(token.start, token.length);
        if (name == QLatin1String("?") && ++marks <= given)
            continue;
        throw DataError(DataError::SyntaxError, UnfilledPlaceholderText(name));
    }
}

struct OpenRequest
{
    QString connectionString;
    // Driver keys the program sets itself (never taken from a report), added after the
    // allow-list check of the connection string.
    std::vector<std::pair<QString, QString>> programKeys;
    QString user;
    QString password;
    int connectionTimeout = 30;
    int commandTimeout = 30;
};

std::unique_ptr<ConnectionBackend> OpenSqlite(const QString& path, const QString& connectionText,
                                              const QString& dataSourceName, const OpenRequest& request);
std::unique_ptr<ConnectionBackend> OpenOdbc(const DataSource& source, const OpenRequest& request);
std::unique_ptr<ConnectionBackend> OpenPostgres(const DataSource& source, const OpenRequest& request);

} // namespace volibrary::data::internal
