// The built-in SQLite backend: read-only by construction and sandboxed, because a report file
// (its SQL) comes from outside and must never write, attach other files or load native code.

#include "backend.h"
#include "valuetext.h"

#include <volibrary/data/dataerror.h>

#include <QFileInfo>

#include <volibrary/data/datasource.h>

#include <sqlite3.h>

#include <new>

#include <atomic>
#include <chrono>
#include <cstring>

namespace volibrary::data::internal {

namespace {

using Clock = std::chrono::steady_clock;

// Pragmas that only read, allowed with an argument (a table or index name).
constexpr const char* kReadPragmasWithArgument[] = {
    "table_info", "table_xinfo", "index_list", "index_info", "index_xinfo", "foreign_key_list",
};
// Pragmas that read when given no value (with a value they would write).
constexpr const char* kReadPragmasWithoutValue[] = {
    "database_list", "collation_list", "function_list", "table_list", "compile_options",
    "user_version", "schema_version", "application_id", "page_size", "page_count", "encoding",
    "freelist_count", "query_only",
};
// Functions the authorizer refuses by name, compared case-insensitively; extension loading is also
// switched off when the database is opened.
constexpr const char* kDeniedFunctions[] = {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer"};

// Linear, case-insensitive match with sqlite3_stricmp, which is enough for the few names in each
// list.
bool InList(const char* name, const char* const* list, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (sqlite3_stricmp(name, list[i]) == 0)
            return true;
    return false;
}

// What the authorizer refused last, so the error can say it plainly.
struct SandboxState
{
    // Cleared at the start of each Execute; Throw takes a non-empty value as proof that the
    // failure came from the sandbox.
    QString denied;
};

int Authorize(void* user, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    auto* state = static_cast<SandboxState*>(user);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (arg2 && InList(arg2, kDeniedFunctions, std::size(kDeniedFunctions))) {
            state->denied = QStringLiteral("the function %1()").arg(QString::fromUtf8(arg2));
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        if (arg1 && InList(arg1, kReadPragmasWithArgument, std::size(kReadPragmasWithArgument)))
            return SQLITE_OK;
        if (arg1 && !arg2 && InList(arg1, kReadPragmasWithoutValue, std::size(kReadPragmasWithoutValue)))
            return SQLITE_OK;
        state->denied = QStringLiteral("PRAGMA %1").arg(QString::fromUtf8(arg1 ? arg1 : ""));
        return SQLITE_DENY;
    case SQLITE_ATTACH:
        state->denied = QStringLiteral("ATTACH");
        return SQLITE_DENY;
    case SQLITE_DETACH:
        state->denied = QStringLiteral("DETACH");
        return SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        state->denied = QStringLiteral("changing table %1").arg(QString::fromUtf8(arg1 ? arg1 : ""));
        return SQLITE_DENY;
    default:
        // Any action not named above, schema changes and transactions among them, is refused; the
        // numeric code is all the message can show.
        state->denied = QStringLiteral("this kind of statement (%1)").arg(action);
        return SQLITE_DENY;
    }
}

// Maps a declared column type to an AdoType code, writing the first number in parentheses into
// size and precision and the second into scale. It returns 0 only for an empty declaration, so the
// caller can fall back on the value's storage class. The checks run in order on substrings, so
// BIGINT, SMALLINT and TINYINT must come before INT, and DATETIME before DATE and TIME.
int ColumnTypeFromDeclared(const QByteArray& declared, std::int64_t& size, int& precision, int& scale)
{
    const QByteArray upper = declared.toUpper();
    const int paren = int(upper.indexOf('('));
    const QByteArray name = (paren < 0 ? upper : upper.left(paren)).trimmed();
    if (paren >= 0) {
        const int close = int(upper.indexOf(')', paren));
        const QList<QByteArray> args = upper.mid(paren + 1, close - paren - 1).split(',');
        bool ok = false;
        const int first = args.value(0).trimmed().toInt(&ok);
        // A first argument that is not a number leaves size and precision as they were; a bad
        // second one gives scale 0. Example: DECIMAL(10,2) gives size 10, precision 10, scale 2
        // and Numeric.
        if (ok) {
            size = first;
            precision = first;
        }
        if (args.size() > 1)
            scale = args[1].trimmed().toInt();
    }
    auto has = [&](const char* s) { return name.contains(s); };
    if (has("BOOL") || name == "BIT")
        return AdoType::Boolean;
    if (has("BIGINT") || name == "INT8")
        return AdoType::BigInt;
    if (has("SMALLINT") || name == "INT2")
        return AdoType::SmallInt;
    if (has("TINYINT"))
        return AdoType::TinyInt;
    if (has("INT"))
        return AdoType::Integer;
    if (has("DATETIME") || has("TIMESTAMP"))
        return AdoType::DBTimeStamp;
    if (has("DATE"))
        return AdoType::DBDate;
    if (has("TIME"))
        return AdoType::DBTime;
    if (has("MONEY") || has("CURRENCY"))
        return AdoType::Currency;
    if (has("NUMERIC") || has("DECIMAL") || name == "NUMBER")
        return AdoType::Numeric;
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return AdoType::Double;
    if (has("GUID") || has("UUID"))
        return AdoType::Guid;
    if (has("BLOB") || has("BINARY") || name.isEmpty())
        return name.isEmpty() ? 0 : (has("VARBINARY") ? AdoType::VarBinary : (name == "BINARY" ? AdoType::Binary : AdoType::LongVarBinary));
    // A name starting with N selects the wide variants, so NVARCHAR(50) becomes VarWChar with size
    // 50; NUMERIC never gets this far because it is matched above.
    const bool wide = name.startsWith("N");
    // A text type without a width, a bare VARCHAR included, counts as long text.
    if (has("CLOB") || has("TEXT") || paren < 0)
        return wide ? AdoType::LongVarWChar : AdoType::LongVarChar;
    if (has("VARCHAR") || has("VARYING"))
        return wide ? AdoType::VarWChar : AdoType::VarChar;
    if (has("CHAR"))
        return wide ? AdoType::WChar : AdoType::Char;
    return AdoType::VarChar;
}

// Fixed-width types get their fixed size whatever was declared; others take the declared width
// capped at MaxDefinedSize, so VARCHAR(50) gives 50.
std::int64_t DefinedSizeFor(int type, std::int64_t declared)
{
    switch (type) {
    case AdoType::Boolean: case AdoType::SmallInt: return 2;
    case AdoType::TinyInt: return 1;
    case AdoType::Integer: case AdoType::Single: return 4;
    case AdoType::BigInt: case AdoType::Double: case AdoType::Currency: return 8;
    case AdoType::DBDate: return 10;
    case AdoType::DBTime: return 8;
    case AdoType::DBTimeStamp: return 19;
    case AdoType::Numeric: return 19;
    case AdoType::Guid: return 16;
    default: break;
    }
    if (declared > 0)
        return std::min<std::int64_t>(declared, MaxDefinedSize);
    return 255; // unbounded text: no width to give, the common short-text default instead
}

class SqliteBackend;

// Streams the rows of one prepared statement into RowBlocks as text. It owns the statement and
// finalizes it on destruction, and it holds the backend by reference, so it must not outlive the
// SqliteBackend that created it.
class SqliteCursor final : public Cursor
{
public:
    SqliteCursor(SqliteBackend& backend, sqlite3_stmt* statement, Clock::time_point deadline,
                 const std::atomic_bool* cancel, std::int64_t maxRecords, const volibrary::CellTextCodec* display);
    ~SqliteCursor() override { sqlite3_finalize(m_statement); }

    // A statement with no result columns yields no rowset, and Fetch then returns false at once.
    bool HasRowset() const override { return m_columnCount > 0; }
    const std::vector<Field>& Fields() const override { return m_fields; }
    bool Fetch(RowBlock& block, int maxRows) override;
    void Interrupt() override;

private:
    int Step();
    void BuildFields();

    SqliteBackend& m_backend;
    sqlite3_stmt* m_statement;
    int m_columnCount;
    std::vector<Field> m_fields;
    std::vector<int> m_kinds; // AdoType per column
    bool m_pending = false;    // a row was stepped but not yet delivered
    bool m_done = false;
    // Rows handed out over all Fetch calls, checked against m_maxRecords; a limit of zero or less
    // means no limit.
    std::int64_t m_delivered = 0;
    std::int64_t m_maxRecords;
    DateTextForm m_dates;
};

class SqliteBackend final : public ConnectionBackend
{
public:
    // The progress handler runs every 1000 virtual-machine instructions; a non-zero return from
    // Progress makes the running statement fail with SQLITE_INTERRUPT, which Throw turns into
    // Timeout or Cancelled.
    SqliteBackend(sqlite3* db, QString path, QString connectionText, QString dsn, int commandTimeout)
        : m_db(db), m_path(std::move(path)), m_connectionText(std::move(connectionText)),
          m_dsn(std::move(dsn)), m_commandTimeout(commandTimeout)
    {
        sqlite3_progress_handler(m_db, 1000, &SqliteBackend::Progress, this);
    }
    ~SqliteBackend() override { sqlite3_close_v2(m_db); }

    std::unique_ptr<Cursor> Execute(const ExecuteRequest& request) override;
    QVariant Property(const QString& name) const override;
    bool IsNativeSqlite() const override { return true; }
    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

    sqlite3* Db() const { return m_db; }
    [[noreturn]] void Throw(int code, const QString& context = {}) const;
    // Also clears m_timedOut, so a timeout from an earlier statement cannot label a later
    // interrupt.
    void SetDeadline(Clock::time_point deadline, const std::atomic_bool* cancel)
    {
        m_deadline = deadline;
        m_cancel = cancel;
        m_timedOut = false;
    }
    void Interrupt() { sqlite3_interrupt(m_db); }
    SandboxState& Sandbox() { return m_sandbox; }

private:
    // Cancellation is checked before the deadline and leaves m_timedOut false, so a cancelled
    // statement is reported as Cancelled even when it is also late. A default time_point means no
    // deadline.
    static int Progress(void* self)
    {
        auto* backend = static_cast<SqliteBackend*>(self);
        if (backend->m_cancel && backend->m_cancel->load(std::memory_order_relaxed))
            return 1;
        if (backend->m_deadline != Clock::time_point{} && Clock::now() > backend->m_deadline) {
            backend->m_timedOut = true;
            return 1;
        }
        return 0;
    }

    sqlite3* m_db;
    QString m_path;
    QString m_connectionText;
    QString m_dsn;
    int m_commandTimeout;
    Clock::time_point m_deadline{};
    const std::atomic_bool* m_cancel = nullptr;
    bool m_timedOut = false;
    SandboxState m_sandbox;

    friend class SqliteCursor;
};

// Turns a SQLite result code into a DataError. The low eight bits of an extended code are its
// primary code, so SQLITE_READONLY_DBMOVED reduces to SQLITE_READONLY. Interrupts are checked
// first, then any sandbox refusal, even when SQLite reports it under another code; anything
// unmatched becomes a SyntaxError, and the full extended code travels with the error.
void SqliteBackend::Throw(int code, const QString& context) const
{
    const int primary = code & 0xFF;
    // SQLite running out of memory is the process running out of memory: callers handle that
    // one way, whoever noticed it first.
    if (primary == SQLITE_NOMEM)
        throw std::bad_alloc();
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    std::int32_t number = DataError::SyntaxError;
    if (primary == SQLITE_INTERRUPT) {
        if (m_timedOut) {
            number = DataError::Timeout;
            message = QStringLiteral("Query timeout expired");
        } else {
            number = DataError::Cancelled;
            message = QStringLiteral("Operation cancelled");
        }
    } else if (primary == SQLITE_AUTH || !m_sandbox.denied.isEmpty()) {
        number = DataError::PermissionDenied;
        message = QStringLiteral("Reports are read-only: %1 is not allowed.")
                      .arg(m_sandbox.denied.isEmpty() ? QStringLiteral("this statement") : m_sandbox.denied);
    } else if (primary == SQLITE_READONLY) {
        number = DataError::PermissionDenied;
    } else if (primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB) {
        number = DataError::DataSourceNotFound;
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        number = DataError::Timeout;
    }
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw DataError(number, message, QString(), code);
}

// Prepares exactly one read-only statement, binds the request's values by position and hands the
// statement to a new SqliteCursor. The time-out is the request's when positive, otherwise the
// connection's; 30 seconds becomes a 30000 ms busy timeout and a deadline 30 seconds from now for
// Progress.
std::unique_ptr<Cursor> SqliteBackend::Execute(const ExecuteRequest& request)
{
    if (request.storedProcedure)
        throw DataError(DataError::SyntaxError, QStringLiteral("SQLite databases have no stored procedures."));
    const QByteArray sql = request.text.toUtf8();
    // Cleared before preparing, because the authorizer writes here during prepare.
    m_sandbox.denied.clear();
    const int timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : m_commandTimeout;
    sqlite3_busy_timeout(m_db, timeout * 1000);
    SetDeadline(Clock::now() + std::chrono::seconds(timeout), request.cancel);

    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // tail is left pointing at the text after the first statement.
    const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), 0, &statement, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        Throw(rc);
    }
    // One statement per query: whatever follows must be blanks, comments or semicolons.
    if (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = tail;
        while (rest && *rest) {
            const char* after = nullptr;
            const int nextRc = sqlite3_prepare_v3(m_db, rest, -1, 0, &next, &after);
            // Trailing text that prepares to a statement, or fails to prepare at all, counts as a
            // second statement; only blanks and comments prepare to nothing with SQLITE_OK.
            const bool isStatement = next != nullptr || nextRc != SQLITE_OK;
            sqlite3_finalize(next);
            next = nullptr;
            if (isStatement) {
                sqlite3_finalize(statement);
                throw DataError(DataError::PermissionDenied,
                                QStringLiteral("Only one SQL statement is allowed in a query."));
            }
            // Stops when SQLite consumed nothing, so the loop cannot spin on the same text.
            if (after == rest)
                break;
            rest = after;
        }
    }
    if (!statement) // blanks or comments only
        throw DataError(DataError::SyntaxError, QStringLiteral("The query holds no SQL statement."));
    // A further guard after the authorizer and query_only: SQLite's own verdict on whether the
    // statement writes.
    if (!sqlite3_stmt_readonly(statement)) {
        sqlite3_finalize(statement);
        throw DataError(DataError::PermissionDenied,
                        QStringLiteral("Reports are read-only: the statement would change the database."));
    }
    // A parameter without a value would be NULL: a filter's placeholder that was never filled in
    // (a typo, an ignored filter) must not quietly give a wrong result.
    const int parameterCount = sqlite3_bind_parameter_count(statement);
    // sqlite3_bind_parameter_count gives the largest placeholder index, so with two values and ?1
    // to ?3 the message names placeholder 3; an anonymous ? has no name and is shown as ?. More
    // values than placeholders make the extra bind fail with SQLITE_RANGE, reported below through
    // Throw.
    if (parameterCount > request.parameters.size()) {
        const char* name = sqlite3_bind_parameter_name(statement, int(request.parameters.size()) + 1);
        const QString text = UnfilledPlaceholderText(name ? QString::fromUtf8(name) : QStringLiteral("?"));
        sqlite3_finalize(statement);
        throw DataError(DataError::SyntaxError, text);
    }
    for (int i = 0; i < request.parameters.size(); ++i) {
        const QVariant& value = request.parameters[i];
        int bindRc = SQLITE_OK;
        // Int, LongLong and Bool bind as 64-bit integers, true becoming 1; Double binds as a real;
        // any other type binds as its UTF-8 text, with SQLITE_TRANSIENT because the QByteArray
        // dies at the end of the iteration.
        if (value.isNull()) {
            bindRc = sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::Bool) {
            bindRc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            bindRc = sqlite3_bind_double(statement, i + 1, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            bindRc = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (bindRc != SQLITE_OK) {
            sqlite3_finalize(statement);
            Throw(bindRc);
        }
    }
    // The cursor's constructor runs the first step, still under the deadline set above.
    return std::make_unique<SqliteCursor>(*this, statement, m_deadline, request.cancel, request.maxRecords,
                                          request.display);
}

// Property names are matched case-insensitively; an unknown name throws ItemNotFound.
QVariant SqliteBackend::Property(const QString& name) const
{
    const QString key = name.toLower();
    const QString version = QString::fromLatin1(sqlite3_libversion());
    if (key == QLatin1String("dbms name"))
        return QStringLiteral("SQLite");
    if (key == QLatin1String("dbms version") || key == QLatin1String("driver version")
        || key == QLatin1String("provider version"))
        return version;
    if (key == QLatin1String("current catalog") || key == QLatin1String("database"))
        return m_path;
    if (key == QLatin1String("data source name"))
        return m_dsn;
    // Re-parses the stored connection text for its display form on each call.
    if (key == QLatin1String("extended properties"))
        return DataSource::Parse(m_connectionText).DisplayText();
    if (key == QLatin1String("provider name"))
        return QStringLiteral("libsqlite3");
    if (key == QLatin1String("provider friendly name"))
        return QStringLiteral("voLibrary SQLite provider (read-only)");
    if (key == QLatin1String("driver name"))
        return QStringLiteral("libsqlite3.so");
    if (key == QLatin1String("connection status"))
        return 1;
    throw DataError(DataError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

SqliteCursor::SqliteCursor(SqliteBackend& backend, sqlite3_stmt* statement, Clock::time_point,
                           const std::atomic_bool*, std::int64_t maxRecords, const volibrary::CellTextCodec* display)
    : m_backend(backend), m_statement(statement), m_columnCount(sqlite3_column_count(statement)),
      m_maxRecords(maxRecords), m_dates(display)
{
    // The first step runs the statement (and is what the command time-out covers); the field
    // types of expressions are only known from the first row's values.
    const int rc = Step();
    if (rc == SQLITE_ROW)
        m_pending = true;
    else
        m_done = true;
    // Later steps are bounded by cancellation only: a long fetch is not a hung statement.
    m_backend.SetDeadline(Clock::time_point{}, m_backend.m_cancel);
    BuildFields();
}

// Only SQLITE_ROW and SQLITE_DONE come back; any other code is thrown through the backend, which
// is how timeouts and cancellations surface during a fetch.
int SqliteCursor::Step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_backend.Throw(rc);
    return rc;
}

// A column with a declared type gets it from ColumnTypeFromDeclared. One without, such as
// count(*), takes its type from the first row's storage class (integer BigInt, real Double, blob
// LongVarBinary), or VarChar when that value is NULL or there is no row. Numeric without a
// precision gets 18.
void SqliteCursor::BuildFields()
{
    m_fields.reserve(std::size_t(m_columnCount));
    m_kinds.reserve(std::size_t(m_columnCount));
    for (int i = 0; i < m_columnCount; ++i) {
        std::int64_t size = 0;
        int precision = 0, scale = 0;
        const char* declared = sqlite3_column_decltype(m_statement, i);
        int type = ColumnTypeFromDeclared(QByteArray(declared ? declared : ""), size, precision, scale);
        if (type == 0) {
            switch (m_pending ? sqlite3_column_type(m_statement, i) : SQLITE_NULL) {
            case SQLITE_INTEGER: type = AdoType::BigInt; break;
            case SQLITE_FLOAT: type = AdoType::Double; break;
            case SQLITE_BLOB: type = AdoType::LongVarBinary; break;
            default: type = AdoType::VarChar; break;
            }
        }
        if (type == AdoType::Numeric && precision == 0)
            precision = 18;
        m_fields.emplace_back(QString::fromUtf8(sqlite3_column_name(m_statement, i)), type,
                              DefinedSizeFor(type, size), precision, scale);
        m_kinds.push_back(type);
    }
}

// Refills block with up to maxRows rows, starting with the row the constructor already stepped. It
// stops at maxRows, at the record limit or when the statement is done, and returns false when no
// row was added. Example: maxRecords 100 with maxRows 64 gives 64 rows, then 36, then false.
bool SqliteCursor::Fetch(RowBlock& block, int maxRows)
{
    // Reset drops the previous batch, so the block holds only rows from this call.
    block.Reset(m_columnCount);
    if (m_columnCount == 0)
        return false;
    while (block.RowCount() < maxRows) {
        if (m_maxRecords > 0 && m_delivered >= m_maxRecords)
            break;
        if (!m_pending) {
            if (m_done)
                break;
            if (Step() != SQLITE_ROW) {
                m_done = true;
                break;
            }
        }
        m_pending = false;
        for (int col = 0; col < m_columnCount; ++col) {
            const int kind = m_kinds[std::size_t(col)];
            // Each cell's text is appended straight to the column's bytes and then closed with
            // FinishCell; a NULL appends nothing and is closed as null.
            std::string& out = block.Bytes(col);
            switch (sqlite3_column_type(m_statement, col)) {
            case SQLITE_NULL:
                block.FinishCell(col, true);
                continue;
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(m_statement, col);
                // Boolean columns come out as booleans whether SQLite stored an integer or a real;
                // any non-zero value is true.
                if (kind == AdoType::Boolean)
                    AppendBoolean(out, v != 0);
                else
                    AppendInteger(out, v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(m_statement, col);
                if (kind == AdoType::Boolean)
                    AppendBoolean(out, v != 0);
                else
                    AppendSqliteReal(out, v);
                break;
            }
            case SQLITE_BLOB: {
                const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(m_statement, col));
                // Blobs are written as hexadecimal text.
                AppendHex(out, data, std::size_t(sqlite3_column_bytes(m_statement, col)));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, col));
                // sqlite3_column_bytes is read after sqlite3_column_text, so the length is that of
                // the UTF-8 text just returned.
                const std::string_view view(text, std::size_t(sqlite3_column_bytes(m_statement, col)));
                // Date and time columns are rewritten through m_dates; other text is copied as
                // stored.
                if (kind == AdoType::DBDate || kind == AdoType::DBTime || kind == AdoType::DBTimeStamp)
                    m_dates.AppendDateText(out, view);
                else
                    out.append(view.data(), view.size());
                break;
            }
            }
            block.FinishCell(col, false);
        }
        block.EndRow();
        ++m_delivered;
    }
    return block.RowCount() > 0;
}

// Interrupts whatever statement is running on the shared connection, not only this cursor's.
void SqliteCursor::Interrupt()
{
    m_backend.Interrupt();
}

} // namespace

// Opens the database read-only, applies the sandbox settings, proves the file is a database and
// returns a backend with the authorizer installed. Each failure after opening closes the handle
// and throws DataSourceNotFound with SQLite's message and code.
std::unique_ptr<ConnectionBackend> OpenSqlite(const QString& path, const QString& connectionText,
                                              const QString& dataSourceName, const OpenRequest& request)
{
    if (path.trimmed().isEmpty())
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("No SQLite database file is named."));
    QString filePath = path;
    // NOMUTEX puts the connection in SQLite's multi-thread mode, so it must not be used from two
    // threads at once.
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // URI parameters may narrow the open (mode=ro, immutable=1) but never widen it: the
        // read-only flag caps what any mode= parameter asks for.
        flags |= SQLITE_OPEN_URI;
    } else if (!QFileInfo(path).isFile()) {
        // A plain path that does not name an existing regular file is refused here with a clear
        // message.
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("The SQLite database file \"%1\" does not exist.").arg(path));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &db, flags, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails; its message is used when present,
    // and the handle is closed either way.
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("%1: %2").arg(path, message), QString(), rc);
    }
    // Belt and braces around the read-only open: no extension loading, no attached files,
    // defensive mode, schema code not trusted, and query_only set before the authorizer (which
    // then refuses any PRAGMA that would turn it off).
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
    // No database may be attached, even by a statement that got past the authorizer.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    char* error = nullptr;
    sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, &error);
    sqlite3_free(error);
    // A file that is not a database is found here, not at the first report query.
    sqlite3_stmt* probe = nullptr;
    // Reading sqlite_master makes SQLite parse the schema, which fails for a file that is not a
    // database.
    int probeRc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (probeRc == SQLITE_OK)
        probeRc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_finalize(probe);
    if (probeRc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("%1: %2").arg(path, message), QString(), probeRc);
    }
    auto backend = std::make_unique<SqliteBackend>(db, path, connectionText, dataSourceName, request.commandTimeout);
    // The authorizer gets the backend's SandboxState; the backend lives on the heap, so that
    // pointer stays valid when the unique_ptr is returned.
    sqlite3_set_authorizer(db, &Authorize, &backend->Sandbox());
    return backend;
}

} // namespace volibrary::data::internal
