/*
 * Holds the connection string, extra program keys, time-outs and a locally kept Prompt property,
 * and opens one backend; the connection is open exactly while a backend exists. Open checks the
 * parsed string before any driver sees it and then routes to native SQLite, native PostgreSQL or
 * ODBC. Every other call either answers locally or forwards to the backend.
 */
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>

#include "backend.h"

namespace volibrary::data {

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::SetConnectionTimeout(int seconds)
{
    // Zero or a negative count falls back to 30 seconds.
    m_connectionTimeout = seconds > 0 ? seconds : 30;
}

void Connection::SetCommandTimeout(int seconds)
{
    m_commandTimeout = seconds > 0 ? seconds : 30;
}

void Connection::Open(const QString& connectionString, const QString& user, const QString& password)
{
    // An empty argument reopens with the string kept from the last Open.
    if (!connectionString.isEmpty())
        m_connectionString = connectionString;
    // Closing before the checks means a failed Open leaves the object closed, not on its previous
    // connection.
    Close();
    if (m_connectionString.trimmed().isEmpty())
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("Data source name not found and no default driver specified"));
    // Every connection is checked here, whoever asks: a refused key never reaches a driver.
    const DataSource source = DataSource::Parse(m_connectionString);
    if (!source.IsAccepted())
        throw DataError(DataError::PermissionDenied, source.Error());
    if (source.IsXmlOrWeb())
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("\"%1\" names an XML source, not a database.").arg(source.DisplayText()));
    internal::OpenRequest request;
    request.connectionString = m_connectionString;
    request.programKeys = m_programKeys;
    request.user = user;
    request.password = password;
    request.connectionTimeout = m_connectionTimeout;
    request.commandTimeout = m_commandTimeout;
    try {
        // The native SQLite test comes first; whatever is neither SQLite nor native PostgreSQL
        // goes through ODBC.
        if (source.IsNativeSqlite())
            m_backend = internal::OpenSqlite(source.SqlitePath(), m_connectionString, source.DsnName(), request);
        else if (source.UsesNativePostgres())
            m_backend = internal::OpenPostgres(source, request);
        else
            m_backend = internal::OpenOdbc(source, request);
    } catch (const DataError& error) {
        // Drivers may quote the connection string back; its password stays out of the message.
        const QString message = source.Redact(password.isEmpty() ? error.Message()
                                                                 : QString(error.Message()).replace(password, QStringLiteral("***")));
        // The password is replaced by *** before Redact runs, so with password abc a message
        // quoting it shows *** instead. When nothing changed the original error is rethrown as it
        // was; otherwise the copy keeps its number, SQL state and native error.
        if (message == error.Message())
            throw;
        throw DataError(error.Number(), message, error.SqlState(), error.NativeError());
    }
}

void Connection::SetProgramKey(const QString& key, const QString& value)
{
    // Keys match without case, so setting an existing key again replaces its value in place.
    for (auto& item : m_programKeys)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    m_programKeys.emplace_back(key, value);
}

void Connection::Close()
{
    m_backend.reset();
}

ObjectState Connection::State() const
{
    return m_backend ? ObjectState::Open : ObjectState::Closed;
}

QVariant Connection::Property(const QString& name) const
{
    // A set Prompt is answered even when closed; Connection Status on a closed object reads 0, and
    // every other name then throws ObjectClosed.
    if (name.compare(QLatin1String("Prompt"), Qt::CaseInsensitive) == 0 && m_prompt.isValid())
        return m_prompt;
    if (!m_backend) {
        if (name.compare(QLatin1String("Connection Status"), Qt::CaseInsensitive) == 0)
            return 0;
        throw DataError(DataError::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    return m_backend->Property(name);
}

void Connection::SetProperty(const QString& name, const QVariant& value)
{
    // Prompt is the only settable property and is kept here, never passed to the backend.
    if (name.compare(QLatin1String("Prompt"), Qt::CaseInsensitive) == 0) {
        m_prompt = value;
        return;
    }
    throw DataError(DataError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

bool Connection::IsNativeSqlite() const
{
    return m_backend && m_backend->IsNativeSqlite();
}

SqlDialect Connection::Dialect() const
{
    return m_backend ? m_backend->Dialect() : SqlDialect::Generic;
}

} // namespace volibrary::data
