/*
 * Creates the single ODBC 3 environment on first use and turns a handle's diagnostic records into
 * DataError exceptions. OdbcEnvironment keeps its handle in a function-local static, so allocation
 * is tried once per process and a failed one throws again on every later call. ThrowOdbc reads the
 * records through ReadDiagnostic, then takes the error number from the SQLSTATE, the caller's
 * fallback or the message text, and throws.
 */
#include "odbchandles.h"

#include <volibrary/data/dataerror.h>

#include <mutex>

namespace volibrary::data::internal {

SQLHENV OdbcEnvironment()
{
    // C++ runs this lambda once, even with concurrent callers; a null result stays cached, so a
    // failed allocation is never retried.
    static SQLHENV env = [] {
        SQLHENV handle = SQL_NULL_HENV;
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
            return SQLHENV(SQL_NULL_HENV);
        // ODBC 3 behaviour makes the driver manager report ODBC 3 SQLSTATEs, which the SQLSTATE
        // lookup in ThrowOdbc relies on.
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return handle;
    }();
    if (env == SQL_NULL_HENV)
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("The ODBC driver manager could not be initialised."));
    return env;
}

OdbcDiagnostic ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle)
{
    OdbcDiagnostic result;
    // At most eight records are read; the first record SQLGetDiagRecW does not return, such as
    // SQL_NO_DATA after the last, ends the loop.
    for (SQLSMALLINT record = 1; record <= 8; ++record) {
        SQLWCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {0};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text,
                                            SQLSMALLINT(std::size(text)), &length);
        if (!Succeeded(rc))
            break;
        // A truncated message reports its full length, so the count is capped at 1023, the buffer
        // less its terminator.
        const QString message = FromSqlW(text, std::min<SQLLEN>(length, SQLLEN(std::size(text) - 1))).trimmed();
        if (record == 1) {
            // The SQLSTATE and native error come from the first record only.
            result.sqlState = FromSqlW(state, 5);
            result.nativeError = int(native);
        }
        if (!message.isEmpty()) {
            if (!result.message.isEmpty())
                result.message += QLatin1Char('\n');
            result.message += message;
        }
    }
    return result;
}

void ThrowOdbc(SQLSMALLINT handleType, SQLHANDLE handle, std::int32_t fallback)
{
    const OdbcDiagnostic diagnostic = ReadDiagnostic(handleType, handle);
    std::int32_t number = DataError::NumberForSqlState(diagnostic.sqlState);
    if (number == 0)
        number = fallback;
    // psqlODBC reports a refused password as a general connection failure; its text says more.
    const QString& m = diagnostic.message;
    // These text checks run after the SQLSTATE lookup and override both it and the fallback.
    if (m.contains(QLatin1String("authentication failed"), Qt::CaseInsensitive)
        || m.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive)
        || (m.contains(QLatin1String("role \""), Qt::CaseInsensitive) && m.contains(QLatin1String("does not exist"))))
        number = DataError::LoginFailed;
    const QString message = diagnostic.message.isEmpty() ? QStringLiteral("ODBC call failed") : diagnostic.message;
    throw DataError(number, message, diagnostic.sqlState, diagnostic.nativeError);
}

} // namespace volibrary::data::internal
