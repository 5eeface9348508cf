/*
 * Stores a database error's number, message, SQL state and native code, and maps a SQL state onto
 * one of the library's error numbers.
 */
#include <volibrary/data/dataerror.h>

namespace volibrary::data {

DataError::DataError(std::int32_t number, QString message, QString sqlState, int nativeError)
    : m_number(number), m_message(std::move(message)), m_sqlState(std::move(sqlState)),
      m_nativeError(nativeError), m_what(m_message.toStdString())
{
}

std::int32_t DataError::NumberForSqlState(const QString& sqlState)
{
    // The checks run in order on the upper-cased state, so exact codes such as 42501 match before
    // the "42" prefix yields SyntaxError; any state not listed gives 0.
    const QString s = sqlState.toUpper();
    if (s.startsWith(QLatin1String("28")))
        return LoginFailed;
    if (s == QLatin1String("HYT00") || s == QLatin1String("HYT01") || s == QLatin1String("57014"))
        return Timeout;
    if (s == QLatin1String("HY008"))
        return Cancelled;
    if (s == QLatin1String("25006") || s == QLatin1String("42501"))
        return PermissionDenied;
    if (s.startsWith(QLatin1String("42")) || s == QLatin1String("37000"))
        return SyntaxError;
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("IM")) || s == QLatin1String("3D000"))
        return DataSourceNotFound;
    return 0;
}

} // namespace volibrary::data
