#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace volibrary::data {

// A failure of the data layer. Numbers follow the classic data-access error numbers, because
// callers decide what to do (retry, prompt, give up) by number; the driver's own text is kept so
// the user sees what the database said.
class VOLIBRARY_EXPORT DataError : public std::exception
{
public:
    static constexpr std::int32_t DataSourceNotFound = std::int32_t(0x80004005);
    static constexpr std::int32_t LoginFailed = std::int32_t(0x80040E4D);
    static constexpr std::int32_t Cancelled = std::int32_t(0x80040E4E);
    static constexpr std::int32_t SyntaxError = std::int32_t(0x80040E14);
    static constexpr std::int32_t PermissionDenied = std::int32_t(0x80040E09);
    static constexpr std::int32_t Timeout = std::int32_t(0x80040E31);
    static constexpr std::int32_t ItemNotFound = std::int32_t(0x800A0CC1);
    static constexpr std::int32_t ObjectClosed = std::int32_t(0x800A0E78);
    static constexpr std::int32_t NoCurrentRecord = std::int32_t(0x800A0BCD);
    static constexpr std::int32_t InvalidArgument = std::int32_t(0x800A0BB9);
    static constexpr std::int32_t FileDamaged = std::int32_t(0x80030021);

    DataError(std::int32_t number, QString message, QString sqlState = {}, int nativeError = 0);

    std::int32_t Number() const { return m_number; }
    const QString& Message() const { return m_message; }
    const QString& SqlState() const { return m_sqlState; }
    int NativeError() const { return m_nativeError; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // The error number a SQLSTATE class stands for.
    static std::int32_t NumberForSqlState(const QString& sqlState);

private:
    std::int32_t m_number;
    QString m_message;
    QString m_sqlState;
    int m_nativeError;
    std::string m_what;
};

} // namespace volibrary::data
