/*
 * Lists the data sources and drivers the driver manager knows, through SQLDataSourcesW and
 * SQLDriversW on the shared environment. Both enumerations begin with SQL_FETCH_FIRST and go on
 * with SQL_FETCH_NEXT until a call no longer succeeds. When the environment cannot be created, the
 * result is an empty list, not an exception.
 */
#include <volibrary/data/odbcsources.h>

#include "odbchandles.h"

namespace volibrary::data {

std::vector<OdbcSources::DataSource> OdbcSources::DataSources()
{
    std::vector<DataSource> result;
    SQLHENV env = SQL_NULL_HENV;
    try {
        env = internal::OdbcEnvironment();
    } catch (...) {
        return result;
    }
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1] = {0};
        SQLWCHAR description[512] = {0};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = SQLDataSourcesW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                             description, SQLSMALLINT(std::size(description)), &descriptionLength);
        // SQL_NO_DATA after the last source, or any error, ends the list with what was gathered so
        // far.
        if (!internal::Succeeded(rc))
            break;
        // A truncated value reports its full length, so each length is capped at its buffer less
        // the terminator.
        result.push_back({internal::FromSqlW(name, std::min<SQLLEN>(nameLength, SQL_MAX_DSN_LENGTH)),
                          internal::FromSqlW(description, std::min<SQLLEN>(descriptionLength, 511))});
        direction = SQL_FETCH_NEXT;
    }
    return result;
}

QStringList OdbcSources::DataSourceNames()
{
    QStringList names;
    for (const DataSource& source : DataSources())
        names << source.name;
    return names;
}

QStringList OdbcSources::Drivers()
{
    QStringList result;
    SQLHENV env = SQL_NULL_HENV;
    try {
        env = internal::OdbcEnvironment();
    } catch (...) {
        return result;
    }
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[256] = {0};
        SQLWCHAR attributes[1024] = {0};
        SQLSMALLINT nameLength = 0, attributesLength = 0;
        const SQLRETURN rc = SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                                         SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (!internal::Succeeded(rc))
            break;
        // Only driver names are kept; the attribute list is read and dropped, and a name longer
        // than 255 characters is cut.
        result << internal::FromSqlW(name, std::min<SQLLEN>(nameLength, 255));
        direction = SQL_FETCH_NEXT;
    }
    return result;
}

} // namespace volibrary::data
