#pragma once

// A statement's result read through ODBC block cursors: column-wise binding into row arrays
// sized from the column metadata and capped, values longer than their buffer completed with
// SQLGetData.

#include "backend.h"
#include "odbchandles.h"
#include "odbcwatchdog.h"
#include "valuetext.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <vector>

namespace volibrary::data::internal {

class OdbcBackend;

enum class Binding { Integer, Double, Bit, Date, Time, Timestamp, WideText, Utf8Text, Binary };

// How a column bound as the driver's own text (SQL_C_CHAR) is written; None: bound natively.
enum class NativeText { None, Double };

struct ColumnPlan
{
    Binding binding = Binding::WideText;
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLLEN width = 0;        // bytes per row in the bound buffer
    bool bound = true;       // false: read with SQLGetData after each (single-row) fetch
    int adoType = AdoType::VarChar;
    bool money = false;      // strip currency formatting from the driver's text
    bool decimal = false;
    bool plainText = false;  // a PostgreSQL character type, whose bytes are UTF-8 text
    NativeText nativeText = NativeText::None;
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;
};

class OdbcCursor final : public Cursor
{
public:
    OdbcCursor(OdbcBackend& backend, SQLHSTMT statement, std::unique_ptr<OdbcWatchdog> watchdog, std::int64_t maxRecords,
               const volibrary::CellTextCodec* display);
    ~OdbcCursor() override;

    bool HasRowset() const override { return !m_fields.empty(); }
    const std::vector<Field>& Fields() const override { return m_fields; }
    bool Fetch(RowBlock& block, int maxRows) override;
    // Cancels without waiting; the watchdog bounds the wait for the statement's end.
    void Interrupt() override { m_watchdog->Interrupt(); }

private:
    void Describe();
    void Bind(int maxRows);
    void AppendBound(RowBlock& block, int col, SQLULEN row);
    void AppendByGetData(RowBlock& block, int col, SQLULEN row, bool positioned);
    void AppendNativeText(RowBlock& block, int col, SQLULEN row, const char* text, SQLLEN length);
    void AppendNative(std::string& out, Binding binding, const char* cell);
    [[noreturn]] void Fail(std::int32_t fallback) { ThrowOdbc(SQL_HANDLE_STMT, m_statement, fallback); }

    OdbcBackend& m_backend;
    SQLHSTMT m_statement;
    std::unique_ptr<OdbcWatchdog> m_watchdog;
    std::vector<Field> m_fields;
    std::vector<ColumnPlan> m_plans;
    SQLULEN m_rowsetSize = 0;
    SQLULEN m_fetched = 0;
    std::vector<SQLUSMALLINT> m_rowStatus;
    bool m_done = false;
    bool m_singleRowMode = false;
    std::int64_t m_delivered = 0;
    std::int64_t m_maxRecords;
    std::vector<char16_t> m_chunk;
    std::string m_decimal; // a decimal cell's text while it is put in plain ASCII
    DateTextForm m_dates;
};

} // namespace volibrary::data::internal
