// The ODBC backend: connecting (with streaming switched on for drivers that cache whole results),
// connection properties, and read-only sessions enforced by the database.

#include "odbcbackend.h"
#include "odbccursor.h"
#include "odbchandles.h"
#include "odbcregistry.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace volibrary::data::internal {

namespace {

// The SQL text as it goes to the driver: drivers that wrap the statement (psqlODBC's DECLARE
// ... CURSOR FOR <sql>) append text after it, which a final line comment would swallow.
QString WithClosedLineComment(const QString& sql, SqlDialect dialect)
{
    SqlLexer lexer(sql, dialect);
    SqlToken token;
    SqlToken last;
    while (lexer.Next(token))
        last = token;
    if (last.kind == SqlToken::Kind::LineComment)
        return sql + QLatin1Char('\n');
    return sql;
}

} // namespace

QString OdbcBackend::InfoText(SQLUSMALLINT info) const
{
    SQLWCHAR buffer[1024] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfoW(m_dbc, info, buffer, sizeof buffer, &length);
    if (!Succeeded(rc))
        throw DataError(DataError::ItemNotFound, QStringLiteral("The driver does not give this property."));
    return FromSqlW(buffer, std::min<SQLLEN>(length / SQLLEN(sizeof(SQLWCHAR)), SQLLEN(std::size(buffer) - 1)));
}

void OdbcBackend::RunInternal(const QString& sql, int timeoutSeconds)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement)))
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
    OdbcWatchdog watchdog(statement, m_socket,
                          OdbcWatchdog::Clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 30));
    const SQLRETURN rc = SQLExecDirectW(statement, const_cast<SQLWCHAR*>(ToSqlW(sql)), SQL_NTS);
    if (!Succeeded(rc) && rc != SQL_NO_DATA) {
        try {
            ThrowOdbc(SQL_HANDLE_STMT, statement, DataError::DataSourceNotFound);
        } catch (...) {
            FinishStatement(statement, watchdog);
            throw;
        }
    }
    FinishStatement(statement, watchdog);
}

void OdbcBackend::MakeReadOnly()
{
    // Drivers accept SQL_ATTR_ACCESS_MODE and ignore it; it is still set for those that honour it.
    SQLSetConnectAttrW(m_dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // Report statements run in explicit transactions (manual commit) that are rolled back after
    // the fetch, so nothing a statement did is ever kept. A driver that cannot work without
    // auto-commit would keep every change, so it is not used at all.
    if (!Succeeded(SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        throw DataError(DataError::PermissionDenied,
                        QStringLiteral("This ODBC driver cannot run statements in a transaction, so its "
                                       "reports could change the database; it cannot be used."));
    if (!m_postgres)
        return;
    // PostgreSQL: every transaction of this session is read-only as well, so a statement cannot
    // commit half-way and continue read-write; literals are read by the standard (a backslash is
    // an ordinary character outside E'') as the lexer reads them.
    AssertPostgresSession(0);
}

void OdbcBackend::AssertPostgresSession(int timeoutSeconds)
{
    RunInternal(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), timeoutSeconds);
    RunInternal(QStringLiteral("SET standard_conforming_strings = on"), timeoutSeconds);
    if (!Succeeded(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT)))
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
}

void OdbcBackend::ReadRoleRights()
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement)))
        return;
    const QString sql = QString::fromLatin1(kUnrestrictedRoleQuery);
    if (Succeeded(SQLExecDirectW(statement, const_cast<SQLWCHAR*>(ToSqlW(sql)), SQL_NTS)) && Succeeded(SQLFetch(statement))) {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        if (Succeeded(SQLGetData(statement, 1, SQL_C_SLONG, &value, 0, &indicator)) && indicator != SQL_NULL_DATA)
            m_unrestricted = value != 0;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
}

void OdbcBackend::FinishStatement(SQLHSTMT statement, OdbcWatchdog& watchdog)
{
    const bool free = watchdog.Finish();
    if (watchdog.SocketShutDown())
        m_lost = true;
    if (free) {
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    } else {
        m_abandoned = true;
        m_lost = true;
    }
}

std::unique_ptr<Cursor> OdbcBackend::Execute(const ExecuteRequest& request)
{
    if (m_lost)
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("The connection to the database server was lost (it stopped answering)."),
                        QStringLiteral("08S01"));
    if (!request.storedProcedure) {
        if (!SqlLexer::IsSingleStatement(request.text, m_dialect))
            throw DataError(DataError::PermissionDenied, QStringLiteral("Only one SQL statement is allowed in a query."));
        CheckPlaceholdersFilled(request.text, m_dialect, request.parameters.size());
    }
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    if (m_postgres) {
        // Re-assert the session before every statement: an earlier statement may have changed
        // the session defaults.
        AssertPostgresSession(request.timeoutSeconds);
    }

    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement)))
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
    // From here on no wait on the server outlasts the statement's time-out by more than the
    // cancel's grace.
    auto watchdog = std::make_unique<OdbcWatchdog>(
        statement, m_socket,
        request.timeoutSeconds > 0 ? OdbcWatchdog::Clock::now() + std::chrono::seconds(request.timeoutSeconds)
                                   : OdbcWatchdog::Clock::time_point::max());
    auto failAndFree = [&](std::int32_t fallback) {
        try {
            ThrowOdbc(SQL_HANDLE_STMT, statement, fallback);
        } catch (DataError& error) {
            const bool shutDown = watchdog->SocketShutDown();
            FinishStatement(statement, *watchdog);
            EndStatement();
            if (shutDown || m_lost)
                throw DataError(DataError::DataSourceNotFound, error.Message(), QStringLiteral("08S01"), error.NativeError());
            throw;
        }
    };
    SQLSetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, request.timeoutSeconds))), 0);
    if (request.maxRecords > 0)
        SQLSetStmtAttrW(statement, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(SQLULEN(request.maxRecords)), 0);

    QString sql = WithClosedLineComment(request.text, m_dialect);
    if (request.storedProcedure) {
        QStringList marks;
        for (int i = 0; i < request.parameters.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("{call %1(%2)}").arg(request.text.trimmed(), marks.join(QLatin1Char(',')));
    }
    // Parameters go as text; the database converts them to the placeholder's type.
    std::vector<QString> values;
    std::vector<SQLLEN> lengths(std::size_t(request.parameters.size()));
    values.reserve(std::size_t(request.parameters.size()));
    for (int i = 0; i < request.parameters.size(); ++i) {
        const QVariant& value = request.parameters[i];
        values.push_back(value.toString());
        const QString& text = values.back();
        lengths[std::size_t(i)] = value.isNull() ? SQL_NULL_DATA : SQLLEN(text.size() * 2);
        const SQLRETURN rc = SQLBindParameter(statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                              SQLULEN(std::max<qsizetype>(1, text.size())), 0,
                                              const_cast<SQLWCHAR*>(ToSqlW(text)), SQLLEN(text.size() * 2),
                                              &lengths[std::size_t(i)]);
        if (!Succeeded(rc))
            failAndFree(DataError::SyntaxError);
    }
    const SQLRETURN rc = SQLExecDirectW(statement, const_cast<SQLWCHAR*>(ToSqlW(sql)), SQL_NTS);
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
        failAndFree(DataError::SyntaxError);
    try {
        return std::make_unique<OdbcCursor>(*this, statement, std::move(watchdog), request.maxRecords,
                                            request.display);
    } catch (...) {
        EndStatement();
        throw;
    }
}

QVariant OdbcBackend::Property(const QString& name) const
{
    const QString key = name.toLower();
    if (key == QLatin1String("server name"))
        return InfoText(SQL_SERVER_NAME);
    if (key == QLatin1String("user name"))
        return InfoText(SQL_USER_NAME);
    if (key == QLatin1String("database"))
        return InfoText(SQL_DATABASE_NAME);
    if (key == QLatin1String("current catalog")) {
        SQLWCHAR buffer[512] = {0};
        SQLINTEGER length = 0;
        if (Succeeded(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length)) && length > 0)
            return FromSqlW(buffer, std::min<SQLLEN>(length / SQLLEN(sizeof(SQLWCHAR)), SQLLEN(std::size(buffer) - 1)));
        return InfoText(SQL_DATABASE_NAME);
    }
    if (key == QLatin1String("dbms name"))
        return InfoText(SQL_DBMS_NAME);
    if (key == QLatin1String("dbms version"))
        return InfoText(SQL_DBMS_VER);
    if (key == QLatin1String("data source name"))
        return InfoText(SQL_DATA_SOURCE_NAME);
    if (key == QLatin1String("extended properties"))
        return DataSource::Parse(m_completed).DisplayText();
    if (key == QLatin1String("provider name"))
        return QStringLiteral("unixODBC");
    if (key == QLatin1String("provider friendly name"))
        return QStringLiteral("voLibrary ODBC provider (unixODBC)");
    if (key == QLatin1String("provider version"))
        return InfoText(SQL_DM_VER);
    if (key == QLatin1String("driver name"))
        return InfoText(SQL_DRIVER_NAME);
    if (key == QLatin1String("driver version"))
        return InfoText(SQL_DRIVER_VER);
    if (key == QLatin1String("unrestricted role") && m_postgres)
        return m_unrestricted;
    if (key == QLatin1String("connection status")) {
        if (m_lost)
            return 2;
        SQLUINTEGER dead = SQL_CD_FALSE;
        SQLGetConnectAttrW(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
        return dead == SQL_CD_TRUE ? 2 : 1;
    }
    throw DataError(DataError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

std::unique_ptr<ConnectionBackend> OpenOdbc(const DataSource& source, const OpenRequest& request)
{
    // The report's keys passed the allow-list; what the program adds comes after that check.
    QString text = source.DriverConnectionString(request.user, request.password);
    const bool postgres = source.Family() == DataSource::DriverFamily::Postgres;
    std::vector<std::pair<QString, QString>> keys = request.programKeys;
    auto setDefault = [&keys](const char* name, const char* value) {
        for (const auto& key : keys)
            if (key.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return;
        keys.emplace_back(QString::fromLatin1(name), QString::fromLatin1(value));
    };
    // Stream results instead of letting the driver cache them whole, and read booleans as bits.
    if (postgres) {
        setDefault("UseDeclareFetch", "1");
        setDefault("Fetch", "10000");
        setDefault("BoolsAsChar", "0");
    }
    for (const auto& [name, value] : keys)
        text += QLatin1Char(';') + name + QLatin1Char('=') + DataSource::QuotedValue(value);

    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, OdbcEnvironment(), &dbc)))
        ThrowOdbc(SQL_HANDLE_ENV, OdbcEnvironment(), DataError::DataSourceNotFound);
    const int timeout = request.connectionTimeout > 0 ? request.connectionTimeout : 30;
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);
    SQLSetConnectAttrW(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);

    std::vector<SQLWCHAR> completed(4096, 0);
    SQLSMALLINT completedLength = 0;
    // The socket the driver opens is noted, so a statement whose server stops answering can
    // be cut off (OdbcWatchdog).
    const std::vector<int> socketsBefore = DriverSocket::OpenStreamSockets();
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(ToSqlW(text)), SQL_NTS, completed.data(),
                                           SQLSMALLINT(completed.size()), &completedLength, SQL_DRIVER_NOPROMPT);
    if (!Succeeded(rc)) {
        try {
            ThrowOdbc(SQL_HANDLE_DBC, dbc, DataError::DataSourceNotFound);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            throw;
        }
    }
    const QString completedText = FromSqlW(completed.data(), std::min<SQLLEN>(completedLength, SQLLEN(completed.size() - 1)));
    // Decide by what the server says it is, not only by the driver's name.
    SQLWCHAR dbms[128] = {0};
    SQLSMALLINT dbmsLength = 0;
    SQLGetInfoW(dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &dbmsLength);
    const QString dbmsName = FromSqlW(dbms, std::min<SQLLEN>(dbmsLength / 2, 127));
    SqlDialect dialect = SqlDialect::Generic;
    if (postgres || dbmsName.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        dialect = SqlDialect::PostgreSql;
    else if (dbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        dialect = SqlDialect::Sqlite;
    auto backend = std::make_unique<OdbcBackend>(dbc, completedText.isEmpty() ? text : completedText, dialect);
    // The server's port tells the driver's socket from others opened meanwhile (a local proxy's).
    int port = 0;
    for (const DataSource::Key& key : source.Keys())
        if (key.name.compare(QLatin1String("port"), Qt::CaseInsensitive) == 0)
            port = key.value.toInt();
    if (port == 0 && !source.DsnName().isEmpty())
        port = DsnEntry(source.DsnName(), "Port").toInt();
    if (port == 0 && postgres)
        port = 5432;
    backend->SetSocket(DriverSocket::OpenedSince(socketsBefore, port));
    backend->MakeReadOnly();
    if (dialect == SqlDialect::PostgreSql)
        backend->ReadRoleRights();
    return backend;
}

} // namespace volibrary::data::internal
