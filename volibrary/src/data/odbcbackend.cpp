// The ODBC backend: block cursors with column-wise binding, buffers sized from the column
// metadata and capped, long values completed piecewise with SQLGetData, and read-only sessions
// enforced by the database where the driver's own access mode is only advice.

#include "backend.h"
#include "connectionstring.h"
#include "odbchandles.h"
#include "sqltext.h"
#include "valuetext.h"

#include <volibrary/data/dataerror.h>

#include <odbcinst.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace volibrary::data::internal {

namespace {

// Bytes of bound buffers per row array; the row count shrinks when rows are wide.
constexpr std::size_t kRowArrayBudget = 8 * 1024 * 1024;
// Characters bound for a text column whose size is unknown or huge; longer values are
// completed with SQLGetData.
constexpr SQLULEN kLongTextPrefix = 512;
constexpr SQLULEN kMaxBoundChars = 4000;

enum class Binding { Integer, Double, Bit, Date, Time, Timestamp, WideText, Binary };

struct ColumnPlan
{
    Binding binding = Binding::WideText;
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLLEN width = 0;        // bytes per row in the bound buffer
    bool bound = true;       // false: read with SQLGetData after each (single-row) fetch
    int adoType = AdoType::VarChar;
    bool money = false;      // strip currency formatting from the driver's text
    bool decimal = false;
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;
};

bool IsPostgresDriver(const QString& driver)
{
    return driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive)
        || driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

QString DriverOf(const ConnectionString& parts)
{
    QString driver = parts.Value(QStringLiteral("Driver"));
    if (driver.isEmpty() && parts.Has(QStringLiteral("DSN"))) {
        char buffer[512] = {0};
        const QByteArray dsn = parts.Value(QStringLiteral("DSN")).toUtf8();
        if (SQLGetPrivateProfileString(dsn.constData(), "Driver", "", buffer, sizeof buffer, "ODBC.INI") > 0)
            driver = QString::fromUtf8(buffer);
    }
    return driver;
}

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

class OdbcBackend;

class OdbcCursor final : public Cursor
{
public:
    OdbcCursor(OdbcBackend& backend, SQLHSTMT statement, std::int64_t maxRecords);
    ~OdbcCursor() override;

    bool HasRowset() const override { return !m_fields.empty(); }
    const std::vector<Field>& Fields() const override { return m_fields; }
    bool Fetch(RowBlock& block, int maxRows) override;
    void Interrupt() override { SQLCancel(m_statement); }

private:
    void Describe();
    void Bind(int maxRows);
    void AppendBound(RowBlock& block, int col, SQLULEN row);
    void AppendByGetData(RowBlock& block, int col, SQLULEN row, bool positioned);
    [[noreturn]] void Fail(std::int32_t fallback) { ThrowOdbc(SQL_HANDLE_STMT, m_statement, fallback); }

    OdbcBackend& m_backend;
    SQLHSTMT m_statement;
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
};

class OdbcBackend final : public ConnectionBackend
{
public:
    OdbcBackend(SQLHDBC dbc, QString completed, bool postgres) : m_dbc(dbc), m_completed(std::move(completed)), m_postgres(postgres)
    {
        SQLUINTEGER extensions = 0;
        SQLGetInfoW(m_dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
        m_getDataExtensions = extensions;
    }
    ~OdbcBackend() override
    {
        if (m_postgres)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }

    void MakeReadOnly();
    std::unique_ptr<Cursor> Execute(const ExecuteRequest& request) override;
    QVariant Property(const QString& name) const override;
    bool IsNativeSqlite() const override { return false; }

    SQLUINTEGER GetDataExtensions() const { return m_getDataExtensions; }
    void EndStatement()
    {
        // Each report statement ran in its own read-only transaction; nothing in it is kept.
        if (m_postgres)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    }

private:
    QString InfoText(SQLUSMALLINT info) const;
    void RunInternal(const QString& sql);

    SQLHDBC m_dbc;
    QString m_completed;
    bool m_postgres;
    SQLUINTEGER m_getDataExtensions = 0;
};

QString OdbcBackend::InfoText(SQLUSMALLINT info) const
{
    SQLWCHAR buffer[1024] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfoW(m_dbc, info, buffer, sizeof buffer, &length);
    if (!Succeeded(rc))
        throw DataError(DataError::ItemNotFound, QStringLiteral("The driver does not give this property."));
    return FromSqlW(buffer, std::min<SQLLEN>(length / SQLLEN(sizeof(SQLWCHAR)), SQLLEN(std::size(buffer) - 1)));
}

void OdbcBackend::RunInternal(const QString& sql)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement)))
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
    const SQLRETURN rc = SQLExecDirectW(statement, const_cast<SQLWCHAR*>(ToSqlW(sql)), SQL_NTS);
    if (!Succeeded(rc) && rc != SQL_NO_DATA) {
        try {
            ThrowOdbc(SQL_HANDLE_STMT, statement, DataError::DataSourceNotFound);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            throw;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

void OdbcBackend::MakeReadOnly()
{
    // Drivers accept SQL_ATTR_ACCESS_MODE and ignore it; it is still set for those that honour it.
    SQLSetConnectAttrW(m_dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    if (!m_postgres)
        return;
    // PostgreSQL: every transaction of this session is read-only, and report statements run in
    // explicit transactions (manual commit) that are rolled back after the fetch, so a statement
    // cannot commit half-way and continue read-write.
    SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    RunInternal(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    if (!Succeeded(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT)))
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
}

std::unique_ptr<Cursor> OdbcBackend::Execute(const ExecuteRequest& request)
{
    if (!request.storedProcedure && !IsSingleStatement(request.text))
        throw DataError(DataError::PermissionDenied, QStringLiteral("Only one SQL statement is allowed in a query."));
    if (m_postgres) {
        // Re-assert the read-only session before every statement: an earlier statement may have
        // changed the session default.
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        RunInternal(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        if (!Succeeded(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT)))
            ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
    }

    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement)))
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, DataError::DataSourceNotFound);
    auto failAndFree = [&](std::int32_t fallback) {
        try {
            ThrowOdbc(SQL_HANDLE_STMT, statement, fallback);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            EndStatement();
            throw;
        }
    };
    SQLSetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, request.timeoutSeconds))), 0);
    if (request.maxRecords > 0)
        SQLSetStmtAttrW(statement, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(SQLULEN(request.maxRecords)), 0);

    QString sql = request.text;
    if (request.storedProcedure) {
        QStringList marks;
        for (int i = 0; i < request.parameters.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("{call %1(%2)}").arg(request.text.trimmed(), marks.join(QLatin1Char(',')));
    }
    // Parameters go as text; the database converts them to the placeholder's type.
    std::vector<QString> values;
    std::vector<SQLLEN> lengths(std::size_t(request.parameters.size()));
    values.reserve(std::size_t(request.parameters.size()));
    for (int i = 0; i < request.parameters.size(); ++i) {
        const QVariant& value = request.parameters[i];
        values.push_back(value.toString());
        const QString& text = values.back();
        lengths[std::size_t(i)] = value.isNull() ? SQL_NULL_DATA : SQLLEN(text.size() * 2);
        const SQLRETURN rc = SQLBindParameter(statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                              SQLULEN(std::max<qsizetype>(1, text.size())), 0,
                                              const_cast<SQLWCHAR*>(ToSqlW(text)), SQLLEN(text.size() * 2),
                                              &lengths[std::size_t(i)]);
        if (!Succeeded(rc))
            failAndFree(DataError::SyntaxError);
    }
    const SQLRETURN rc = SQLExecDirectW(statement, const_cast<SQLWCHAR*>(ToSqlW(sql)), SQL_NTS);
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
        failAndFree(DataError::SyntaxError);
    try {
        return std::make_unique<OdbcCursor>(*this, statement, request.maxRecords);
    } catch (...) {
        EndStatement();
        throw;
    }
}

QVariant OdbcBackend::Property(const QString& name) const
{
    const QString key = name.toLower();
    if (key == QLatin1String("server name"))
        return InfoText(SQL_SERVER_NAME);
    if (key == QLatin1String("user name"))
        return InfoText(SQL_USER_NAME);
    if (key == QLatin1String("database"))
        return InfoText(SQL_DATABASE_NAME);
    if (key == QLatin1String("current catalog")) {
        SQLWCHAR buffer[512] = {0};
        SQLINTEGER length = 0;
        if (Succeeded(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length)) && length > 0)
            return FromSqlW(buffer, std::min<SQLLEN>(length / SQLLEN(sizeof(SQLWCHAR)), SQLLEN(std::size(buffer) - 1)));
        return InfoText(SQL_DATABASE_NAME);
    }
    if (key == QLatin1String("dbms name"))
        return InfoText(SQL_DBMS_NAME);
    if (key == QLatin1String("dbms version"))
        return InfoText(SQL_DBMS_VER);
    if (key == QLatin1String("data source name"))
        return InfoText(SQL_DATA_SOURCE_NAME);
    if (key == QLatin1String("extended properties"))
        return ConnectionString::Parse(m_completed).WithoutSecrets();
    if (key == QLatin1String("provider name"))
        return QStringLiteral("unixODBC");
    if (key == QLatin1String("provider friendly name"))
        return QStringLiteral("voLibrary ODBC provider (unixODBC)");
    if (key == QLatin1String("provider version"))
        return InfoText(SQL_DM_VER);
    if (key == QLatin1String("driver name"))
        return InfoText(SQL_DRIVER_NAME);
    if (key == QLatin1String("driver version"))
        return InfoText(SQL_DRIVER_VER);
    if (key == QLatin1String("connection status")) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        SQLGetConnectAttrW(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
        return dead == SQL_CD_TRUE ? 2 : 1;
    }
    throw DataError(DataError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

OdbcCursor::OdbcCursor(OdbcBackend& backend, SQLHSTMT statement, std::int64_t maxRecords)
    : m_backend(backend), m_statement(statement), m_maxRecords(maxRecords)
{
    Describe();
}

OdbcCursor::~OdbcCursor()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    m_backend.EndStatement();
}

void OdbcCursor::Describe()
{
    SQLSMALLINT columns = 0;
    if (!Succeeded(SQLNumResultCols(m_statement, &columns)))
        Fail(DataError::SyntaxError);
    m_fields.reserve(std::size_t(columns));
    m_plans.resize(std::size_t(columns));
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
        SQLWCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeColW(m_statement, i, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType, &size, &digits, &nullable)))
            Fail(DataError::SyntaxError);
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttributeW(m_statement, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLWCHAR typeName[128] = {0};
        SQLSMALLINT typeNameLength = 0;
        SQLColAttributeW(m_statement, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameLength, nullptr);
        const QString dbType = FromSqlW(typeName, std::min<SQLLEN>(typeNameLength / 2, 127)).toLower();

        ColumnPlan& plan = m_plans[i - 1];
        int type = AdoTypeFor(sqlType, isUnsigned == SQL_TRUE);
        if (dbType == QLatin1String("money") || dbType == QLatin1String("smallmoney"))
            type = AdoType::Currency;
        plan.adoType = type;
        std::int64_t definedSize = std::int64_t(size);
        switch (type) {
        case AdoType::Boolean: plan.binding = Binding::Bit; plan.cType = SQL_C_BIT; plan.width = 1; definedSize = 2; break;
        case AdoType::TinyInt: case AdoType::UnsignedTinyInt: case AdoType::SmallInt:
        case AdoType::Integer: case AdoType::BigInt:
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
            SQLULEN chars = size;
            if (plan.decimal)
                chars = size + 3; // sign, point, leading zero
            if (chars == 0 || chars > kMaxBoundChars || type == AdoType::LongVarChar || type == AdoType::LongVarWChar)
                chars = kLongTextPrefix;
            plan.width = SQLLEN((chars + 1) * sizeof(SQLWCHAR));
            break;
        }
        }
        if (type == AdoType::Numeric || type == AdoType::Currency)
            definedSize = 19;
        definedSize = std::clamp<std::int64_t>(definedSize, 0, MaxDefinedSize);
        if ((type == AdoType::LongVarChar || type == AdoType::LongVarWChar) && (size == 0 || size >= 8000))
            definedSize = 255; // unbounded text: no width to give
        m_fields.emplace_back(FromSqlW(name, std::min<SQLLEN>(nameLength, 255)), type, definedSize,
                              int(plan.decimal ? size : 0), int(plan.decimal ? digits : 0));
    }
}

void OdbcCursor::Bind(int maxRows)
{
    const SQLUINTEGER gd = m_backend.GetDataExtensions();
    // Completing a truncated value in a row array needs SQLGetData on bound columns of a block;
    // drivers without that fetch one row at a time and read text columns with SQLGetData.
    m_singleRowMode = !((gd & SQL_GD_BLOCK) && (gd & SQL_GD_BOUND));
    std::size_t rowBytes = 0;
    for (const ColumnPlan& plan : m_plans)
        rowBytes += std::size_t(plan.width) + sizeof(SQLLEN);
    if (m_singleRowMode) {
        m_rowsetSize = 1;
    } else {
        m_rowsetSize = SQLULEN(std::clamp<std::size_t>(kRowArrayBudget / std::max<std::size_t>(rowBytes, 1), 16, std::size_t(std::max(maxRows, 1))));
    }
    SQLSetStmtAttrW(m_statement, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0);
    if (!Succeeded(SQLSetStmtAttrW(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(m_rowsetSize), 0)))
        m_rowsetSize = 1;
    m_rowStatus.resize(m_rowsetSize);
    SQLSetStmtAttrW(m_statement, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0);
    SQLSetStmtAttrW(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
    bool anyUnbound = false;
    for (std::size_t i = 0; i < m_plans.size(); ++i) {
        ColumnPlan& plan = m_plans[i];
        const bool variable = plan.binding == Binding::WideText || plan.binding == Binding::Binary;
        // In single-row mode text is read with SQLGetData; without SQL_GD_ANY_COLUMN every
        // column after the first such one must be unbound too.
        plan.bound = !(m_singleRowMode && (variable || (anyUnbound && !(gd & SQL_GD_ANY_COLUMN))));
        if (!plan.bound) {
            anyUnbound = true;
            continue;
        }
        plan.buffer.assign(std::size_t(plan.width) * m_rowsetSize, 0);
        plan.indicators.assign(m_rowsetSize, 0);
        if (!Succeeded(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), plan.cType, plan.buffer.data(), plan.width, plan.indicators.data())))
            Fail(DataError::SyntaxError);
    }
}

void OdbcCursor::AppendByGetData(RowBlock& block, int col, SQLULEN row, bool positioned)
{
    ColumnPlan& plan = m_plans[std::size_t(col)];
    if (positioned && !Succeeded(SQLSetPos(m_statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        Fail(DataError::SyntaxError);
    const bool binary = plan.binding == Binding::Binary;
    if (m_chunk.empty())
        m_chunk.resize(16384);
    std::string& out = block.Bytes(col);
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
        SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > bufferBytes - (binary ? 0 : 2))
            ? bufferBytes - (binary ? 0 : 2) : indicator;
        if (binary)
            AppendHex(out, reinterpret_cast<const unsigned char*>(m_chunk.data()), std::size_t(got));
        else
            AppendUtf16(out, m_chunk.data(), std::size_t(got) / 2);
        if (rc == SQL_SUCCESS)
            break;
    }
    if (isNull)
        out.resize(start);
    if (!isNull && plan.decimal && out.size() > start) {
        std::string text = out.substr(start);
        out.resize(start);
        AppendDecimalText(out, text);
    }
    block.FinishCell(col, isNull);
}

void OdbcCursor::AppendBound(RowBlock& block, int col, SQLULEN row)
{
    ColumnPlan& plan = m_plans[std::size_t(col)];
    const SQLLEN indicator = plan.indicators[row];
    if (indicator == SQL_NULL_DATA) {
        block.FinishCell(col, true);
        return;
    }
    const char* cell = plan.buffer.data() + std::size_t(plan.width) * row;
    std::string& out = block.Bytes(col);
    switch (plan.binding) {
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
        AppendDate(out, d.year, d.month, d.day);
        break;
    }
    case Binding::Time: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, cell, sizeof t);
        AppendTime(out, t.hour, t.minute, t.second);
        break;
    }
    case Binding::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, cell, sizeof ts);
        AppendDateTime(out, ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
        break;
    }
    case Binding::Binary:
        if (indicator == SQL_NO_TOTAL || indicator > plan.width) {
            AppendByGetData(block, col, row, m_rowsetSize > 1);
            return;
        }
        AppendHex(out, reinterpret_cast<const unsigned char*>(cell), std::size_t(indicator));
        break;
    case Binding::WideText: {
        const SQLLEN capacity = plan.width - SQLLEN(sizeof(SQLWCHAR));
        if (indicator == SQL_NO_TOTAL || indicator > capacity) {
            // Longer than the bound buffer: read the whole value with SQLGetData.
            AppendByGetData(block, col, row, m_rowsetSize > 1);
            return;
        }
        const auto* text = reinterpret_cast<const char16_t*>(cell);
        const std::size_t units = std::size_t(indicator) / 2;
        if (plan.decimal) {
            char ascii[128];
            std::size_t n = 0;
            for (std::size_t i = 0; i < units && n < sizeof ascii; ++i) {
                const char16_t c = text[i];
                // Currency text comes formatted ("$1,234.50"); keep the number only.
                if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'E' || c == 'e' || c == '+')
                    ascii[n++] = char(c);
                else if (!plan.money)
                    ascii[n++] = char(c);
            }
            AppendDecimalText(out, std::string_view(ascii, n));
        } else {
            AppendUtf16(out, text, units);
        }
        break;
    }
    }
    block.FinishCell(col, false);
}

bool OdbcCursor::Fetch(RowBlock& block, int maxRows)
{
    block.Reset(int(m_plans.size()));
    if (m_plans.empty() || m_done)
        return false;
    if (m_maxRecords > 0 && m_delivered >= m_maxRecords)
        return false;
    if (m_rowsetSize == 0)
        Bind(maxRows);
    while (block.RowCount() < maxRows) {
        m_fetched = 0;
        const SQLRETURN rc = SQLFetch(m_statement);
        if (rc == SQL_NO_DATA) {
            m_done = true;
            break;
        }
        if (!Succeeded(rc))
            Fail(DataError::SyntaxError);
        for (SQLULEN row = 0; row < m_fetched; ++row) {
            if (m_rowStatus[row] == SQL_ROW_ERROR || m_rowStatus[row] == SQL_ROW_NOROW)
                continue;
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
    return block.RowCount() > 0;
}

} // namespace

std::unique_ptr<ConnectionBackend> OpenOdbc(const QString& connectionString, const OpenRequest& request)
{
    ConnectionString parts = ConnectionString::Parse(connectionString);
    if (!request.user.isEmpty())
        parts.Set(QStringLiteral("UID"), request.user);
    if (!request.password.isEmpty())
        parts.Set(QStringLiteral("PWD"), request.password);
    const QString driver = DriverOf(parts);
    const bool postgres = IsPostgresDriver(driver);
    // Stream results instead of letting the driver cache them whole, and read booleans as bits.
    if (postgres) {
        if (!parts.Has(QStringLiteral("UseDeclareFetch"))) {
            parts.Set(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
            if (!parts.Has(QStringLiteral("Fetch")))
                parts.Set(QStringLiteral("Fetch"), QStringLiteral("10000"));
        }
        if (!parts.Has(QStringLiteral("BoolsAsChar")))
            parts.Set(QStringLiteral("BoolsAsChar"), QStringLiteral("0"));
    } else if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive) && !parts.Has(QStringLiteral("StepAPI"))) {
        parts.Set(QStringLiteral("StepAPI"), QStringLiteral("1"));
    }

    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, OdbcEnvironment(), &dbc)))
        ThrowOdbc(SQL_HANDLE_ENV, OdbcEnvironment(), DataError::DataSourceNotFound);
    const int timeout = request.connectionTimeout > 0 ? request.connectionTimeout : 30;
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);
    SQLSetConnectAttrW(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);

    const QString text = parts.ToString();
    std::vector<SQLWCHAR> completed(4096, 0);
    SQLSMALLINT completedLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(ToSqlW(text)), SQL_NTS, completed.data(),
                                           SQLSMALLINT(completed.size()), &completedLength, SQL_DRIVER_NOPROMPT);
    if (!Succeeded(rc)) {
        try {
            ThrowOdbc(SQL_HANDLE_DBC, dbc, DataError::DataSourceNotFound);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            throw;
        }
    }
    const QString completedText = FromSqlW(completed.data(), std::min<SQLLEN>(completedLength, SQLLEN(completed.size() - 1)));
    // Decide by what the server says it is, not only by the driver's name.
    SQLWCHAR dbms[128] = {0};
    SQLSMALLINT dbmsLength = 0;
    SQLGetInfoW(dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &dbmsLength);
    const bool isPostgres = postgres || FromSqlW(dbms, std::min<SQLLEN>(dbmsLength / 2, 127)).contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive);
    auto backend = std::make_unique<OdbcBackend>(dbc, completedText.isEmpty() ? text : completedText, isPostgres);
    backend->MakeReadOnly();
    return backend;
}

} // namespace volibrary::data::internal
