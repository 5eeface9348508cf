#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>

#include "backend.h"
#include "connectionstring.h"

namespace volibrary::data {

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::SetConnectionTimeout(int seconds)
{
    m_connectionTimeout = seconds > 0 ? seconds : 30;
}

void Connection::SetCommandTimeout(int seconds)
{
    m_commandTimeout = seconds > 0 ? seconds : 30;
}

void Connection::Open(const QString& connectionString, const QString& user, const QString& password)
{
    if (!connectionString.isEmpty())
        m_connectionString = connectionString;
    Close();
    if (m_connectionString.trimmed().isEmpty())
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("Data source name not found and no default driver specified"));
    internal::OpenRequest request;
    request.connectionString = m_connectionString;
    request.user = user;
    request.password = password;
    request.connectionTimeout = m_connectionTimeout;
    request.commandTimeout = m_commandTimeout;
    const internal::ConnectionRoute route = internal::RouteConnection(m_connectionString);
    if (route.nativeSqlite)
        m_backend = internal::OpenSqlite(route.sqlitePath, m_connectionString, route.dataSourceName, request);
    else
        m_backend = internal::OpenOdbc(route.odbcConnectionString, request);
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
