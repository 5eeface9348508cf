// The PostgreSQL backend: connecting through libpq, read-only sessions, connection properties.

#include "pgbackend.h"
#include "pgcursor.h"
#include "odbcregistry.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace volibrary::data::internal {

namespace {

// Set at connection start, before any report SQL runs, and re-asserted before each statement:
// the texts the cursor reads (ISO dates, hex bytea, shortest exact doubles) depend on them, and
// a session that defaults to read-only cannot commit half-way and continue read-write.
constexpr const char* kSessionOptions =
    "-c default_transaction_read_only=on -c standard_conforming_strings=on -c DateStyle=ISO,MDY "
    "-c IntervalStyle=postgres -c bytea_output=hex -c extra_float_digits=1";

QString Trimmed(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

bool IsLoginFailure(const QString& message)
{
    return message.contains(QLatin1String("authentication failed"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("password is required"), Qt::CaseInsensitive)
        || (message.contains(QLatin1String("role \""), Qt::CaseInsensitive) && message.contains(QLatin1String("does not exist")));
}

QString VersionText(int version)
{
    // 150018 → "15.0.18" style numbers as the server names them ("15.18").
    if (version >= 100000)
        return QStringLiteral("%1.%2").arg(version / 10000).arg(version % 10000);
    return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

} // namespace

std::vector<std::pair<QByteArray, QByteArray>> PgConnectParameters(const DataSource& source, const OpenRequest& request)
{
    QString host, port, database, user, password, sslmode, timeout;
    // A DSN is the user's own definition in odbc.ini (user or system): its server settings are
    // read as psqlODBC would read them. Its driver-only settings (ConnSettings, Pqopt, ...) do
    // not apply to this backend.
    const QString dsn = source.DsnName();
    if (!dsn.isEmpty()) {
        auto entry = [&dsn](std::initializer_list<const char*> names) {
            for (const char* name : names) {
                const QString value = DsnEntry(dsn, name);
                if (!value.isEmpty())
                    return value;
            }
            return QString();
        };
        host = entry({"Servername", "Server", "Host"});
        port = entry({"Port"});
        database = entry({"Database"});
        user = entry({"Username", "UID", "User"});
        password = entry({"Password", "PWD"});
        sslmode = entry({"SSLmode", "SSLMode"});
    }
    for (const DataSource::Key& key : source.Keys()) {
        const QString name = key.name.toLower();
        if (name == QLatin1String("server") || name == QLatin1String("servername") || name == QLatin1String("host"))
            host = key.value;
        else if (name == QLatin1String("port"))
            port = key.value;
        else if (name == QLatin1String("database"))
            database = key.value;
        else if (name == QLatin1String("uid") || name == QLatin1String("user") || name == QLatin1String("username"))
            user = key.value;
        else if (DataSource::IsPasswordKey(key.name))
            password = key.value;
        else if (name == QLatin1String("sslmode"))
            sslmode = key.value;
        else if (name == QLatin1String("connecttimeout") || name == QLatin1String("logintimeout") || name == QLatin1String("timeout"))
            timeout = key.value;
    }
    if (!request.user.isEmpty())
        user = request.user;
    if (!request.password.isEmpty())
        password = request.password;
    if (timeout.toInt() <= 0)
        timeout = QString::number(request.connectionTimeout > 0 ? request.connectionTimeout : 30);

    std::vector<std::pair<QByteArray, QByteArray>> parameters;
    auto add = [&parameters](const char* name, const QString& value) {
        if (!value.isEmpty())
            parameters.emplace_back(name, value.toUtf8());
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    // An empty password is no password: libpq then reads ~/.pgpass and PGPASSWORD itself.
    add("password", password);
    add("sslmode", sslmode.toLower());
    add("connect_timeout", timeout);
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", QStringLiteral("Tabulor"));
    add("options", QString::fromLatin1(kSessionOptions));
    // A server that vanishes without closing the connection is noticed within a minute instead
    // of never.
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("15"));
    add("keepalives_interval", QStringLiteral("5"));
    add("keepalives_count", QStringLiteral("4"));
    return parameters;
}

PgBackend::PgBackend(PGconn* connection, QString displayText, QString dataSourceName)
    : m_connection(connection), m_link(connection), m_displayText(std::move(displayText)),
      m_dataSourceName(std::move(dataSourceName))
{
    // Notices (and the server's last words before it closes a session) belong to no one here:
    // a library does not write to the program's stderr. Errors come back as DataError.
    PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
}

// The link closes the connection.
PgBackend::~PgBackend() = default;

void PgBackend::CancelRunning()
{
    m_link.Cancel();
}

void PgBackend::Throw(const PGresult* result, std::int32_t fallback) const
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString sqlState = QString::fromLatin1(state ? state : "");
    // The server's words without the statement excerpt ("LINE 1: ... ^"), which would show the
    // cursor this backend wraps a query in rather than the report's text.
    QString message;
    if (const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
        message = QString::fromUtf8(severity ? severity : "ERROR") + QStringLiteral(": ") + Trimmed(primary);
        if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
            message += QLatin1Char(' ') + Trimmed(detail);
        if (const char* hint = PQresultErrorField(result, PG_DIAG_MESSAGE_HINT))
            message += QLatin1Char(' ') + Trimmed(hint);
    }
    if (message.isEmpty())
        message = Trimmed(PQerrorMessage(m_connection));
    std::int32_t number = DataError::NumberForSqlState(sqlState);
    if (m_link.Broken() && sqlState.isEmpty()) {
        // The server went away (or stopped answering and was given up): the connection, not
        // the statement, failed, and says so by its SQLSTATE class.
        number = DataError::DataSourceNotFound;
        sqlState = QStringLiteral("08006");
        if (message.isEmpty())
            message = QStringLiteral("The connection to the PostgreSQL server was lost.");
    }
    if (number == 0)
        number = fallback;
    if (message.isEmpty())
        message = QStringLiteral("PostgreSQL call failed");
    throw DataError(number, message, sqlState);
}

PGresult* PgBackend::Exec(const std::function<int(PGconn*)>& send)
{
    if (!m_link.Send(send))
        Throw(nullptr, DataError::DataSourceNotFound);
    return m_link.LastResult();
}

void PgBackend::Run(const char* sql)
{
    PGresult* result = Exec([sql](PGconn* connection) { return PQsendQuery(connection, sql); });
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        try {
            Throw(result, DataError::DataSourceNotFound);
        } catch (...) {
            PQclear(result);
            throw;
        }
    }
    PQclear(result);
}

void PgBackend::EndStatement()
{
    if (m_link.Broken())
        return;
    // A statement still being answered (an abandoned fetch, a wait that ran out) is stopped
    // and read away first.
    m_link.Drain(PQtransactionStatus(m_connection) == PQTRANS_ACTIVE);
    if (m_link.Broken() || PQtransactionStatus(m_connection) == PQTRANS_IDLE)
        return;
    m_link.SetDeadline(PgLink::Clock::now() + PgLink::kCancelGrace);
    try {
        Run("ROLLBACK");
    } catch (const DataError&) {
        // Whatever the statement left is ended with the session.
        m_link.Break();
    }
}

void PgBackend::ReadRoleRights(int timeoutSeconds)
{
    m_link.BeginStatement(PgLink::Clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 30));
    try {
        PGresult* result = Exec([](PGconn* connection) { return PQsendQuery(connection, kUnrestrictedRoleQuery); });
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            m_unrestricted = std::strcmp(PQgetvalue(result, 0, 0), "1") == 0;
        PQclear(result);
    } catch (const DataError&) {
        // A session that cannot say is taken as it is; its next statement reports a lost link.
    }
}

std::unique_ptr<Cursor> PgBackend::Execute(const ExecuteRequest& request)
{
    // A connection lost earlier stays lost ("Connection Status" 2): the caller opens a new one.
    if (m_link.Broken())
        Throw(nullptr, DataError::DataSourceNotFound);
    EndStatement();
    const PgStatement statement = PgStatement::Prepare(request);
    // Every answer of this statement is awaited until its time-out, whatever the server does.
    m_link.BeginStatement(request.timeoutSeconds > 0
                              ? PgLink::Clock::now() + std::chrono::seconds(request.timeoutSeconds)
                              : PgLink::Clock::time_point::max());
    if (m_link.Broken())
        Throw(nullptr, DataError::DataSourceNotFound);
    // Re-asserted before every statement, whatever an earlier one changed, and the statement's
    // own transaction is read-only; statement_timeout bounds each statement sent on the server.
    const int timeoutMs = request.timeoutSeconds > 0 ? request.timeoutSeconds * 1000 : 0;
    const QByteArray setup = QByteArrayLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY; "
                                               "SET standard_conforming_strings = on; SET DateStyle = ISO, MDY; "
                                               "SET IntervalStyle = postgres; SET bytea_output = hex; "
                                               "SET extra_float_digits = 1; SET statement_timeout = ")
        + QByteArray::number(timeoutMs) + QByteArrayLiteral("; BEGIN TRANSACTION READ ONLY");
    try {
        Run(setup.constData());
        return std::make_unique<PgCursor>(*this, statement, request.maxRecords, request.display);
    } catch (...) {
        EndStatement();
        throw;
    }
}

QVariant PgBackend::Property(const QString& name) const
{
    const QString key = name.toLower();
    if (key == QLatin1String("server name"))
        return QString::fromUtf8(PQhost(m_connection));
    if (key == QLatin1String("user name"))
        return QString::fromUtf8(PQuser(m_connection));
    if (key == QLatin1String("database") || key == QLatin1String("current catalog"))
        return QString::fromUtf8(PQdb(m_connection));
    if (key == QLatin1String("dbms name"))
        return QStringLiteral("PostgreSQL");
    if (key == QLatin1String("dbms version")) {
        // "15.18", without the packager's suffix (" (Debian 15.18-0+deb12u1)").
        const char* version = PQparameterStatus(m_connection, "server_version");
        return version ? QString::fromUtf8(version).section(QLatin1Char(' '), 0, 0)
                       : VersionText(PQserverVersion(m_connection));
    }
    if (key == QLatin1String("data source name"))
        return m_dataSourceName;
    if (key == QLatin1String("extended properties"))
        return m_displayText;
    if (key == QLatin1String("provider name"))
        return QStringLiteral("libpq");
    if (key == QLatin1String("provider friendly name"))
        return QStringLiteral("voLibrary PostgreSQL provider (libpq)");
    if (key == QLatin1String("provider version") || key == QLatin1String("driver version"))
        return VersionText(PQlibVersion());
    if (key == QLatin1String("driver name"))
        return QStringLiteral("libpq.so.5");
    if (key == QLatin1String("unrestricted role"))
        return m_unrestricted;
    if (key == QLatin1String("connection status"))
        return m_link.Broken() ? 2 : 1;
    throw DataError(DataError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

std::unique_ptr<ConnectionBackend> OpenPostgres(const DataSource& source, const OpenRequest& request)
{
    const auto parameters = PgConnectParameters(source, request);
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [name, value] : parameters) {
        keys.push_back(name.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname off: a database name is a name, never a list of further options.
    PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!connection)
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("Out of memory connecting to PostgreSQL."));
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message = Trimmed(PQerrorMessage(connection));
        // The server asked for a password and none was at hand (given, ~/.pgpass, PGPASSWORD):
        // a login failure, so the caller asks the user for one.
        const bool login = PQconnectionNeedsPassword(connection) || IsLoginFailure(message);
        PQfinish(connection);
        throw DataError(login ? DataError::LoginFailed : DataError::DataSourceNotFound,
                        message.isEmpty() ? QStringLiteral("Could not connect to the PostgreSQL server.") : message,
                        login ? QStringLiteral("28000") : QStringLiteral("08001"));
    }
    auto backend = std::make_unique<PgBackend>(connection, source.DisplayText(), source.DsnName());
    backend->ReadRoleRights(request.connectionTimeout);
    return backend;
}

} // namespace volibrary::data::internal
