// Block fetching for the ODBC backend.

#include "odbcbackend.h"
#include "odbccursor.h"
#include "odbchandles.h"
#include "valuetext.h"

#include <volibrary/data/dataerror.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <cstring>

namespace volibrary::data::internal {

namespace {

// Bytes of bound buffers per row array; the row count shrinks when rows are wide.
constexpr std::size_t kRowArrayBudget = 8 * 1024 * 1024;
// Characters bound for a text column whose size is unknown or huge; longer values are
// completed with SQLGetData.
constexpr SQLULEN kLongTextPrefix = 512;
// Declared sizes above this many characters (or bytes, for binary) are treated as unknown or huge
// and get only kLongTextPrefix of bound room.
constexpr SQLULEN kMaxBoundChars = 4000;
// Bytes bound for a double read as text: room for any double's shortest digits; a longer value
// is read natively.
constexpr SQLLEN kNativeTextBytes = 40;

// Maps the driver's SQL type to an AdoType. Signedness matters only for TINYINT, and any type not
// listed (intervals, driver-specific codes) is reported as VarChar, so it is later bound as wide
// text.
int AdoTypeFor(SQLSMALLINT sqlType, bool isUnsigned)
{
    switch (sqlType) {
    case SQL_BIT: return AdoType::Boolean;
    case SQL_TINYINT: return isUnsigned ? AdoType::UnsignedTinyInt : AdoType::TinyInt;
    case SQL_SMALLINT: return AdoType::SmallInt;
    case SQL_INTEGER: return AdoType::Integer;
    case SQL_BIGINT: return AdoType::BigInt;
    case SQL_REAL: return AdoType::Single;
    case SQL_FLOAT: case SQL_DOUBLE: return AdoType::Double;
    case SQL_NUMERIC: case SQL_DECIMAL: return AdoType::Numeric;
    case SQL_TYPE_DATE: case SQL_DATE: return AdoType::DBDate;
    case SQL_TYPE_TIME: case SQL_TIME: return AdoType::DBTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return AdoType::DBTimeStamp;
    case SQL_CHAR: return AdoType::Char;
    case SQL_VARCHAR: return AdoType::VarChar;
    case SQL_LONGVARCHAR: return AdoType::LongVarChar;
    case SQL_WCHAR: return AdoType::WChar;
    case SQL_WVARCHAR: return AdoType::VarWChar;
    case SQL_WLONGVARCHAR: return AdoType::LongVarWChar;
    case SQL_BINARY: return AdoType::Binary;
    case SQL_VARBINARY: return AdoType::VarBinary;
    case SQL_LONGVARBINARY: return AdoType::LongVarBinary;
    case SQL_GUID: return AdoType::Guid;
    default: return AdoType::VarChar;
    }
}

} // namespace

// The constructor only describes the result; binding waits for the first Fetch, which knows the
// caller's block size.
OdbcCursor::OdbcCursor(OdbcBackend& backend, SQLHSTMT statement, std::unique_ptr<OdbcWatchdog> watchdog,
                       std::int64_t maxRecords, const volibrary::CellTextCodec* display)
    : m_backend(backend), m_statement(statement), m_watchdog(std::move(watchdog)), m_maxRecords(maxRecords),
      m_dates(display)
{
    // If Describe throws, the destructor never runs, so the statement is handed back to the
    // backend here; Execute's own catch then ends the transaction.
    try {
        Describe();
    } catch (...) {
        m_backend.FinishStatement(m_statement, *m_watchdog);
        throw;
    }
}

// The statement is finished (freed, or the connection marked lost) before the transaction is
// rolled back; EndStatement skips the rollback once the connection is lost.
OdbcCursor::~OdbcCursor()
{
    m_backend.FinishStatement(m_statement, *m_watchdog);
    m_backend.EndStatement();
}

// Builds one ColumnPlan (C type, buffer width, text flags) and one Field per result column. A
// failed SQLNumResultCols or SQLDescribeColW throws through Fail.
void OdbcCursor::Describe()
{
    SQLSMALLINT columns = 0;
    if (!Succeeded(SQLNumResultCols(m_statement, &columns)))
        Fail(DataError::SyntaxError);
    m_fields.reserve(std::size_t(columns));
    // Resized, not reserved, because plans are filled by index (i - 1) as ODBC numbers columns
    // from 1.
    m_plans.resize(std::size_t(columns));
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
        SQLWCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeColW(m_statement, i, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType, &size, &digits, &nullable)))
            Fail(DataError::SyntaxError);
        SQLLEN isUnsigned = SQL_FALSE;
        // The return value is ignored: if the driver cannot say, isUnsigned stays SQL_FALSE and
        // TINYINT is taken as signed.
        SQLColAttributeW(m_statement, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLWCHAR typeName[128] = {0};
        SQLSMALLINT typeNameLength = 0;
        SQLColAttributeW(m_statement, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameLength, nullptr);
        // typeNameLength is in bytes; halving gives characters, capped at 127 to stay inside the
        // 128-unit buffer.
        const QString dbType = FromSqlW(typeName, std::min<SQLLEN>(typeNameLength / 2, 127)).toLower();

        ColumnPlan& plan = m_plans[i - 1];
        int type = AdoTypeFor(sqlType, isUnsigned == SQL_TRUE);
        // The database's type name overrides the ODBC type, so a money column bound as text is
        // flagged for formatting removal below.
        if (dbType == QLatin1String("money") || dbType == QLatin1String("smallmoney"))
            type = AdoType::Currency;
        plan.adoType = type;
        std::int64_t definedSize = std::int64_t(size);
        switch (type) {
        // Booleans report a defined size of 2 whatever the driver declared.
        case AdoType::Boolean: plan.binding = Binding::Bit; plan.cType = SQL_C_BIT; plan.width = 1; definedSize = 2; break;
        case AdoType::TinyInt: case AdoType::UnsignedTinyInt: case AdoType::SmallInt:
        case AdoType::Integer: case AdoType::BigInt:
            // Every integer width is bound as a signed 64-bit value so one conversion path serves
            // all. The reported size is 8 for BigInt, 4 for Integer, and 2 for SmallInt and both
            // TinyInt kinds.
            plan.binding = Binding::Integer; plan.cType = SQL_C_SBIGINT; plan.width = 8;
            definedSize = type == AdoType::BigInt ? 8 : (type == AdoType::Integer ? 4 : 2);
            break;
        case AdoType::Single: case AdoType::Double:
            plan.binding = Binding::Double; plan.cType = SQL_C_DOUBLE; plan.width = 8;
            definedSize = type == AdoType::Single ? 4 : 8;
            break;
        case AdoType::DBDate: plan.binding = Binding::Date; plan.cType = SQL_C_TYPE_DATE; plan.width = sizeof(SQL_DATE_STRUCT); definedSize = 10; break;
        case AdoType::DBTime: plan.binding = Binding::Time; plan.cType = SQL_C_TYPE_TIME; plan.width = sizeof(SQL_TIME_STRUCT); definedSize = 8; break;
        case AdoType::DBTimeStamp: plan.binding = Binding::Timestamp; plan.cType = SQL_C_TYPE_TIMESTAMP; plan.width = sizeof(SQL_TIMESTAMP_STRUCT); definedSize = 19; break;
        case AdoType::Binary: case AdoType::VarBinary: case AdoType::LongVarBinary: {
            plan.binding = Binding::Binary;
            plan.cType = SQL_C_BINARY;
            // For example a VARBINARY(16) binds 16 bytes. A declared size of 0 or over 4000, or
            // any LONGVARBINARY, binds 512 bytes, and longer values are completed with SQLGetData.
            const SQLULEN bytes = (size == 0 || size > kMaxBoundChars || type == AdoType::LongVarBinary) ? kLongTextPrefix : size;
            plan.width = SQLLEN(bytes);
            break;
        }
        default: {
            // Text (and decimals, currency, GUIDs, unknown types) in the driver's own wording.
            plan.binding = Binding::WideText;
            plan.cType = SQL_C_WCHAR;
            plan.decimal = type == AdoType::Numeric || type == AdoType::Currency;
            plan.money = type == AdoType::Currency;
            // Only character columns whose database type is one of these names qualify; Bind uses
            // this flag to read them as raw UTF-8 on PostgreSQL.
            plan.plainText = (type == AdoType::Char || type == AdoType::VarChar || type == AdoType::LongVarChar
                              || type == AdoType::WChar || type == AdoType::VarWChar || type == AdoType::LongVarWChar)
                && (dbType == QLatin1String("text") || dbType == QLatin1String("varchar") || dbType == QLatin1String("bpchar")
                    || dbType == QLatin1String("char") || dbType == QLatin1String("name"));
            SQLULEN chars = size;
            if (plan.decimal)
                chars = size + 3; // sign, point, leading zero
            if (chars == 0 || chars > kMaxBoundChars || type == AdoType::LongVarChar || type == AdoType::LongVarWChar)
                chars = kLongTextPrefix;
            // One extra character for the driver's terminator, so the 512-character prefix becomes
            // 1026 bytes.
            plan.width = SQLLEN((chars + 1) * sizeof(SQLWCHAR));
            break;
        }
        }
        // Numeric and currency columns always report 19, overriding the declared precision.
        if (type == AdoType::Numeric || type == AdoType::Currency)
            definedSize = 19;
        definedSize = std::clamp<std::int64_t>(definedSize, 0, MaxDefinedSize);
        // Checked after the clamp, so long text of unknown or very large size reports 255
        // regardless of MaxDefinedSize.
        if ((type == AdoType::LongVarChar || type == AdoType::LongVarWChar) && (size == 0 || size >= 8000))
            definedSize = 255; // unbounded text: no width to give
        // The name length is capped at 255 units to stay inside the 256-unit buffer. Precision and
        // scale are passed only for decimal columns and are 0 otherwise.
        m_fields.emplace_back(FromSqlW(name, std::min<SQLLEN>(nameLength, 255)), type, definedSize,
                              int(plan.decimal ? size : 0), int(plan.decimal ? digits : 0));
    }
}

// Runs once, on the first Fetch (m_rowsetSize is still 0 until then).
void OdbcCursor::Bind(int maxRows)
{
    const SQLUINTEGER gd = m_backend.GetDataExtensions();
    // Completing a truncated value in a row array needs SQLGetData on bound columns of a block;
    // drivers without that fetch one row at a time and read text columns with SQLGetData.
    m_singleRowMode = !((gd & SQL_GD_BLOCK) && (gd & SQL_GD_BOUND));
    if (m_backend.IsPostgres() && !m_singleRowMode) {
        // psqlODBC converts a double with strtod and text through UTF-16 with an allocation per
        // value. A double is read here from the driver's text (shortest round-trip digits) in one
        // cheap pass, anything unusual asked for natively again; character columns are taken as
        // the server's UTF-8 bytes. (Dates stay native: the driver parses them whatever the
        // binding, and as text it prints them again.)
        for (ColumnPlan& plan : m_plans) {
            // Doubles become 40-byte character buffers parsed by AppendNativeText; plan.binding
            // stays Double so the native fallback still knows the type.
            if (plan.binding == Binding::Double) {
                plan.nativeText = NativeText::Double;
                plan.cType = SQL_C_CHAR;
                plan.width = kNativeTextBytes;
            } else if (plan.binding == Binding::WideText && plan.plainText) {
                // The server's own UTF-8 bytes, without a trip through UTF-16.
                plan.binding = Binding::Utf8Text;
                plan.cType = SQL_C_BINARY;
                // Width in UTF-16 units times 3 bytes, since one UTF-8 sequence per UTF-16 unit
                // takes at most 3 bytes. For example 1026 bytes is 513 units, giving 1539 bytes.
                plan.width = plan.width / SQLLEN(sizeof(SQLWCHAR)) * 3;
            }
        }
    }
    std::size_t rowBytes = 0;
    for (const ColumnPlan& plan : m_plans)
        rowBytes += std::size_t(plan.width) + sizeof(SQLLEN);
    if (m_singleRowMode) {
        m_rowsetSize = 1;
    } else {
        // Rows per array are the 8 MiB budget divided by the row width, clamped between 16 and
        // maxRows. For example rows of 1100 bytes give 7625, which maxRows = 1000 cuts to 1000.
        m_rowsetSize = SQLULEN(std::clamp<std::size_t>(kRowArrayBudget / std::max<std::size_t>(rowBytes, 1), 16, std::size_t(std::max(maxRows, 1))));
    }
    SQLSetStmtAttrW(m_statement, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0);
    // A driver refusing the array size makes the cursor fetch one row per call; the rest of the
    // code follows m_rowsetSize.
    if (!Succeeded(SQLSetStmtAttrW(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(m_rowsetSize), 0)))
        m_rowsetSize = 1;
    m_rowStatus.resize(m_rowsetSize);
    // The driver keeps these pointers, so m_rowStatus and m_fetched must not move or be resized
    // while the statement lives.
    SQLSetStmtAttrW(m_statement, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0);
    SQLSetStmtAttrW(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
    bool anyUnbound = false;
    for (std::size_t i = 0; i < m_plans.size(); ++i) {
        ColumnPlan& plan = m_plans[i];
        const bool variable = plan.binding == Binding::WideText || plan.binding == Binding::Binary || plan.binding == Binding::Utf8Text;
        // In single-row mode text is read with SQLGetData; without SQL_GD_ANY_COLUMN every
        // column after the first such one must be unbound too.
        plan.bound = !(m_singleRowMode && (variable || (anyUnbound && !(gd & SQL_GD_ANY_COLUMN))));
        if (!plan.bound) {
            anyUnbound = true;
            continue;
        }
        // Column-wise binding: one contiguous buffer of width × rowsetSize bytes, with row r
        // starting at r × width.
        plan.buffer.assign(std::size_t(plan.width) * m_rowsetSize, 0);
        plan.indicators.assign(m_rowsetSize, 0);
        if (!Succeeded(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), plan.cType, plan.buffer.data(), plan.width, plan.indicators.data())))
            Fail(DataError::SyntaxError);
    }
}

// Reads a whole cell in pieces and appends it as text to the block. positioned selects the row
// inside a row array with SQLSetPos first; single-row fetches pass false.
void OdbcCursor::AppendByGetData(RowBlock& block, int col, SQLULEN row, bool positioned)
{
    ColumnPlan& plan = m_plans[std::size_t(col)];
    if (positioned && !Succeeded(SQLSetPos(m_statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        Fail(DataError::SyntaxError);
    const bool binary = plan.binding == Binding::Binary;
    // 16384 UTF-16 units (32768 bytes), allocated once and reused for every piece.
    if (m_chunk.empty())
        m_chunk.resize(16384);
    std::string& out = block.Bytes(col);
    // The cell's starting offset lets a NULL or a decimal rewrite just this cell's bytes.
    const std::size_t start = out.size();
    std::string rawBinary;
    bool isNull = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLLEN bufferBytes = SQLLEN(m_chunk.size() * sizeof(char16_t));
        const SQLRETURN rc = SQLGetData(m_statement, SQLUSMALLINT(col + 1), binary ? SQL_C_BINARY : SQL_C_WCHAR,
                                        m_chunk.data(), bufferBytes, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!Succeeded(rc))
            Fail(DataError::SyntaxError);
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            break;
        }
        // A truncated piece fills the buffer minus the 2-byte terminator for text (none for
        // binary). For example a 40000-byte text first yields 32766 bytes (16383 units), then the
        // remaining 7234 bytes with SQL_SUCCESS.
        SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > bufferBytes - (binary ? 0 : 2))
            ? bufferBytes - (binary ? 0 : 2) : indicator;
        if (binary)
            AppendHex(out, reinterpret_cast<const unsigned char*>(m_chunk.data()), std::size_t(got));
        else
            AppendUtf16(out, m_chunk.data(), std::size_t(got) / 2);
        // SQL_SUCCESS_WITH_INFO means more pieces remain; plain success was the last one.
        if (rc == SQL_SUCCESS)
            break;
    }
    // Anything appended before a NULL indicator is dropped, so a NULL cell stays empty.
    if (isNull)
        out.resize(start);
    // The decimal text is cut out and written back through AppendDecimalText, the same
    // normalisation as bound values.
    if (!isNull && plan.decimal && out.size() > start) {
        std::string text = out.substr(start);
        out.resize(start);
        // Currency text comes formatted ("-$1,234,567.89" is longer than the bound buffer and
        // arrives here); keep the number only, as for a bound value.
        if (plan.money)
            std::erase_if(text, [](char c) { return !((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'E' || c == 'e' || c == '+'); });
        AppendDecimalText(out, text);
    }
    block.FinishCell(col, isNull);
}

// Turns one bound cell into its text. memcpy is used because cells sit at width × row offsets,
// which need not be aligned for the struct or number type (a date struct is 6 bytes).
void OdbcCursor::AppendNative(std::string& out, Binding binding, const char* cell)
{
    switch (binding) {
    case Binding::Integer: {
        std::int64_t v;
        std::memcpy(&v, cell, sizeof v);
        AppendInteger(out, v);
        break;
    }
    case Binding::Double: {
        double v;
        std::memcpy(&v, cell, sizeof v);
        AppendDouble(out, v);
        break;
    }
    case Binding::Bit:
        AppendBoolean(out, *cell != 0);
        break;
    case Binding::Date: {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, cell, sizeof d);
        m_dates.AppendDate(out, d.year, d.month, d.day);
        break;
    }
    case Binding::Time: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, cell, sizeof t);
        m_dates.AppendTime(out, t.hour, t.minute, t.second);
        break;
    }
    case Binding::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, cell, sizeof ts);
        m_dates.AppendDateTime(out, ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
        break;
    }
    // Text and binary bindings never come here; nothing is appended for them.
    default:
        break;
    }
}

void OdbcCursor::AppendNativeText(RowBlock& block, int col, SQLULEN row, const char* text, SQLLEN length)
{
    ColumnPlan& plan = m_plans[std::size_t(col)];
    std::string& out = block.Bytes(col);
    // A length of 40 or more means the bound text was truncated, so the fast parse is skipped.
    if (length != SQL_NO_TOTAL && length >= 0 && length < kNativeTextBytes) {
        // The driver writes the decimal point of the process locale (LC_NUMERIC), maybe a comma;
        // the server's own text never has one.
        char digits[kNativeTextBytes];
        // For example "3,25" written under a comma locale becomes "3.25" before parsing.
        for (SQLLEN i = 0; i < length; ++i)
            digits[i] = text[i] == ',' ? '.' : text[i];
        double v = 0;
        const auto [end, ec] = std::from_chars(digits, digits + length, v);
        // Parsing must use every character and give a finite value. "inf", "NaN" or a partial
        // parse go to the native read below.
        if (ec == std::errc() && end == digits + length && std::isfinite(v)) {
            AppendDouble(out, v);
            block.FinishCell(col, false);
            return;
        }
    }
    // Infinities, NaN and anything unexpected: the driver's own conversion decides.
    if (!Succeeded(SQLSetPos(m_statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        Fail(DataError::SyntaxError);
    // Sized for the largest native struct and 8-aligned, which is ample for the double read here.
    alignas(8) char cell[sizeof(SQL_TIMESTAMP_STRUCT)] = {};
    SQLLEN indicator = 0;
    // The same column is asked for again as SQL_C_DOUBLE at the row positioned above; plan.binding
    // is still Double, so AppendNative decodes it.
    if (!Succeeded(SQLGetData(m_statement, SQLUSMALLINT(col + 1), SQL_C_DOUBLE, cell, sizeof cell, &indicator)))
        Fail(DataError::SyntaxError);
    if (indicator == SQL_NULL_DATA) {
        block.FinishCell(col, true);
        return;
    }
    AppendNative(out, plan.binding, cell);
    block.FinishCell(col, false);
}

// Appends one bound cell of the current row array, switching to SQLGetData when the bound bytes
// cannot be used as they are.
void OdbcCursor::AppendBound(RowBlock& block, int col, SQLULEN row)
{
    ColumnPlan& plan = m_plans[std::size_t(col)];
    const SQLLEN indicator = plan.indicators[row];
    if (indicator == SQL_NULL_DATA) {
        block.FinishCell(col, true);
        return;
    }
    // Column-wise layout: the cell for row r starts r × width bytes into the column buffer.
    const char* cell = plan.buffer.data() + std::size_t(plan.width) * row;
    if (plan.nativeText != NativeText::None) {
        AppendNativeText(block, col, row, cell, indicator);
        return;
    }
    std::string& out = block.Bytes(col);
    switch (plan.binding) {
    case Binding::Integer: case Binding::Double: case Binding::Bit:
    case Binding::Date: case Binding::Time: case Binding::Timestamp:
        AppendNative(out, plan.binding, cell);
        break;
    case Binding::Utf8Text:
        // A line feed is left to the driver, which may turn it into CR LF (LFConversion).
        if (indicator == SQL_NO_TOTAL || indicator > plan.width || std::memchr(cell, '\n', std::size_t(indicator))) {
            // Inside a multi-row array the cursor must be positioned on the row before SQLGetData.
            AppendByGetData(block, col, row, m_rowsetSize > 1);
            return;
        }
        out.append(cell, std::size_t(indicator));
        break;
    case Binding::Binary:
        if (indicator == SQL_NO_TOTAL || indicator > plan.width) {
            AppendByGetData(block, col, row, m_rowsetSize > 1);
            return;
        }
        AppendHex(out, reinterpret_cast<const unsigned char*>(cell), std::size_t(indicator));
        break;
    case Binding::WideText: {
        // The last character's room is the driver's terminator. For example width 1026 holds at
        // most 1024 bytes, which is 512 units.
        const SQLLEN capacity = plan.width - SQLLEN(sizeof(SQLWCHAR));
        if (indicator == SQL_NO_TOTAL || indicator > capacity) {
            // Longer than the bound buffer: read the whole value with SQLGetData.
            AppendByGetData(block, col, row, m_rowsetSize > 1);
            return;
        }
        const auto* text = reinterpret_cast<const char16_t*>(cell);
        const std::size_t units = std::size_t(indicator) / 2;
        // Non-money decimals keep every character; money keeps only number characters, so
        // "$1,234.50" becomes "1234.50".
        if (plan.decimal) {
            // Every digit the server sent: PostgreSQL numerics run to a thousand digits and more.
            m_decimal.clear();
            for (std::size_t i = 0; i < units; ++i) {
                const char16_t c = text[i];
                // Currency text comes formatted ("$1,234.50"); keep the number only.
                if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'E' || c == 'e' || c == '+')
                    m_decimal.push_back(char(c));
                else if (!plan.money)
                    m_decimal.push_back(char(c));
            }
            AppendDecimalText(out, m_decimal);
        } else {
            AppendUtf16(out, text, units);
        }
        break;
    }
    }
    block.FinishCell(col, false);
}

// Fills the block with up to maxRows rows and returns whether it got any. Once the driver reports
// no data, or maxRecords is reached, later calls return false without calling the driver.
bool OdbcCursor::Fetch(RowBlock& block, int maxRows)
{
    block.Reset(int(m_plans.size()));
    if (m_plans.empty() || m_done)
        return false;
    // m_delivered counts rows across all blocks, so the cap holds over the cursor's whole life.
    if (m_maxRecords > 0 && m_delivered >= m_maxRecords)
        return false;
    if (m_rowsetSize == 0)
        Bind(maxRows);
    while (block.RowCount() < maxRows) {
        m_fetched = 0;
        const SQLRETURN rc = SQLFetch(m_statement);
        // m_done is set so the driver is not fetched again after the end of the result.
        if (rc == SQL_NO_DATA) {
            m_done = true;
            break;
        }
        if (!Succeeded(rc))
            Fail(DataError::SyntaxError);
        for (SQLULEN row = 0; row < m_fetched; ++row) {
            // Rows the driver flags as failed or absent in the array are skipped and not counted.
            if (m_rowStatus[row] == SQL_ROW_ERROR || m_rowStatus[row] == SQL_ROW_NOROW)
                continue;
            // The cap is checked inside the array too, so a 1000-row array with maxRecords 10
            // delivers only 10 rows.
            if (m_maxRecords > 0 && m_delivered >= m_maxRecords)
                break;
            for (int col = 0; col < int(m_plans.size()); ++col) {
                if (m_plans[std::size_t(col)].bound)
                    AppendBound(block, col, row);
                else
                    AppendByGetData(block, col, row, false);
            }
            block.EndRow();
            ++m_delivered;
        }
        // A row array is handed on whole, so blocks follow the driver's arrays.
        if (m_rowsetSize > 1 || (m_maxRecords > 0 && m_delivered >= m_maxRecords))
            break;
    }
    // An empty block with more data pending can only follow an array whose rows were all skipped.
    return block.RowCount() > 0;
}


} // namespace volibrary::data::internal
