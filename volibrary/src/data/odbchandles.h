#pragma once

// Small helpers over the ODBC C API shared by the ODBC backend and the source lists.

#include <QString>

#include <sql.h>
#include <sqlext.h>

namespace volibrary::data::internal {

// The process-wide ODBC environment (ODBC 3 behaviour), created on first use.
SQLHENV OdbcEnvironment();

inline const SQLWCHAR* ToSqlW(const QString& text)
{
    return reinterpret_cast<const SQLWCHAR*>(text.utf16());
}
inline QString FromSqlW(const SQLWCHAR* text, SQLLEN chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), chars);
}

struct OdbcDiagnostic
{
    QString sqlState;
    int nativeError = 0;
    QString message;
};

// The first diagnostic record of a handle, with every record's message joined.
OdbcDiagnostic ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws a DataError for a failed call; `fallback` is the number used when the SQLSTATE does
// not say more.
[[noreturn]] void ThrowOdbc(SQLSMALLINT handleType, SQLHANDLE handle, std::int32_t fallback);

inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

} // namespace volibrary::data::internal
